#pragma once
// Station tags in a contact's notes: <pavex>Central</pavex>, with an optional address type
// (TYPE="HOME", "BUSINESS" or "OTHER") and city (CITY="Valmont").
#include "pim/vcard.h"

#include <QString>
#include <array>

namespace pavex {

// The tag values of one note by address type, each joined by ";" in the order they appear.
using StationTexts = std::array<QString, kContactAddressTypes>;

// Adds the tags of `note` that count for the network city `city` to `texts`. A tag whose city
// attribute is not the beginning of `city` (ignoring letter case) is skipped; a malformed tag is
// ignored; a tag without its closing "</PAVEX>" ends the note.
void ParseStationTags(const QString& note, const QString& city, StationTexts& texts);

}  // namespace pavex
