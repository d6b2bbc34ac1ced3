#pragma once
// The comparison behind every station lookup: two texts match when they are equal after case
// folding, removal of diacritics, of symbols and punctuation, and folding of full-width forms.
#include <QString>

namespace pavex {

inline constexpr int kFoldBufferSize = 500;

// Canonical decomposition (accented letters become a base letter and combining marks), at most
// 500 code units, as typed texts are prepared before they are compared.
QString FoldComposite(const QString& text);

// <0, 0, >0 as the ignoring comparison orders the two texts.
int CompareStationTexts(const QString& a, const QString& b);
inline bool StationTextsMatch(const QString& a, const QString& b)
{
    return CompareStationTexts(a, b) == 0;
}

}  // namespace pavex
