// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/entry_sort.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "ordering/sort_key.h"
#include "platform/parallel.h"

namespace kalm {

namespace {

// A piece of the work is at least this many entries: fewer are not worth a thread.
constexpr size_t MinPiece = size_t{1} << 14;

// An entry's place and the first twelve bytes of its identity key, big-endian, so that
// comparing the numbers compares the bytes as unsigned values; a zero byte past a short
// key's end sorts as the end does, and the whole keys then decide.
struct Item {
    uint64_t high;
    uint32_t low;
    uint32_t index;
};

bool PrefixLess(const Item& a, const Item& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool SamePrefix(const Item& a, const Item& b) { return a.high == b.high && a.low == b.low; }

Item ItemOf(std::string_view key, uint32_t index) {
    uint64_t high = 0;
    uint32_t low = 0;
    for (size_t b = 0; b < 8; ++b) {
        high = (high << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    }
    for (size_t b = 8; b < 12; ++b) {
        low = (low << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    }
    return {high, low, index};
}

// The keys the order of one entry is decided by.
struct EntryKeys {
    std::string identity;
    std::string sort;  // of the headword
    std::string_view headword;
    uint32_t index;
};

EntryKeys KeysOf(int slot, const EntryTable& entries, uint32_t index) {
    EntryKeys keys;
    const std::string_view line = entries[index];
    keys.headword = HeadwordOf(line);
    KeysOfLine(slot, line, keys.headword, keys.identity, keys.sort);
    keys.index = index;
    return keys;
}

// a stands before b; entries that agree in all keys keep their order through a stable sort.
bool SortsBefore(const EntryKeys& a, const EntryKeys& b) {
    if (a.identity != b.identity) return a.identity < b.identity;
    return CompareForSort(b.identity, b.sort, b.headword, a.identity, a.sort, a.headword) > 0;
}

// Puts items[begin, end), which share their first twelve key bytes and stand in the order of
// their entries, in the order of their whole keys.
void SortRun(int slot, const EntryTable& entries, std::vector<Item>& items, size_t begin,
             size_t end, std::vector<EntryKeys>& scratch) {
    scratch.clear();
    for (size_t i = begin; i < end; ++i) scratch.push_back(KeysOf(slot, entries, items[i].index));
    std::stable_sort(scratch.begin(), scratch.end(), SortsBefore);
    for (size_t i = begin; i < end; ++i) items[i].index = scratch[i - begin].index;
}

}  // namespace

std::vector<uint32_t> EntrySortOrder(int slot, const EntryTable& entries, size_t pieces) {
    const size_t n = entries.size();
    if (pieces == 0) pieces = std::clamp<size_t>(n / MinPiece, 1, WorkerCount());
    std::vector<Item> items(n);
    // Pieces of equal length in entry order: the first failing piece holds the first
    // failing entry, whose error ParallelFor passes on.
    ParallelFor(pieces, 1, [&](size_t first, size_t last) {
        std::string key;
        for (size_t p = first; p < last; ++p) {
            for (size_t i = n * p / pieces; i < n * (p + 1) / pieces; ++i) {
                IdentityKeyInto(slot, entries[i], key);
                items[i] = ItemOf(key, static_cast<uint32_t>(i));
            }
        }
    });
    // Stable: items of one prefix stay in the order of their entries.
    ParallelStableSortInPieces(items.begin(), items.end(), PrefixLess, pieces);

    // Runs of one prefix lie whole inside one piece, cut where a prefix begins.
    std::vector<size_t> bounds{0};
    for (size_t p = 1; p < pieces; ++p) {
        size_t at = std::max(n * p / pieces, bounds.back());
        while (at > 0 && at < n && SamePrefix(items[at - 1], items[at])) ++at;
        bounds.push_back(at);
    }
    bounds.push_back(n);
    ParallelFor(pieces, 1, [&](size_t first, size_t last) {
        std::vector<EntryKeys> scratch;
        for (size_t p = first; p < last; ++p) {
            for (size_t begin = bounds[p]; begin < bounds[p + 1];) {
                size_t end = begin + 1;
                while (end < bounds[p + 1] && SamePrefix(items[begin], items[end])) ++end;
                if (end - begin > 1) SortRun(slot, entries, items, begin, end, scratch);
                begin = end;
            }
        }
    });

    std::vector<uint32_t> from(n);
    ParallelFor(n, MinPiece, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) from[i] = items[i].index;
    });
    return from;
}

std::vector<uint32_t> EntrySortOrderInTurn(int slot, const EntryTable& entries) {
    std::vector<EntryKeys> keys;
    keys.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) keys.push_back(KeysOf(slot, entries, i));
    std::stable_sort(keys.begin(), keys.end(), SortsBefore);
    std::vector<uint32_t> from;
    from.reserve(keys.size());
    for (const EntryKeys& k : keys) from.push_back(k.index);
    return from;
}

}  // namespace kalm
