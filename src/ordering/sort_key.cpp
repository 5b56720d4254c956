// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordering/sort_key.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "ordering/record_layout.h"
#include "platform/ascii.h"
#include "platform/byte_scan.h"
#include "platform/int_conv.h"
#include "program/slots.h"

namespace kalm {

namespace {

// What folding makes of each byte: 0 drops it. Digits, A to Z and a to z (as capitals) are
// kept, every other byte below 'A' goes, the accented Windows-1252 letters become their plain
// capital, and the rest keeps its own byte.
constexpr std::array<uint8_t, 256> MakeFoldTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        if (b >= '0' && b <= '9') {
            table[b] = static_cast<uint8_t>(b);
        } else if (b < 'A') {
            table[b] = 0;
        } else if (b >= 'a' && b <= 'z') {
            table[b] = static_cast<uint8_t>(b - 'a' + 'A');
        } else {
            table[b] = static_cast<uint8_t>(b);
        }
    }
    struct Fold {
        uint8_t plain;
        std::array<uint8_t, 10> letters;
        int count;
    };
    constexpr Fold folds[] = {
        {'A', {0xC4, 0xC1, 0xC0, 0xC2, 0xC3, 0xE4, 0xE1, 0xE0, 0xE2, 0xE3}, 10},
        {'C', {0xC7, 0xE7}, 2},
        {'E', {0xCB, 0xC9, 0xC8, 0xCA, 0xEB, 0xE9, 0xE8, 0xEA}, 8},
        {'I', {0xCF, 0xCD, 0xCC, 0xCE, 0xEF, 0xED, 0xEC, 0xEE}, 8},
        {'O', {0xD6, 0xD3, 0xD2, 0xD5, 0xD4, 0xF6, 0xF3, 0xF2, 0xF5, 0xF4}, 10},
        {'S', {0xDF}, 1},
        {'U', {0xDC, 0xDA, 0xD9, 0xDB, 0xFC, 0xFA, 0xF9, 0xFB}, 8},
    };
    for (const Fold& fold : folds) {
        for (int i = 0; i < fold.count; ++i) table[fold.letters[i]] = fold.plain;
    }
    return table;
}

constexpr std::array<uint8_t, 256> FoldTable = MakeFoldTable();

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsSeparator(char c) {
    return c == FieldSeparator || c == ItemSeparator || c == GroupSeparator;
}

// Whether `word` starts, ignoring the case of a to z, with `marker` and is at least
// `minLength` long.
bool StartsWithMarker(std::string_view word, std::string_view marker, size_t minLength) {
    if (word.size() < minLength || word.size() < marker.size()) return false;
    for (size_t i = 0; i < marker.size(); ++i) {
        if (AsciiUpper(word[i]) != marker[i]) return false;
    }
    return true;
}

// Index (from 0) where the key of `word` starts after the slot's leading marker: the first
// marker of the slot table that the word starts with and is longer than.
size_t MarkerSkip(int slot, std::string_view word) {
    if (!IsLanguageSlot(slot)) return 0;
    for (std::string_view marker : LanguageSlot(slot).markers) {
        if (!marker.empty() && StartsWithMarker(word, marker, marker.size() + 1))
            return marker.size();
    }
    return 0;
}

int32_t SlotCharset(int slot) {
    if (!IsLanguageSlot(slot)) return 0;
    return Languages().FontCharset[slot];
}

// The word the key is built from: a leading "(remark)" with at least two characters after it
// is passed over (with one blank after it), and the word ends at the first record separator.
std::string_view KeyWord(std::string_view text) {
    size_t begin = 0;
    if (text.size() >= 2 && text[0] == '(') {
        const size_t close = text.find(')', 1);
        if (close != std::string_view::npos && text.size() > close + 2) {
            begin = close + 1;
            if (text[begin] == ' ') ++begin;
        }
    }
    size_t end = begin;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    return text.substr(begin, end - begin);
}

bool AllDigits(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

// The category items of the identity key: the codes of field 2 in order, those excluded for
// the slot passed over, at most five. Every code looked at must be a whole number.
int CategoryItems(int slot, std::string_view field,
                  std::array<std::string_view, MaxCategories>& items) {
    int written = 0;
    if (IsBlank(field)) return 0;
    size_t start = 0;
    while (written < MaxCategories) {
        size_t end = field.find(ItemSeparator, start);
        const bool last = end == std::string_view::npos;
        if (last) end = field.size();
        const std::string_view item = field.substr(start, end - start);
        if (!IsCategoryExcluded(StrToInt(item), slot))
            items[written++] = item;  // false outside the table
        if (last) break;
        start = end + 1;
    }
    return written;
}

// Copies `text` to `out` after `zeros` zeros; the position after it.
// The parts are a few bytes each, fewer than a library call would be worth.
char* PutPadded(char* out, size_t zeros, std::string_view text) {
    for (; zeros > 0; --zeros) *out++ = '0';
    for (const char c : text) *out++ = c;
    return out;
}

}  // namespace

