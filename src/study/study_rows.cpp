// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/study_rows.h"

#include <algorithm>
#include <unordered_set>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/language_slots.h"
#include "platform/codepage.h"

namespace kalm {

namespace {

// Gathers dictionary entries into UTF-8 rows and sheets for the exports and the study window. A
// sheet starts with the language names and the date, then gets one row per headword group, built
// by decoding the group's entries one after another into the store's shared record buffer. Entry
// numbers count from 1 and 0 means not found. Headwords are compared as bytes in language A's code
// page, so UTF-8 study words are encoded before any lookup, and texts become UTF-8 only when they
// enter a row or sheet.
bool IsSlot(int slot) { return slot >= 1 && slot <= LanguageCount; }

// Keeps the order of first appearance and drops empty items; the linear search suits the few items
// of one headword.
void AddOnce(std::vector<std::string>& items, std::string item) {
    if (item.empty()) return;
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(std::move(item));
}

// The slot number is itself the column index. A row or slot out of range gives an empty name
// instead of reading past the table.
template <typename Table>
std::string CellName(const Table& table, int row, int lang) {
    if (row < 0 || row >= static_cast<int>(table.size()) || !IsSlot(lang)) return {};
    return table[static_cast<size_t>(row)][static_cast<size_t>(lang)];
}

// The name of a code in the interface language, or its number when the table has none.
std::string CodeName(const std::string& name, int code) {
    return IsPresent(name) ? name : std::to_string(code);
}

}  // namespace

// The separator depends on the text joined so far, not on the position: {"", "a"} gives "a", while
// {"a", "", "b"} with "; " gives "a; ; b".
std::string JoinWords(const std::vector<std::string>& items, std::string_view separator) {
    std::string joined;
    for (const std::string& item : items) {
        if (!joined.empty()) joined += separator;
        joined += item;
    }
    return joined;
}

ExportRow GroupExportRow(const LanguageTables& tables, const SheetSlots& slots,
                         int32_t firstEntry) {
    ExportRow row;
    // A slot or entry out of range gives a row with every field empty, its headword too.
    if (!IsSlot(slots.LangA)) return row;
    const EntryTable& entries = Store().EntryLines[slots.LangA];
    if (firstEntry < 1 || firstEntry > static_cast<int32_t>(entries.size())) return row;
    const int pageA = CodePageOfSlot(slots.LangA);
    const int pageB = CodePageOfSlot(slots.LangB);
    const int pageLang = CodePageOfSlot(slots.Lang);
    const int group = IsSlot(slots.LangB) ? slots.LangB : 0;
    // One buffer serves all entries: each DecodeRecord call works on the RecordLine set just
    // before it and replaces the previous entry's fields. That is why the group's headword is
    // copied out.
    WordRecordBuffer& record = Store().WordRecord[slots.LangA];
    std::string groupHeadword;
    for (size_t e = static_cast<size_t>(firstEntry); e <= entries.size(); ++e) {
        record.RecordLine = entries[e - 1];
        DecodeRecord(slots.LangA);
        if (e == static_cast<size_t>(firstEntry)) {
            groupHeadword = record.Headword;
            row.Headword = DecodeToUtf8(pageA, record.Headword);
        } else if (record.Headword != groupHeadword) {
            // The group ends at the first different headword, so an equal headword further on,
            // after another one, is not gathered.
            break;
        }
        for (const std::string& word : record.Translations[group]) {
            // The first blank word ends the list; words after it are not read.
            if (IsBlank(word)) break;
            AddOnce(row.Translations, DecodeToUtf8(pageB, word));
        }
        // Type 0 adds nothing. A type the table has no row for still goes through CodeName, which
        // can show it as a number.
        if (record.WordType != 0) {
            const std::string name = CellName(tables.WordTypeNames, record.WordType, slots.Lang);
            AddOnce(row.WordTypes, DecodeToUtf8(pageLang, CodeName(name, record.WordType)));
        }
        if (record.Gender > 0) {
            const std::string name = CellName(tables.GenderNames, record.Gender, slots.Lang);
            AddOnce(row.Genders, DecodeToUtf8(pageLang, CodeName(name, record.Gender)));
        }
        if (IsPresent(record.Variant)) AddOnce(row.Variants, DecodeToUtf8(pageA, record.Variant));
        for (int8_t code : record.Categories) {
            // Codes count from 1, and the first lower one ends the list.
            if (code < 1) break;
            const std::string name = CellName(tables.CategoryNames, code, slots.Lang);
            AddOnce(row.Categories, DecodeToUtf8(pageLang, CodeName(name, code)));
        }
    }
    return row;
}

// Scans from the first entry, so the result is the start of the group that GroupExportRow expects.
// StudySheet pays for one scan per word.
int32_t FindHeadwordEntry(int langA, std::string_view headword) {
    if (!IsSlot(langA)) return 0;
    const EntryTable& entries = Store().EntryLines[langA];
    for (size_t i = 0; i < entries.size(); ++i) {
        if (GlanceRecord(entries[i], 1).Headword == headword) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

namespace {

// A slot's name in English; the unassigned slot, which has none, by its number.
std::string EnglishLanguageName(int slot) {
    const std::string_view name = IsLanguageSlot(slot) ? LanguageSlot(slot).language : "";
    return name.empty() ? "Language " + std::to_string(slot) : std::string(name);
}

ExportSheet EmptySheet(const LanguageTables& tables, const SheetSlots& slots,
                       const std::string& date) {
    ExportSheet sheet;
    const int page = CodePageOfSlot(slots.Lang);
    // The shown names come from the table in the interface language's code page; EnglishPair below
    // does not depend on the interface language.
    sheet.LanguageA = DecodeToUtf8(page, CellName(tables.LanguageNames, slots.LangA, slots.Lang));
    sheet.LanguageB = DecodeToUtf8(page, CellName(tables.LanguageNames, slots.LangB, slots.Lang));
    sheet.EnglishPair = EnglishLanguageName(slots.LangA) + "-" + EnglishLanguageName(slots.LangB);
    sheet.Date = date;
    return sheet;
}

}  // namespace

ExportSheet ListSheet(const LanguageTables& tables, const SheetSlots& slots,
                      const std::vector<int32_t>& firstEntries, const std::string& date) {
    ExportSheet sheet = EmptySheet(tables, slots, date);
    sheet.Rows.reserve(firstEntries.size());
    // Every entry number gives a row, even one out of range, so rows and `firstEntries` match by
    // position.
    for (int32_t entry : firstEntries) sheet.Rows.push_back(GroupExportRow(tables, slots, entry));
    return sheet;
}

ExportSheet StudySheet(const LanguageTables& tables, const SheetSlots& slots,
                       const std::vector<StudyWord>& words, const std::string& date) {
    ExportSheet sheet = EmptySheet(tables, slots, date);
    const int pageA = CodePageOfSlot(slots.LangA);
    std::vector<std::pair<int32_t, ExportRow>> found;
    std::vector<ExportRow> missing;
    for (const StudyWord& word : words) {
        // The search compares bytes, so the UTF-8 word must first take the form the entries use.
        const int32_t entry = FindHeadwordEntry(slots.LangA, EncodeFromUtf8(pageA, word.Headword));
        if (entry == 0) {
            missing.push_back(ExportRow{word.Headword, {}, {}, {}, {}, {}});
        } else {
            found.emplace_back(entry, GroupExportRow(tables, slots, entry));
        }
    }
    // Entry numbers stand for dictionary order. With words found at entries 40 and 7 and one not
    // found, the rows come out as 7, 40, then the missing one; missing words keep the order of the
    // study list.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [entry, row] : found) sheet.Rows.push_back(std::move(row));
    for (ExportRow& row : missing) sheet.Rows.push_back(std::move(row));
    return sheet;
}

std::vector<uint8_t> StarredRows(const RowTexts& headwords, const std::vector<StudyWord>& words,
                                 int codePageA) {
    // Encoding the few study words once spares decoding every headword, and the set makes each row
    // a single lookup.
    std::unordered_set<std::string> starred;
    for (const StudyWord& word : words) starred.insert(EncodeFromUtf8(codePageA, word.Headword));
    std::vector<uint8_t> marks(headwords.size(), 0);
    if (starred.empty()) return marks;
    for (size_t r = 0; r < headwords.size(); ++r) {
        marks[r] = starred.count(headwords[r]) ? 1 : 0;
    }
    return marks;
}

}  // namespace kalm
