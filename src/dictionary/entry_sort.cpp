// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/entry_sort.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "ordering/sort_key.h"
#include "platform/line_reader.h"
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

bool SamePrefix(const Item& a, const Item& b) { return a.high == b.high && a.low == b.low; }

// Prefix, then the entry's number: a total order, so that every way of sorting by it gives
// the one order a stable sort by prefix gives.
bool ItemLess(const Item& a, const Item& b) {
    if (a.high != b.high) return a.high < b.high;
    return a.low != b.low ? a.low < b.low : a.index < b.index;
}

// Sorts `items` in place on several threads, with no second array: cut at pivots (medians of
// a sample) into at least `pieces` stretches that follow each other in key order, each of
// which is then sorted on its own.
void SortItems(std::vector<Item>& items, size_t pieces) {
    struct Stretch {
        size_t begin;
        size_t end;
    };
    std::vector<Stretch> stretches{{0, items.size()}};
    const auto at = [&items](size_t i) { return items.begin() + static_cast<std::ptrdiff_t>(i); };
    while (stretches.size() < pieces) {
        std::vector<Stretch> cut(stretches.size() * 2);
        ParallelFor(stretches.size(), 1, [&](size_t first, size_t last) {
            std::vector<Item> sample;
            for (size_t s = first; s < last; ++s) {
                const auto [begin, end] = stretches[s];
                size_t middle = begin;
                if (end - begin > 1) {
                    constexpr size_t Sampled = 33;
                    sample.clear();
                    for (size_t k = 0; k < Sampled; ++k) {
                        sample.push_back(items[begin + (end - begin) * k / Sampled]);
                    }
                    const auto median = sample.begin() + Sampled / 2;
                    std::nth_element(sample.begin(), median, sample.end(), ItemLess);
                    const Item pivot = *median;
                    middle = static_cast<size_t>(std::partition(at(begin), at(end),
                                                                [&pivot](const Item& item) {
                                                                    return ItemLess(item, pivot);
                                                                }) -
                                                 items.begin());
                }
                cut[2 * s] = {begin, middle};
                cut[2 * s + 1] = {middle, end};
            }
        });
        stretches = std::move(cut);
    }
    ParallelFor(stretches.size(), 1, [&](size_t first, size_t last) {
        for (size_t s = first; s < last; ++s) {
            std::sort(at(stretches[s].begin), at(stretches[s].end), ItemLess);
        }
    });
}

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

EntryKeys KeysOf(int slot, std::string_view line, uint32_t index) {
    EntryKeys keys;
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
// their lines, in the order of their whole keys.
template <typename LineAt>
void SortRun(int slot, const LineAt& lineAt, std::vector<Item>& items, size_t begin, size_t end,
             std::vector<EntryKeys>& scratch) {
    scratch.clear();
    for (size_t i = begin; i < end; ++i) {
        scratch.push_back(KeysOf(slot, lineAt(items[i].index), items[i].index));
    }
    std::stable_sort(scratch.begin(), scratch.end(), SortsBefore);
    for (size_t i = begin; i < end; ++i) items[i].index = scratch[i - begin].index;
}

// The sorted order of lines 0 to n - 1 (lineAt(i) gives line i); see EntrySortOrder. Once
// `stop` is set, gives up at the next line with an empty order.
template <typename LineAt>
std::vector<uint32_t> SortOrderOf(int slot, size_t n, const LineAt& lineAt, size_t pieces,
                                  const std::atomic<bool>* stop) {
    if (pieces == 0) pieces = std::clamp<size_t>(n / MinPiece, 1, WorkerCount());
    std::vector<Item> items(n);
    // Pieces of equal length in entry order: the first failing piece holds the first
    // failing entry, whose error ParallelFor passes on.
    ParallelFor(pieces, 1, [&](size_t first, size_t last) {
        std::string key;
        for (size_t p = first; p < last; ++p) {
            for (size_t i = n * p / pieces; i < n * (p + 1) / pieces; ++i) {
                if (stop != nullptr && stop->load(std::memory_order_relaxed)) return;
                IdentityKeyInto(slot, lineAt(static_cast<uint32_t>(i)), key);
                items[i] = ItemOf(key, static_cast<uint32_t>(i));
            }
        }
    });
    if (stop != nullptr && stop->load()) return {};
    // Items of one prefix stay in the order of their entries.
    SortItems(items, pieces);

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
                if (end - begin > 1) SortRun(slot, lineAt, items, begin, end, scratch);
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

// Whether the first record lines already stand out of order by their identity keys: a file
// the sort put in order never does, one that needs a full sort almost always does.
bool LooksOutOfOrder(int slot, std::string_view text,
                     const std::vector<LinesSortedAhead::Span>& lines) {
    constexpr size_t Glanced = 64;
    std::string earlier;
    std::string later;
    for (size_t i = 0; i < std::min(Glanced, lines.size()); ++i) {
        IdentityKeyInto(slot, text.substr(lines[i].start, lines[i].length), later);
        if (i > 0 && earlier > later) return true;
        std::swap(earlier, later);
    }
    return false;
}

}  // namespace

LinesSortedAhead SortLinesAhead(int slot, std::string_view text, const FileVersion& version,
                                const std::atomic<bool>& stop) noexcept {
    constexpr std::string_view AltIndexMarker = "#ALTINDEX";
    try {
        if (text.empty() || text.size() > UINT32_MAX) return {};
        std::vector<LinesSortedAhead::Span> lines;
        for (size_t at = 0; at < text.size();) {
            const LineExtent extent = LineFrom(text, at);
            const std::string_view line = text.substr(at, extent.length);
            if (line.starts_with(AltIndexMarker)) break;
            if (line.empty() || line.front() != '#') {
                lines.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(extent.length)});
            }
            at = extent.next;
        }
        if (stop || !LooksOutOfOrder(slot, text, lines)) return {};
        const auto lineAt = [&](uint32_t i) {
            return text.substr(lines[i].start, lines[i].length);
        };
        const std::vector<uint32_t> order = SortOrderOf(slot, lines.size(), lineAt, 0, &stop);
        if (stop || order.size() != lines.size()) return {};
        LinesSortedAhead sorted;
        sorted.lines.resize(lines.size());
        ParallelFor(lines.size(), MinPiece, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k) sorted.lines[k] = lines[order[k]];
        });
        sorted.text = text.data();
        sorted.size = text.size();
        sorted.version = version;
        return sorted;
    } catch (...) {
        // A key that cannot be made, or no memory: the load sorts as it always does.
        return {};
    }
}

