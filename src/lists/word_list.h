// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decisions behind the two word lists of the main window: which entries become rows of
// the left list, which lines describe the selected headword in the right list, and which row
// a start word selects. Texts stay 8-bit; each line says whose code page decodes it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"

namespace kalm {

// One text per row, read from the row's entry line when asked: its headword, or the SortKey
// of the headword. Compares equal to the same texts held as strings.
class RowTexts {
public:
    enum class Kind { Headword, Key };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = std::string;

        const_iterator() = default;
        const_iterator(const RowTexts* texts, size_t row) : m_texts(texts), m_row(row) {}
        std::string operator*() const { return (*m_texts)[m_row]; }
        const_iterator& operator++() {
            ++m_row;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_row;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const RowTexts* m_texts = nullptr;
        size_t m_row = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string;

    RowTexts() = default;
    RowTexts(int slot, Kind kind) : m_slot(slot), m_kind(kind) {}

    void reserve(size_t rows) { m_entries.reserve(rows); }
    // Adds a row showing entry `entry` (counted from 0).
    void push_back(uint32_t entry) { m_entries.push_back(entry); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    // The text of row `row`; the empty text once the store no longer holds its entry.
    std::string operator[](size_t row) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    bool operator==(const std::vector<std::string>& texts) const {
        return std::equal(begin(), end(), texts.begin(), texts.end());
    }

private:
    int m_slot = 0;
    Kind m_kind = Kind::Headword;
    std::vector<uint32_t> m_entries;
};

// The rows of the left list.
struct WordListRows {
    std::vector<int32_t> RowMap;  // row r shows entry RowMap[r] (entries from 1)
    RowTexts Headwords;           // the row texts, as stored
    RowTexts RowKeys;             // SortKey of each row text, for the start-word lookup
    // The keys cut to this length are in ascending order (SIZE_MAX: the whole keys are).
    size_t KeysOrderedUpTo = SIZE_MAX;

    int32_t RowCount() const { return static_cast<int32_t>(RowMap.size()); }
};

// Whether a headword passes the search filter; a blank search text lets every word pass.
bool PassesSearch(std::string_view headword, std::string_view searchText);

// The digest of the entries of `slot`, built from EntryLines when it does not describe them.
EntryDigest& EntryDigestOf(int slot);

// The rows of language A's list: one per run of neighbouring entries with the same
// headword that passes the search filter and has a first translation into language B.
// Reads the entries' digest; WordRecord[langA] holds the last entry afterwards, as though
// every entry had been decoded.
WordListRows BuildWordRows(int langA, int langB, const std::string& searchText);

// The row to show after the pair was chosen anew: the first whose headword is `headword` byte
// for byte when language A stayed, else (or when no row is) row 0; -1 for an empty list.
int32_t RowAfterPairChoice(const RowTexts& headwords, bool keptLanguageA,
                           const std::string& headword);

// What a line of the right list stands for: following a translation line shows that word
// in language B, a synonym or antonym line shows it in language A.
enum class LineRole { Text, Translation, Synonym, Antonym };

// One line of the right list and the slot whose code page its bytes are in; a line may end
// with a value in another slot's code page (a grammar line's word).
struct DisplayLine {
    DisplayLine() = default;
    DisplayLine(std::string text, int slot, LineRole role = LineRole::Text)
        : Text(std::move(text)), Slot(slot), Role(role) {}
    DisplayLine(std::string text, int slot, std::string value, int valueSlot)
        : Text(std::move(text)), Slot(slot), Value(std::move(value)), ValueSlot(valueSlot) {}

    std::string Text;
    int Slot = 0;
    LineRole Role = LineRole::Text;
    std::string Value;
    int ValueSlot = 0;

    // Lines are equal when they show the same; the role only says what following does.
    bool operator==(const DisplayLine& other) const {
        return Text == other.Text && Slot == other.Slot && Value == other.Value &&
               ValueSlot == other.ValueSlot;
    }
};

// The slots a block of lines refers to, and whether the block shows the grammar lines.
struct BlockSlots {
    int LangA = 0;
    int LangB = 0;
    int Lang = 0;
    bool ShowGrammar = false;
};

// The line that closes each entry block.
inline constexpr std::string_view EntryEndLine = "*****";

// The block of one decoded entry: word type, translations, categories, synonyms, antonyms
// and the closing EntryEndLine. A code without a name shows its number in decimal.
void AppendEntryBlock(const LanguageTables& tables, const RecordFields& entry, BlockSlots slots,
                      std::vector<DisplayLine>& lines);

// The blocks of the headword group that starts at entry `firstEntry` of `slots.LangA`: that
// entry and the following ones with exactly the same headword. Decodes into WordRecord[LangA].
std::vector<DisplayLine> HeadwordGroupLines(const LanguageTables& tables, BlockSlots slots,
                                            int32_t firstEntry);

// The row a start key selects: the first row whose key, cut to the start key's length, is
// at or after it; nothing when no row qualifies.
std::optional<int32_t> FindStartRow(const std::vector<std::string>& rowKeys,
                                    std::string_view startKey);
// FindStartRow over the keys of `rows`; searched by halving when the keys cut to the start
// key's length are in order.
std::optional<int32_t> StartRowOf(const WordListRows& rows, std::string_view startKey);

// The top row that makes `row` the sixth visible row.
inline int32_t StartTopRow(int32_t row) { return row < 5 ? 0 : row - 5; }

}  // namespace kalm
