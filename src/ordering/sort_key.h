// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two comparison keys: every comparison of words and records goes through them.
// Keys are 8-bit strings compared byte by byte as unsigned values (std::string's <).

#include <string>
#include <string_view>

namespace kalm {

inline constexpr int NumericKeyWidth = 16;
inline constexpr int CharsetThreshold = 100;

// The language-aware key of a word of `slot`: case, accents, punctuation, a leading
// parenthesised remark and the slot's leading marker ignored; digit-only words by value.
// Reads FontCharset[slot] of the language configuration.
std::string SortKey(int slot, std::string_view text);

// The same, writing into `key` (reused capacity: no allocation once it is large enough);
// `text` must not view `key`.
void SortKeyInto(int slot, std::string_view text, std::string& key);

// What SortKey makes of the character `c` of a word of `slot` past its marker and remark:
// its key byte, or 0 when the key drops it. Lets a pattern be folded as its words are.
char KeyByteOf(int slot, char c);

// The key of a record line: headword key padded to 30, word type, gender, five categories.
// Throws ConvertError on a category item that is no integer. Reads CategoryExcluded.
std::string IdentityKey(int slot, std::string_view line);

// The same, writing into `key`; `line` must not view `key`.
void IdentityKeyInto(int slot, std::string_view line, std::string& key);

// The same, also giving SortKey of the line's field 0 in `fieldZeroKey` (the headword's key
// when field 0 holds neither variant nor mark); `line` must view neither string.
void IdentityKeyInto(int slot, std::string_view line, std::string& key, std::string& fieldZeroKey);

}  // namespace kalm
