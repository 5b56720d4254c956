// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ASCII-only letter case, trimming and the blank test: wherever the program ignores case it does so
// for the letters a to z alone, and every other byte of an 8-bit text stays as it is.

#include <string>
#include <string_view>

namespace kalm {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

inline std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// `text` without spaces and tabs at either end.
inline std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// `text` without blanks and control characters (bytes up to the space) at either end.
inline std::string_view TrimControls(std::string_view text) {
    auto control = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && control(text.front())) text.remove_prefix(1);
    while (!text.empty() && control(text.back())) text.remove_suffix(1);
    return text;
}

// A text is present when it compares greater than a single blank byte by byte (unsigned);
// the empty text, a lone blank and a text beginning with a byte below the blank are blank.
inline bool IsPresent(std::string_view text) {
    // char_traits<char> compares as unsigned char, as the test requires.
    return text > std::string_view(" ");
}
inline bool IsBlank(std::string_view text) { return !IsPresent(text); }

}  // namespace kalm
