// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/record_collection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "platform/parallel.h"

namespace kalm {

namespace {

constexpr size_t BlockSize = size_t{8} << 20;
// Fewer records than this are merged on one thread.
constexpr size_t MinMergePiece = size_t{1} << 14;

}  // namespace

RecordCollection::Item RecordCollection::Store(uint64_t prefix, std::string_view line,
                                               uint32_t tag, uint32_t order) {
    if (m_blocks.empty() || m_used + line.size() > BlockSize) {
        // A record larger than a block gets a block of its own size.
        m_blocks.emplace_back(new char[std::max(BlockSize, line.size())]);
        m_used = 0;
    }
    std::memcpy(m_blocks.back().get() + m_used, line.data(), line.size());
    const Item item{prefix, (static_cast<uint64_t>(m_blocks.size() - 1) << 32) | m_used,
                    static_cast<uint32_t>(line.size()), tag, order};
    m_used += line.size();
    return item;
}

std::string_view RecordCollection::LineOf(const Item& item) const {
    const char* block = m_blocks[item.Start >> 32].get();
    return {block + (item.Start & 0xFFFFFFFFu), item.LineLength};
}

void RecordCollection::Add(std::string_view line, uint32_t tag, uint32_t order) {
    KeysOfLine(m_slot, line, HeadwordOf(line), m_key, m_sortKey);
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
        prefix = (prefix << 8) | (i < m_key.size() ? static_cast<unsigned char>(m_key[i]) : 0u);
    }
    m_items.push_back(Store(prefix, line, tag, order));
}

void RecordCollection::Append(RecordCollection&& other) {
    const uint64_t firstBlock = static_cast<uint64_t>(m_blocks.size()) << 32;
    for (auto& block : other.m_blocks) m_blocks.push_back(std::move(block));
    // Later records go into the appended blocks, so positions keep growing in the order of
    // adding, which the sort relies on.
    if (!other.m_blocks.empty()) m_used = other.m_used;
    m_items.reserve(m_items.size() + other.m_items.size());
    for (Item item : other.m_items) {
        item.Start += firstBlock;
        m_items.push_back(item);
    }
    m_mergedAway.insert(m_mergedAway.end(), std::make_move_iterator(other.m_mergedAway.begin()),
                        std::make_move_iterator(other.m_mergedAway.end()));
    m_droppedInMerges += other.m_droppedInMerges;
    other.m_blocks.clear();
    other.m_items.clear();
    other.m_mergedAway.clear();
    other.m_used = 0;
    other.m_droppedInMerges = 0;
}

