#pragma once
// The translation tables. Each language's texts live in tables/<language>.cpp as UTF-8 literals,
// one entry per translated id; an empty literal stands for an empty text.
#include "i18n/text_id.h"

#include <cstddef>
#include <span>

namespace pavex {

struct TextEntry {
    uint32_t number;   // the TextNumber of the text's id
    const char* text;  // UTF-8
};

struct LanguageTable {
    const char* name;  // the English name, as persisted in the settings
    std::span<const TextEntry> entries;
};

// Defined one per file in tables/.
extern const LanguageTable kBasqueTable, kCatalanTable, kChineseBig5Table, kChineseGbTable,
    kCorsicanTable, kCroatTable, kCzechTable, kDanishTable, kDutchTable, kFinnishTable,
    kFrenchTable, kGermanTable, kGreekTable, kHebrewTable, kHungarianTable, kItalianTable,
    kJapaneseTable, kKoreanTable, kNorwegianTable, kPolishTable, kPortugueseTable, kRussianTable,
    kSlovenianTable, kSpanishTable, kSwedishTable, kThaiTable, kTurkishTable, kVietnameseTable;

}  // namespace pavex
