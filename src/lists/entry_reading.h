// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lines of the right list say to a screen reader, and what following a line shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/word_list.h"

namespace kalm {

// The entry text of the shown lines (UTF-8, one per line) as sentences: each heading's
// ":-" becomes ":", its items follow joined by ", ", and the "*****" that ends a block ends
// a sentence.
std::string SpokenEntryText(const std::vector<std::string>& lines);

// The word a line of the right list leads to: a translation into language B, or a synonym
// or antonym in language A.
struct FollowTarget {
    bool InLanguageB = false;
    std::string Word;  // 8-bit, in the code page of its language

    bool operator==(const FollowTarget&) const = default;
};

// Nothing for a heading, a category or a grammar line.
std::optional<FollowTarget> FollowTargetOf(const DisplayLine& line);

// The row of `rows`, a list of `slot`, that following `word` shows: one whose headword has
// the word's SortKey, the one spelled as the word before the others; nothing when no row has
// that key (a neighbour is never taken for it).
std::optional<int32_t> FollowRowOf(const WordListRows& rows, int slot, std::string_view word);

// Whether the list of the pair `langA`-`langB` under `searchText` would show a row for
// `word`, asked before the pair changes; leaves the decoded record of `langA` as it was.
bool ListHoldsWord(int langA, int langB, const std::string& searchText, std::string_view word);

}  // namespace kalm
