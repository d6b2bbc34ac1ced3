#pragma once
// The English texts: the program's string table and the command labels that it lacks.
#include "i18n/language_table.h"

#include <span>

namespace pavex {

// Ids and texts as the string table holds them; "NULL" marks an empty text. The author address
// fields carry an empty entry here: their text is the project address setting.
std::span<const TextEntry> EnglishStringTable();

// Command labels that win over the string table (40008's resource string is "Cancel", but its
// menu item reads "Contacts").
std::span<const TextEntry> BuiltInCommandLabels();

}  // namespace pavex
