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

RecordCollection::Item RecordCollection::Store(std::string_view key, std::string_view sortKey,
                                               std::string_view line, uint32_t tag) {
    const size_t size = key.size() + sortKey.size() + line.size();
    if (m_blocks.empty() || m_used + size > BlockSize) {
        // A record larger than a block gets a block of its own size.
        m_blocks.emplace_back(new char[std::max(BlockSize, size)]);
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, key.data(), key.size());
    std::memcpy(at + key.size(), sortKey.data(), sortKey.size());
    std::memcpy(at + key.size() + sortKey.size(), line.data(), line.size());
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
        prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    const Item item{prefix,
                    (static_cast<uint64_t>(m_blocks.size() - 1) << 32) | m_used,
                    static_cast<uint32_t>(key.size()),
                    static_cast<uint32_t>(sortKey.size()),
                    static_cast<uint32_t>(line.size()),
                    tag};
    m_used += size;
    return item;
}

std::string_view RecordCollection::KeyOf(const Item& item) const {
    const char* block = m_blocks[item.Start >> 32].get();
    return {block + (item.Start & 0xFFFFFFFFu), item.KeyLength};
}

std::string_view RecordCollection::SortKeyOf(const Item& item) const {
    const char* block = m_blocks[item.Start >> 32].get();
    return {block + (item.Start & 0xFFFFFFFFu) + item.KeyLength, item.SortKeyLength};
}

std::string_view RecordCollection::LineOf(const Item& item) const {
    const char* block = m_blocks[item.Start >> 32].get();
    return {block + (item.Start & 0xFFFFFFFFu) + item.KeyLength + item.SortKeyLength,
            item.LineLength};
}

void RecordCollection::Add(std::string_view line, uint32_t tag) {
    KeysOfLine(m_slot, line, HeadwordOf(line), m_key, m_sortKey);
    m_items.push_back(Store(m_key, m_sortKey, line, tag));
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

bool RecordCollection::Less(const Item& a, const Item& b) const {
    // A zero byte past a short key's end sorts as its end does: the prefixes then tie and the
    // whole keys decide.
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    const std::string_view keyA = KeyOf(a);
    const std::string_view keyB = KeyOf(b);
    if (keyA != keyB) return keyA < keyB;  // the headwords are looked at only when needed
    const int order = CompareForSort(keyA, SortKeyOf(a), HeadwordOf(LineOf(a)), keyB, SortKeyOf(b),
                                     HeadwordOf(LineOf(b)));
    if (order != 0) return order < 0;
    return a.Start < b.Start;
}

bool RecordCollection::SameWordAt(size_t earlier, size_t later) const {
    const Item& a = m_items[earlier];
    const Item& b = m_items[later];
    return SameWord(KeyOf(a), HeadwordOf(LineOf(a)), KeyOf(b), HeadwordOf(LineOf(b)));
}

size_t RecordCollection::SortAndMerge() {
    // Equal keys keep the order of adding by their place in the arena, which grows in that
    // order (a merged record is stored before anything added later): the order is total, so
    // any sort gives the one result.
    ParallelStableSort(m_items.begin(), m_items.end(),
                       [this](const Item& a, const Item& b) { return Less(a, b); });

    // Pieces that begin where a word begins, so that no run of one word is cut.
    const size_t n = m_items.size();
    const size_t pieces = std::clamp<size_t>(n / MinMergePiece, 1, WorkerCount());
    std::vector<size_t> bounds{0};
    for (size_t p = 1; p < pieces; ++p) {
        size_t at = std::max(n * p / pieces, bounds.back());
        while (at > 0 && at < n && SameWordAt(at - 1, at)) ++at;
        bounds.push_back(at);
    }
    bounds.push_back(n);

    struct Piece {
        std::optional<RecordCollection> Merged;  // the arena of the merged records
        std::vector<size_t> MergedAt;            // their places among the piece's kept items
        std::vector<std::string> MergedAway;
        size_t Dropped = 0;
        size_t Merges = 0;
        size_t Kept = 0;
    };
    std::vector<Piece> results(pieces);
    // Each piece folds every run of one word into its first record, the earlier record first
    // as loading merges adjacent records, and moves what it keeps to the front of its range.
    ParallelFor(pieces, 1, [&](size_t firstPiece, size_t lastPiece) {
        WorkerRecords buffers;
        std::string line;
        std::string key;
        std::string sortKey;
        for (size_t p = firstPiece; p < lastPiece; ++p) {
            Piece& piece = results[p];
            piece.Merged.emplace(m_slot);
            size_t kept = bounds[p];
            size_t i = bounds[p];
            while (i < bounds[p + 1]) {
                size_t runEnd = i + 1;
                while (runEnd < bounds[p + 1] && SameWordAt(i, runEnd)) ++runEnd;
                Item first = m_items[i];
                if (runEnd - i > 1) {
                    line.assign(LineOf(first));
                    for (size_t k = i + 1; k < runEnd; ++k) {
                        RecordMerge merge = MergeRecords(m_slot, line, LineOf(m_items[k]));
                        if (merge.valuesDiffer) {
                            piece.MergedAway.push_back(std::string(MergedLineMark) + line);
                        }
                        if (!merge.holdsBoth) ++piece.Dropped;
                        line = std::move(merge.line);
                    }
                    key.assign(KeyOf(first));
                    sortKey.assign(SortKeyOf(first));
                    const uint32_t tag = first.Tag;
                    first = piece.Merged->Store(key, sortKey, line, tag);
                    piece.MergedAt.push_back(kept);
                    piece.Merges += runEnd - i - 1;
                }
                m_items[kept++] = first;
                i = runEnd;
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
