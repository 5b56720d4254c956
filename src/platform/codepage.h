// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 8-bit Windows code pages: which one a font character set stands for, and the conversion of
// bytes to Unicode (UTF-8) for display and of typed text back into bytes for keys and patterns.

#include <string>
#include <string_view>

namespace kalm {

// The Windows code page of a `FontCharset` number (0 and 1: 1252; 222: 874; 238: 1250;
// 204: 1251; 161: 1253; 162: 1254; 177: 1255; 178: 1256; 186: 1257; 163: 1258; else 1252).
int CodePageForCharset(int fontCharset);

// The code pages with a table of their own: 874 and 1250 to 1258. Any other number is read
// as 1252 by the functions below.

// The Unicode code point of byte `b` in code page `codePage`; U+FFFD where it is undefined.
char32_t CodePageToUnicode(int codePage, unsigned char b);

// Decodes 8-bit text to UTF-8; never fails (undefined bytes become U+FFFD).
std::string DecodeToUtf8(int codePage, std::string_view bytes);

// Encodes UTF-8 text into the code page. A character the code page cannot hold (U+FFFD
// included), and each malformed UTF-8 sequence, becomes one `UnmappableByte`, never "?":
// the delete character, which no word holds, which is no wildcard, and which a sort key
// keeps (so a start word with such a character finds no word of its own).
std::string EncodeFromUtf8(int codePage, std::string_view utf8);

inline constexpr char UnmappableByte = '\x7F';

// The characters of UTF-8 `utf8` that code page `codePage` cannot hold, each once, in the
// order of their first appearance, as UTF-8 (a malformed sequence counts as U+FFFD); empty
// when the code page holds the whole text.
std::string CharactersOutsideCodePage(int codePage, std::string_view utf8);

}  // namespace kalm
