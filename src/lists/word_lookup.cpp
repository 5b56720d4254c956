// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_lookup.h"

#include "ordering/sort_key.h"
#include "platform/codepage.h"

namespace kalm {

namespace {

std::string LineText(const DisplayLine& line) {
    std::string text = DecodeToUtf8(CodePageOfSlot(line.Slot), line.Text);
    if (!line.Value.empty()) text += DecodeToUtf8(CodePageOfSlot(line.ValueSlot), line.Value);
    return text + '\n';
}

// The headword of row `row` and its lines, after a blank line when `text` holds rows already.
void AppendRowText(const LanguageTables& tables, const WordListRows& rows, BlockSlots slots,
                   size_t row, std::string& text) {
    if (!text.empty()) text += '\n';
    text += DecodeToUtf8(CodePageOfSlot(slots.LangA), rows.Headwords[row]) + '\n';
    for (const DisplayLine& line : HeadwordGroupLines(tables, slots, rows.RowMap[row])) {
        if (line.Text != EntryEndLine || !line.Value.empty()) text += LineText(line);
    }
}

}  // namespace

std::string LookedUpText(const LanguageTables& tables, const WordListRows& rows, BlockSlots slots,
                         std::string_view word) {
    const std::string bytes = EncodeFromUtf8(CodePageOfSlot(slots.LangA), word);
    // The sort key keeps the byte a character outside the code page becomes, and no headword
    // holds it; the check says so rather than relying on it.
    if (bytes.find(UnmappableByte) != std::string::npos) return {};
    const std::string key = SortKey(slots.LangA, bytes);
    std::string text;
    for (size_t row = 0; row < rows.RowMap.size(); ++row) {
        if (rows.RowKeys[row] == key) AppendRowText(tables, rows, slots, row, text);
    }
    return text;
}

std::string LookedUpInTranslationsText(const LanguageTables& tables, const TranslationIndex& index,
                                       BlockSlots slots, std::string_view word) {
    const std::string bytes = EncodeFromUtf8(CodePageOfSlot(slots.LangB), word);
    if (bytes.find(UnmappableByte) != std::string::npos) return {};
    const WordListRows rows =
        RowsOfEntries(slots.LangA, FindInTranslations(index, {bytes, std::string(), true}));
    std::string text;
    for (size_t row = 0; row < rows.RowMap.size(); ++row) {
        AppendRowText(tables, rows, slots, row, text);
    }
    return text;
}

}  // namespace kalm