void SortKeyInto(int slot, std::string_view text, std::string& key) {
    const std::string_view word = KeyWord(text);

    if (AllDigits(word)) {
        key.clear();
        if (word.size() < NumericKeyWidth) key.append(NumericKeyWidth - word.size(), '0');
        key.append(word);
        return;
    }

    key.resize(word.size());
    char* out = key.data();

    if (SlotCharset(slot) > CharsetThreshold) {
        // Other scripts: only a to z change; their own bytes must stay apart.
        for (char c : word) *out++ = AsciiUpper(c);
        return;
    }

    for (char c : word.substr(MarkerSkip(slot, word))) {
        // Written always and kept only when not dropped: no branch to mispredict per byte.
        const uint8_t folded = FoldTable[static_cast<uint8_t>(c)];
        *out = static_cast<char>(folded);
        out += folded != 0;
    }
    key.resize(static_cast<size_t>(out - key.data()));
}

char KeyByteOf(int slot, char c) {
    if (SlotCharset(slot) > CharsetThreshold) return AsciiUpper(c);
    return static_cast<char>(FoldTable[static_cast<uint8_t>(c)]);
}

std::string SortKey(int slot, std::string_view text) {
    std::string key;
    SortKeyInto(slot, text, key);
    return key;
}

void IdentityKeyInto(int slot, std::string_view line, std::string& key, std::string& fieldZeroKey) {
    // Fields 0 to 3 are all the key needs; missing ones stay empty.
    enum { HeadwordField, WordTypeField, CategoryField, GenderField, FieldsUsed };
    std::array<std::string_view, FieldsUsed> fields;
    fields.fill(line.substr(line.size()));
    std::array<size_t, FieldsUsed> ends{};
    const size_t count = FindBytePlaces(line, FieldSeparator, ends.data(), ends.size());
    size_t start = 0;
    for (size_t f = 0; f < FieldsUsed; ++f) {
        if (f == count) {
            fields[f] = line.substr(start);  // the last field there is
            break;
        }
        fields[f] = line.substr(start, ends[f] - start);
        start = ends[f] + 1;
    }

    SortKeyInto(slot, fields[HeadwordField], fieldZeroKey);
    std::string_view head = fieldZeroKey;
    while (!head.empty() && static_cast<uint8_t>(head.front()) <= ' ') head.remove_prefix(1);
    while (!head.empty() && static_cast<uint8_t>(head.back()) <= ' ') head.remove_suffix(1);
    head = head.substr(0, IdentityKeyWidth);

    const std::string_view wordType = fields[WordTypeField];
    const size_t wordTypeZeros = wordType.size() < 2 ? 3 - wordType.size() : 0;
    std::string_view gender = fields[GenderField];
    if (gender.empty() || static_cast<uint8_t>(gender[0]) < ' ') gender = "0";
    std::array<std::string_view, MaxCategories> items;
    const int itemCount = CategoryItems(slot, fields[CategoryField], items);

    // The parts are measured first so that the key is sized once and filled in place.
    size_t size = IdentityKeyWidth + wordTypeZeros + wordType.size() + gender.size() +
                  2 * static_cast<size_t>(MaxCategories - itemCount);
    for (int i = 0; i < itemCount; ++i) size += std::max<size_t>(items[i].size(), 2);
    key.resize(size);
    char* out = key.data();
    out = PutPadded(out, 0, head);
    std::memset(out, ' ', IdentityKeyWidth - head.size());
    out += IdentityKeyWidth - head.size();
    out = PutPadded(out, wordTypeZeros, wordType);
    out = PutPadded(out, 0, gender);
    for (int i = 0; i < itemCount; ++i) {
        out = PutPadded(out, items[i].size() < 2 ? 2 - items[i].size() : 0, items[i]);
    }
    std::memset(out, '0', 2 * static_cast<size_t>(MaxCategories - itemCount));
}

void IdentityKeyInto(int slot, std::string_view line, std::string& key) {
    thread_local std::string fieldZeroKey;
    IdentityKeyInto(slot, line, key, fieldZeroKey);
}

std::string IdentityKey(int slot, std::string_view line) {
    std::string key;
    IdentityKeyInto(slot, line, key);
    return key;
}

}  // namespace kalm
