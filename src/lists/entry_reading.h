#pragma once
// What the lines of the right list say to a screen reader, and what following a line shows.

#include <optional>
#include <string>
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

}  // namespace kalm
