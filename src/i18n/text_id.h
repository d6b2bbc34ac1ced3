#pragma once
#include <QString>
#include <cstdint>

namespace pavex {

using TextId = uint32_t;

// The text of `id` in the current interface language; English where the language has none.
QString LookupText(TextId id);

// The English name of the interface language ("French", "Hungarian (Magyar)", ...). A name that
// matches no language exactly selects English.
void SetLanguageName(const QString& languageName);
QString LanguageName();

}  // namespace pavex
