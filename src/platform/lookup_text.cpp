// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lookup_text.h"

#include <optional>

#include "platform/utf8.h"

namespace kalm {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }

bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

// C0 and C1 controls and DEL: nothing a word holds, and what a terminal or a status line
// could misread.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

LookupText CheckLookupText(std::string_view utf8) {
    // A text far too long is refused before it is read through.
    if (utf8.size() > 4 * MaxLookupBytes) return {LookupVerdict::TooLong, {}};
    bool lineBreak = false;
    std::size_t first = utf8.size();  // byte range of the text between the blanks
    std::size_t last = 0;
    std::size_t characters = 0;
    std::size_t blanksBefore = 0;  // characters before `first`
    std::size_t blanksAfter = 0;   // blanks since the last character that is not one
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const std::optional<char32_t> c = NextCodePoint(utf8, i);
        if (!c) return {LookupVerdict::Malformed, {}};
        if (IsLineBreak(*c)) {
            lineBreak = true;
        } else if (IsControl(*c) && !IsBlank(*c)) {
            return {LookupVerdict::Malformed, {}};
        }
        ++characters;
        if (IsBlank(*c)) {
            if (first == utf8.size()) ++blanksBefore;
            ++blanksAfter;
            continue;
        }
        if (first == utf8.size()) first = start;
        last = i;
        blanksAfter = 0;
    }
    if (lineBreak) return {LookupVerdict::LineBreak, {}};
    if (first == utf8.size()) return {LookupVerdict::Empty, {}};
    const std::size_t trimmed = characters - blanksBefore - blanksAfter;
    if (trimmed > MaxLookupCharacters || last - first > MaxLookupBytes)
        return {LookupVerdict::TooLong, {}};
    return {LookupVerdict::Word, std::string(utf8.substr(first, last - first))};
}

}  // namespace kalm
