// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/record_collection.h"

#include <algorithm>
#include <cstring>

#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"

namespace kalm {

namespace {

constexpr size_t BlockSize = size_t{8} << 20;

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

size_t RecordCollection::SortAndMerge() {
    // Equal keys keep the order of adding by their place in the arena, which grows in that
    // order (a merged record is stored before anything added later), so no stable sort's
    // buffer of half the items is needed.
    std::sort(m_items.begin(), m_items.end(), [this](const Item& a, const Item& b) {
        // A zero byte past a short key's end sorts as its end does: the prefixes then tie
        // and the whole keys decide.
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        const std::string_view keyA = KeyOf(a);
        const std::string_view keyB = KeyOf(b);
        if (keyA != keyB) return keyA < keyB;  // the headwords are looked at only when needed
        const int order = CompareForSort(keyA, SortKeyOf(a), HeadwordOf(LineOf(a)), keyB,
                                         SortKeyOf(b), HeadwordOf(LineOf(b)));
        if (order != 0) return order < 0;
        return a.Start < b.Start;
    });
    size_t merged = 0;
    size_t kept = 0;
    std::string line;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (kept > 0 && SameWord(KeyOf(m_items[kept - 1]), HeadwordOf(LineOf(m_items[kept - 1])),
                                 KeyOf(m_items[i]), HeadwordOf(LineOf(m_items[i])))) {
            RecordMerge merge = MergeRecords(m_slot, LineOf(m_items[kept - 1]), LineOf(m_items[i]));
            if (merge.valuesDiffer) {
                m_mergedAway.push_back(std::string(MergedLineMark) +
                                       std::string(LineOf(m_items[kept - 1])));
            }
            if (!merge.holdsBoth) ++m_droppedInMerges;
            line = std::move(merge.line);
            m_key = KeyOf(m_items[kept - 1]);
            m_sortKey = SortKeyOf(m_items[kept - 1]);
            m_items[kept - 1] = Store(m_key, m_sortKey, line, m_items[kept - 1].Tag);
            ++merged;
            continue;
        }
        m_items[kept++] = m_items[i];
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