size_t RecordCollection::SortAndMerge() {
    // First by the identity key's first eight bytes alone, equal ones by their order and then
    // in the order of adding (their place in the arena, which grows in that order; a merged
    // record is stored before anything added later). A zero byte past a short key's end sorts as its end does, so the
    // whole keys decide among equal prefixes; they are made only there, a group at a time,
    // which keeps them out of the arena.
    ParallelStableSort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        return a.Order != b.Order ? a.Order < b.Order : a.Start < b.Start;
    });

    // Pieces that begin where a prefix begins: every run of one word lies inside one group of
    // equal prefixes.
    const size_t n = m_items.size();
    const size_t pieces = std::clamp<size_t>(n / MinMergePiece, 1, WorkerCount());
    std::vector<size_t> bounds{0};
    for (size_t p = 1; p < pieces; ++p) {
        size_t at = std::max(n * p / pieces, bounds.back());
        while (at > 0 && at < n && m_items[at - 1].Prefix == m_items[at].Prefix) ++at;
        bounds.push_back(at);
    }
    bounds.push_back(n);

    struct Piece {
        std::optional<RecordCollection> Merged;  // the arena of the merged records
        std::vector<size_t> MergedAt;            // their places in m_items
        std::vector<std::string> MergedAway;
        size_t Dropped = 0;
        size_t Merges = 0;
        size_t Kept = 0;
    };
    struct Keyed {
        std::string Identity;
        std::string Sort;
        std::string_view Headword;
        Item Record;
    };
    std::vector<Piece> results(pieces);
    // Each piece puts every group of one prefix in the order of the whole keys (CompareForSort,
    // then the records' order and the order of adding), folds every run of one word into its first record, the
    // earlier record first as loading merges adjacent records, and moves what it keeps to the
    // front of its range.
    ParallelFor(pieces, 1, [&](size_t firstPiece, size_t lastPiece) {
        WorkerRecords buffers;
        std::vector<Keyed> group;
        std::string line;
        for (size_t p = firstPiece; p < lastPiece; ++p) {
            Piece& piece = results[p];
            piece.Merged.emplace(m_slot);
            size_t kept = bounds[p];
            size_t i = bounds[p];
            while (i < bounds[p + 1]) {
                size_t groupEnd = i + 1;
                while (groupEnd < bounds[p + 1] && m_items[groupEnd].Prefix == m_items[i].Prefix) {
                    ++groupEnd;
                }
                if (groupEnd - i == 1) {
                    m_items[kept++] = m_items[i++];
                    continue;
                }
                group.resize(groupEnd - i);
                for (size_t k = 0; k < group.size(); ++k) {
                    Keyed& keyed = group[k];
                    keyed.Record = m_items[i + k];
                    const std::string_view recordLine = LineOf(keyed.Record);
                    keyed.Headword = HeadwordOf(recordLine);
                    KeysOfLine(m_slot, recordLine, keyed.Headword, keyed.Identity, keyed.Sort);
                }
                std::sort(group.begin(), group.end(), [](const Keyed& a, const Keyed& b) {
                    const int order = CompareForSort(a.Identity, a.Sort, a.Headword, b.Identity,
                                                     b.Sort, b.Headword);
                    if (order != 0) return order < 0;
                    if (a.Record.Order != b.Record.Order) return a.Record.Order < b.Record.Order;
                    return a.Record.Start < b.Record.Start;
                });
                size_t r = 0;
                while (r < group.size()) {
                    size_t runEnd = r + 1;
                    while (runEnd < group.size() &&
                           SameWord(group[r].Identity, group[r].Headword, group[runEnd].Identity,
                                    group[runEnd].Headword)) {
                        ++runEnd;
                    }
                    Item first = group[r].Record;
                    if (runEnd - r > 1) {
                        line.assign(LineOf(first));
                        for (size_t k = r + 1; k < runEnd; ++k) {
                            RecordMerge merge =
                                MergeRecords(m_slot, line, LineOf(group[k].Record));
                            if (merge.valuesDiffer) {
                                piece.MergedAway.push_back(std::string(MergedLineMark) + line);
                            }
                            if (!merge.holdsBoth) ++piece.Dropped;
                            line = std::move(merge.line);
                        }
                        first = piece.Merged->Store(first.Prefix, line, first.Tag, first.Order);
                        piece.MergedAt.push_back(kept);
                        piece.Merges += runEnd - r - 1;
                    }
                    m_items[kept++] = first;
                    r = runEnd;
                }
                i = groupEnd;
            }
            piece.Kept = kept - bounds[p];
        }
    });
    size_t merged = 0;
    size_t kept = 0;
    for (size_t p = 0; p < pieces; ++p) {
        Piece& piece = results[p];
        const uint64_t firstBlock = static_cast<uint64_t>(m_blocks.size()) << 32;
        for (const size_t at : piece.MergedAt) m_items[at].Start += firstBlock;
        for (auto& block : piece.Merged->m_blocks) m_blocks.push_back(std::move(block));
        if (!piece.Merged->m_blocks.empty()) m_used = piece.Merged->m_used;
        std::move(m_items.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
                  m_items.begin() + static_cast<std::ptrdiff_t>(bounds[p] + piece.Kept),
                  m_items.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += piece.Kept;
        m_mergedAway.insert(m_mergedAway.end(), std::make_move_iterator(piece.MergedAway.begin()),
                            std::make_move_iterator(piece.MergedAway.end()));
        m_droppedInMerges += piece.Dropped;
        merged += piece.Merges;
    }
    m_items.resize(kept);
    return merged;
}

std::vector<std::string> RecordCollection::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_items.size());
    ForEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace kalm
