// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, the encoding the windows and the import tool's tables speak: one decoder and one
// encoder for the whole program.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kalm {

// Appends the UTF-8 sequence of code point `c`.
void AppendUtf8(std::string& out, char32_t c);

// Reads one code point at `i` and advances past it. A malformed sequence (also an overlong
// one, a surrogate or one past U+10FFFF) yields nothing and is skipped as one unit: its lead
// byte and the continuation bytes that could still belong to it.
std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& i);

}  // namespace kalm
