// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sort key and the identity key written once more, plainly, step by step from their
// rules, for the fuzz targets to hold the real ones against.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/int_conv.h"

namespace kalm::fuzz {

// The plain capital of an accented Windows-1252 letter, or 0.
inline char FoldedLetter(unsigned char b) {
    struct Row {
        char plain;
        const char* letters;
    };
    static const Row rows[] = {
        {'A', "\xC4\xC1\xC0\xC2\xC3\xE4\xE1\xE0\xE2\xE3"},
        {'C', "\xC7\xE7"},
        {'E', "\xCB\xC9\xC8\xCA\xEB\xE9\xE8\xEA"},
        {'I', "\xCF\xCD\xCC\xCE\xEF\xED\xEC\xEE"},
        {'O', "\xD6\xD3\xD2\xD5\xD4\xF6\xF3\xF2\xF5\xF4"},
        {'S', "\xDF"},
        {'U', "\xDC\xDA\xD9\xDB\xFC\xFA\xF9\xFB"},
    };
    // A byte found in no row gives 0, which ReferenceSortKey takes to mean that the byte stays as
    // it is.
    for (const Row& row : rows) {
        for (const char* p = row.letters; *p != 0; ++p) {
            if (static_cast<unsigned char>(*p) == b) return row.plain;
        }
    }
    return 0;
}

// The steps depend on their order, and two of them return early: a word of digits and a word in
// another script keep everything that the marker and folding steps would take away.
inline std::string ReferenceSortKey(int slot, int fontCharset, std::string_view text) {
    // 1. A leading "(remark)" with at least two characters after its ")".
    size_t begin = 0;
    // "(a) ab" has three characters after its ")", so the remark and one blank go and "ab" is
    // left. "(a)b" has only one, so the remark stays and folding later makes "AB" of it.
    if (text.size() >= 2 && text[0] == '(') {
        for (size_t p = 1; p < text.size(); ++p) {
            if (text[p] != ')') continue;
            if (text.size() - (p + 1) >= 2) {
                begin = p + 1;
                if (text[begin] == ' ') ++begin;
            }
            // Only the first ")" is looked at, whether or not enough text follows it.
            break;
        }
    }
    // 2. The word ends at the first record separator.
    std::string word;
    for (size_t i = begin; i < text.size(); ++i) {
        if (text[i] == '`' || text[i] == '^' || text[i] == '#') break;
        word.push_back(text[i]);
    }
    // 3. Digits only: by value.
    bool digits = !word.empty();
    for (char c : word) digits = digits && c >= '0' && c <= '9';
    // Zeros in front make byte order the order of value: "9" sorts before "10" once both are 16
    // long. Longer numbers stay as they are, which also keeps the subtraction from wrapping.
    if (digits) return word.size() >= 16 ? word : std::string(16 - word.size(), '0') + word;
    // 4. Upper-case a to z.
    for (char& c : word) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // 5. Other scripts stop here.
    if (fontCharset > 100) return word;
    // 6. The slot's leading marker.
    struct Marker {
        int slot;
        std::string_view text;
        size_t minLength;
    };
    // Each minimum is the marker's length plus one, so a word that is nothing but its marker keeps
    // it. The texts are in capitals because the word already is.
    static constexpr Marker markers[] = {
        {1, "BE ", 4}, {2, "ZICH ", 6}, {3, "SICH ", 6}, {4, "SE ", 4}, {4, "S'", 3}};
    size_t start = 0;
    for (const Marker& m : markers) {
        if (m.slot == slot && word.size() >= m.minLength && word.starts_with(m.text)) {
            start = m.text.size();
            break;
        }
    }
    // 8. Fold.
    std::string key;
    // Digits and letters stay, other bytes below "A" are dropped, and those above "Z" are folded
    // or kept. In slot 4 "s'il" has become "S'IL", starts at 2 and gives "IL"; in slot 1 "be-all
    // 2" has no marker and gives "BEALL2".
    for (size_t i = start; i < word.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(word[i]);
        if (b >= '0' && b <= '9') {
            key.push_back(static_cast<char>(b));
        } else if (b < 'A') {
            continue;
        } else if (b <= 'Z') {
            key.push_back(static_cast<char>(b));
        } else if (const char plain = FoldedLetter(b)) {
            key.push_back(plain);
        } else {
            key.push_back(static_cast<char>(b));
        }
    }
    return key;
}

// The identity key, or the first category item that is no integer in `badItem`.
struct ReferenceIdentity {
    // Without a value exactly when a category item was no integer; badItem then holds that item's
    // text.
    std::optional<std::string> key;
    std::string badItem;
};

// Joins the head word in 30 columns, the word type, the gender and five category codes. `excluded`
// is asked about the number of each category that is read and says whether to leave it out.
template <typename Excluded>
ReferenceIdentity ReferenceIdentityKey(int slot, int fontCharset, std::string_view line,
                                       Excluded&& excluded) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t grave = line.find('`', start);
        fields.push_back(
            line.substr(start, grave == std::string_view::npos ? grave : grave - start));
        if (grave == std::string_view::npos) break;
        start = grave + 1;
    }
    // A line with too few fields reads as if the missing ones were empty.
    auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };

    std::string head = ReferenceSortKey(slot, fontCharset, field(0));
    while (!head.empty() && static_cast<unsigned char>(head.back()) <= 32) head.pop_back();
    while (!head.empty() && static_cast<unsigned char>(head.front()) <= 32) head.erase(0, 1);
    // Cuts a long head as well as padding a short one, so what follows always starts at column 30.
    head.resize(30, ' ');

    std::string wordType(field(1));
    // An empty type becomes "000" and "7" becomes "007", while "12" stays two characters long.
    if (wordType.size() < 2) wordType = std::string(3 - wordType.size(), '0') + wordType;

    std::string gender(field(3));
    if (gender.empty() || static_cast<unsigned char>(gender[0]) < 32) gender = "0";

    std::vector<std::string> items;
    const std::string_view categories = field(2);
    // Compared byte by byte: an empty field and a single blank hold no categories, nor does a
    // field that starts with a control byte.
    if (categories > std::string_view(" ")) {
        size_t from = 0;
        // Only kept items count towards the five, so an excluded one takes no place. Items after
        // the fifth kept one are not parsed, and a bad one there is not reported.
        while (items.size() < 5) {
            const size_t caret = categories.find('^', from);
            const std::string_view item =
                categories.substr(from, caret == std::string_view::npos ? caret : caret - from);
            const std::optional<int32_t> code = TryStrToInt(item);
            if (!code) return {std::nullopt, std::string(item)};
            if (!excluded(*code)) items.emplace_back(item);
            if (caret == std::string_view::npos) break;
            from = caret + 1;
        }
    }
    items.resize(5);
    std::string key = head + wordType + gender;
    // Places left empty become "00" and "7" becomes "07"; longer items go in as written.
    for (const std::string& item : items) {
        key += item.size() < 2 ? std::string(2 - item.size(), '0') + item : item;
    }
    return {key, {}};
}

}  // namespace kalm::fuzz
