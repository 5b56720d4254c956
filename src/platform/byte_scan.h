// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kalm {

// Eight bytes at a time: the high bit of each byte of the result is set exactly where `word`
// holds `byte` (no carry crosses a byte, so there are no false hits).
inline uint64_t BytesEqualMask(uint64_t word, char byte) {
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t x = word ^ (ones * static_cast<uint8_t>(byte));
    return ~(((x & low7) + low7) | x | low7);
}

// Writes the places of the first `max` occurrences of `byte` in `text` to `places`; their
// count. Record fields are short, so a word-wide scan beats a search call per field.
inline size_t FindBytePlaces(std::string_view text, char byte, size_t* places, size_t max) {
    const char* const data = text.data();
    const size_t size = text.size();
    size_t count = 0;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size && count < max; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            for (uint64_t hits = BytesEqualMask(word, byte); hits != 0 && count < max;
                 hits &= hits - 1) {
                places[count++] = i + static_cast<size_t>(std::countr_zero(hits)) / 8;
            }
        }
    }
    for (; i < size && count < max; ++i) {
        if (data[i] == byte) places[count++] = i;
    }
    return count;
}

}  // namespace kalm
