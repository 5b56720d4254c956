// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the study window and the exports show of a headword: its translations into language B,
// word types, genders, variants and categories, gathered over the entries of its group and
// converted to UTF-8 with each slot's code page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "study/study_list.h"

namespace kalm {

// One headword as the exports write it; every text UTF-8.
struct ExportRow {
    std::string Headword;
    std::vector<std::string> Translations;  // each word once, in entry order
    std::vector<std::string> WordTypes;     // names, each once
    std::vector<std::string> Genders;       // names, each once
    std::vector<std::string> Variants;      // each once
    std::vector<std::string> Categories;    // names, each once

    bool operator==(const ExportRow&) const = default;
};

// A list to export: the pair's names (in the interface language), the date and the rows.
struct ExportSheet {
    std::string LanguageA;
    std::string LanguageB;
    std::string Date;  // YYYY-MM-DD
    std::vector<ExportRow> Rows;
    std::string EnglishPair;  // the pair in English names ("English-Dutch"), for Anki's deck
};

// The slots a sheet is made for: language A, language B and the interface language.
struct SheetSlots {
    int LangA = 0;
    int LangB = 0;
    int Lang = 0;
};

// The words of `items` joined by `separator`.
std::string JoinWords(const std::vector<std::string>& items, std::string_view separator);

// The row of the headword group that starts at entry `firstEntry` of `slots.LangA`: that entry
// and the following ones with the same headword. Decodes into WordRecord[LangA].
ExportRow GroupExportRow(const LanguageTables& tables, const SheetSlots& slots, int32_t firstEntry);

// The first entry of `langA` whose headword is exactly `headword` (8-bit), or 0.
int32_t FindHeadwordEntry(int langA, std::string_view headword);

// The sheet of the headword groups that start at the entries `firstEntries` (the row map of
// the left list), in that order.
ExportSheet ListSheet(const LanguageTables& tables, const SheetSlots& slots,
                      const std::vector<int32_t>& firstEntries, const std::string& date);

// The sheet of the study words of the pair, in dictionary order; a word the dictionary does
// not hold (any more) comes last with its headword alone.
ExportSheet StudySheet(const LanguageTables& tables, const SheetSlots& slots,
                       const std::vector<StudyWord>& words, const std::string& date);

// For each of `headwords` (8-bit, in code page `codePageA`), 1 when the study words hold it.
std::vector<uint8_t> StarredRows(const RowTexts& headwords, const std::vector<StudyWord>& words,
                                 int codePageA);

}  // namespace kalm
