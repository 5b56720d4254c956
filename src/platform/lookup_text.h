// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text that another program hands in to be looked up (the word of --show, another
// application's selected text): untrusted bytes, checked before anything uses them.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalm {

// The most characters such a text may hold once trimmed; more is a sentence, not a word.
inline constexpr std::size_t MaxLookupCharacters = 64;
// UTF-8 takes at most four bytes a character, so no good text is longer than this.
inline constexpr std::size_t MaxLookupBytes = 4 * MaxLookupCharacters;

enum class LookupVerdict {
    Word,       // Text holds the trimmed word
    Empty,      // nothing but blanks
    LineBreak,  // a line break (LF, CR, NEL, U+2028, U+2029) anywhere
    TooLong,    // more than MaxLookupCharacters characters, or bytes, once trimmed
    Malformed,  // not UTF-8, or a control character other than a line break
};

struct LookupText {
    LookupVerdict Verdict = LookupVerdict::Empty;
    std::string Text;  // the trimmed word, for Word only

    bool operator==(const LookupText&) const = default;
};

// Checks `utf8` and trims the spaces, tabs and no-break spaces around it. Pure.
LookupText CheckLookupText(std::string_view utf8);

}  // namespace kalm
