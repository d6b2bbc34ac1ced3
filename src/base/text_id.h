#pragma once
// The number of an interface text. It lives here, below every library, because a failure names
// the texts of its error box (base/result.h); the texts themselves are in i18n/.
#include <cstdint>

namespace pavex {

using TextId = uint32_t;

}  // namespace pavex
