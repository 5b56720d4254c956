// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes mapped from the system for the finding indexes, and the way those indexes are written
// into them: in pieces, on several threads, each into room measured beforehand.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ordering/sort_key.h"

namespace kalm {

// Bytes mapped from the system for themselves rather than taken from the heap: an index is
// dropped and another one gathered whenever the pair changes, and mapped pages go back to the
// system the moment they are let go, whichever thread held them. A page counts towards the
// process's memory only once it is written.
class MappedBytes {
public:
    MappedBytes() = default;
    // `size` writable bytes, zero; throws std::bad_alloc when the system has none.
    explicit MappedBytes(size_t size);
    ~MappedBytes();
    MappedBytes(MappedBytes&& other) noexcept;
    MappedBytes& operator=(MappedBytes&& other) noexcept;
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    size_t size() const { return m_size; }
    // Keeps the first `size` bytes and gives the whole pages after them back.
    void ShrinkTo(size_t size);

private:
    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_mapped = 0;
};

// Writes `pieces` pieces on up to `threads` threads (0: as many as ParallelFor takes) into one
// mapping and closes them up, in piece order. `room(piece)` is at least what piece `piece`
// writes; `write(piece, out)` writes it from `out` and returns its end. Room left unwritten
// is never touched and the pages a piece leaves behind as it moves up are given back, so the
// peak is about the bytes written, however generous the room. `startOfPiece`, when given,
// receives where each piece begins in the result, and the end after the last. Gives an empty
// mapping once `cancelled` says so (it is asked before each piece).
MappedBytes WriteInPieces(size_t pieces, const std::function<size_t(size_t)>& room,
                          const std::function<char*(size_t, char*)>& write,
                          std::vector<size_t>* startOfPiece = nullptr,
                          const std::function<bool()>& cancelled = nullptr, size_t threads = 0);

// The most bytes SortKey makes of `text`: a key is never longer than its word, but for the
// zeros a number is padded with.
inline size_t SortKeyRoom(std::string_view text) {
    constexpr size_t NumberWidth = NumericKeyWidth;
    return text.size() > NumberWidth ? text.size() : NumberWidth;
}

// A number in 7-bit groups, the low group first, each but the last with its high bit set:
// small numbers take one byte.
inline char* PutVarint(char* out, uint64_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<char>(value);
    return out;
}

inline uint64_t GetVarint(const char*& in) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = static_cast<uint8_t>(*in++);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
}

inline constexpr size_t MaxVarintBytes = 10;

}  // namespace kalm
