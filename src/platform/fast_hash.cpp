// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fast_hash.h"

#include <cstring>

namespace kalm {

namespace {

// Computes the XXH64 hash of a byte string. Input of 32 bytes or more runs through four
// accumulators that are then folded into one; shorter input starts from the seed and a constant.
// Either way the length, the leftover bytes and a final mixing follow. The arithmetic relies on
// unsigned wrap-around, and a changed constant or rotation would change the hashes.
constexpr uint64_t Prime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t Prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t Prime3 = 0x165667B19E3779F9ull;
constexpr uint64_t Prime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t Prime5 = 0x27D4EB2F165667C5ull;

// r must stay between 1 and 63, since a shift by 64 is undefined.
inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian loads, as the algorithm defines them (this program runs on little-endian
// machines; memcpy keeps unaligned reads defined).
inline uint64_t Read64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t Read32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t Round(uint64_t acc, uint64_t input) {
    acc += input * Prime2;
    acc = Rotl(acc, 31);
    return acc * Prime1;
}

inline uint64_t MergeRound(uint64_t acc, uint64_t val) {
    acc ^= Round(0, val);
    return acc * Prime1 + Prime4;
}

}  // namespace

uint64_t FastHash64(std::string_view bytes, uint64_t seed) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t len = bytes.size();
    const unsigned char* const end = p + len;
    uint64_t h;
    if (len >= 32) {
        // Computed only here, since with fewer than 32 bytes it would point before the data. For
        // 47 bytes it is offset 15: one block is read, p moves to 32, and 15 bytes remain for the
        // steps below, taken as 8, 4 and 3 single ones.
        const unsigned char* const limit = end - 32;
        uint64_t v1 = seed + Prime1 + Prime2;
        uint64_t v2 = seed + Prime2;
        uint64_t v3 = seed;
        uint64_t v4 = seed - Prime1;
        do {
            v1 = Round(v1, Read64(p));
            v2 = Round(v2, Read64(p + 8));
            v3 = Round(v3, Read64(p + 16));
            v4 = Round(v4, Read64(p + 24));
            p += 32;
        } while (p <= limit);
        h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
        h = MergeRound(h, v1);
        h = MergeRound(h, v2);
        h = MergeRound(h, v3);
        h = MergeRound(h, v4);
    } else {
        h = seed + Prime5;
    }
    h += static_cast<uint64_t>(len);
    while (p + 8 <= end) {
        h ^= Round(0, Read64(p));
        h = Rotl(h, 27) * Prime1 + Prime4;
        p += 8;
    }
    if (p + 4 <= end) {
        h ^= static_cast<uint64_t>(Read32(p)) * Prime1;
        h = Rotl(h, 23) * Prime2 + Prime3;
        p += 4;
    }
    while (p < end) {
        h ^= (*p) * Prime5;
        h = Rotl(h, 11) * Prime1;
        ++p;
    }
    // The right shifts bring high bits down, which multiplication alone does not do, so the last
    // bytes also affect the low bits.
    h ^= h >> 33;
    h *= Prime2;
    h ^= h >> 29;
    h *= Prime3;
    h ^= h >> 32;
    return h;
}

}  // namespace kalm