std::optional<std::vector<uint32_t>> EntrySortOrderFrom(const LinesSortedAhead& ahead,
                                                        const EntryTable& entries,
                                                        const FileVersion& loaded) {
    const size_t n = entries.size();
    if (ahead.text == nullptr || !(ahead.version == loaded) || n > ahead.lines.size()) {
        return std::nullopt;
    }
    // Where each entry lies in the text; the entries must stand in the order of their lines.
    const auto base = reinterpret_cast<uintptr_t>(ahead.text);
    std::vector<uint32_t> starts(n);
    std::atomic<bool> fits{true};
    ParallelFor(n, MinPiece, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const auto at = reinterpret_cast<uintptr_t>(entries[k].data());
            if (at < base || at - base > ahead.size ||
                entries[k].size() > ahead.size - (at - base)) {
                fits = false;
                return;
            }
            starts[k] = static_cast<uint32_t>(at - base);
        }
    });
    if (!fits) return std::nullopt;
    for (size_t k = 1; k < n; ++k) {
        if (starts[k] <= starts[k - 1]) return std::nullopt;
    }
    // The lines in sorted order, each that is an entry giving that entry's number.
    const size_t pieces = std::clamp<size_t>(ahead.lines.size() / MinPiece, 1, WorkerCount());
    std::vector<std::vector<uint32_t>> found(pieces);
    const size_t lineCount = ahead.lines.size();
    ParallelFor(pieces, 1, [&](size_t first, size_t last) {
        for (size_t p = first; p < last; ++p) {
            for (size_t i = lineCount * p / pieces; i < lineCount * (p + 1) / pieces; ++i) {
                const LinesSortedAhead::Span& line = ahead.lines[i];
                const auto k = std::lower_bound(starts.begin(), starts.end(), line.start);
                if (k == starts.end() || *k != line.start) continue;
                const auto entry = static_cast<uint32_t>(k - starts.begin());
                if (entries[entry].size() == line.length) found[p].push_back(entry);
            }
        }
    });
    std::vector<uint32_t> from;
    from.reserve(n);
    for (const std::vector<uint32_t>& piece : found)
        from.insert(from.end(), piece.begin(), piece.end());
    // Every entry found once: the starts differ, so none is found twice.
    if (from.size() != n) return std::nullopt;
    return from;
}

std::vector<uint32_t> EntrySortOrder(int slot, const EntryTable& entries, size_t pieces) {
    const size_t n = entries.size();
    if (pieces == 0) pieces = std::clamp<size_t>(n / MinPiece, 1, WorkerCount());
    return SortOrderOf(
        slot, n, [&entries](uint32_t i) { return entries[i]; }, pieces, nullptr);
}

std::vector<uint32_t> EntrySortOrderInTurn(int slot, const EntryTable& entries) {
    std::vector<EntryKeys> keys;
    keys.reserve(entries.size());
    for (uint32_t i = 0; i < entries.size(); ++i) keys.push_back(KeysOf(slot, entries[i], i));
    std::stable_sort(keys.begin(), keys.end(), SortsBefore);
    std::vector<uint32_t> from;
    from.reserve(keys.size());
    for (const EntryKeys& k : keys) from.push_back(k.index);
    return from;
}

}  // namespace kalm
