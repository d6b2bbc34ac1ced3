#pragma once
// The number of an interface text: a type of its own, so that a text id is never taken for a
// command or control id, nor the other way round. The texts and their names are in i18n/.
#include <cstdint>

namespace pavex {

enum class TextId : uint32_t {};

// No text: a box without a title line, a column without a heading.
inline constexpr TextId kNoText{};

// The number the text tables file the text under.
constexpr uint32_t TextNumber(TextId id)
{
    return static_cast<uint32_t>(id);
}

}  // namespace pavex
