#pragma once
#include <cstdint>

namespace pavex {

struct Network;

// Excludes every line record of the user-visible line of `line`, or includes them again when they
// were excluded ("Close/Open").
void ToggleLineNumber(Network& network, int line);
// The same for every record whose lineNumber is `lineNumber`.
void ToggleLineNumberValue(Network& network, uint8_t lineNumber);

}  // namespace pavex
