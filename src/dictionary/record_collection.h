// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many record lines of one language slot held compactly, put in the order a sort makes and
// merged where they are one word (SameWord), as loading would merge them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

class RecordCollection {
public:
    explicit RecordCollection(int slot) : m_slot(slot) {}

    int Slot() const { return m_slot; }

    // Adds a record line with a number of the caller's (where it came from). Among records
    // of one spelling the sort keeps the order of `order`, then the order of adding, so that
    // records added out of their order can name it. Throws ConvertError when its category
    // field holds no integer.
    void Add(std::string_view line, uint32_t tag = 0, uint32_t order = 0);

    // Makes room for `records` in all without moving them again.
    void Reserve(size_t records) { m_items.reserve(records); }

    size_t Count() const { return m_items.size(); }

    // Moves every record of `other`, a collection of the same slot, after those held, as
    // though each had been added here in its order; `other` is left empty. Collections filled
    // side by side become one this way without copying a line.
    void Append(RecordCollection&& other);

    // Sorts as the sort of a load does (CompareForSort: identity key, the headword's whole sort
    // key, the headword's bytes; records of one spelling keep their order, as Add says), and
    // merges each run of records of one word into one, the earlier record first as
    // loading merges adjacent records; the merged record keeps the first one's tag. Gives
    // the number of records that went into an earlier one. Where a single value of the two
    // differed (the later one stands), the earlier line is kept for MergedAwayLines; where the
    // merged record could not hold every word of both (20 to a list), keeping the first ones,
    // the merge is counted in DroppedInMerges.
    // Sorting and merging use several threads; each merges whole runs of one word in buffers
    // of its own (WorkerRecords), so the store's record buffers are left as they were.
    size_t SortAndMerge();

    // The "#merged: " comment lines of the earlier records whose values a merge replaced.
    const std::vector<std::string>& MergedAwayLines() const { return m_mergedAway; }
    size_t DroppedInMerges() const { return m_droppedInMerges; }

    // Calls `take` with every line in order.
    template <typename Take>
    void ForEachLine(Take&& take) const {
        for (const Item& item : m_items) take(LineOf(item));
    }

    // Calls `take` with every line and its tag in order.
    template <typename Take>
    void ForEachRecord(Take&& take) const {
        for (const Item& item : m_items) take(LineOf(item), item.Tag);
    }

    std::vector<std::string> Lines() const;

private:
    struct Item {
        uint64_t Prefix;  // the identity key's first eight bytes, most significant first
        uint64_t Start;   // position of the line in the arena: block << 32 | offset
        uint32_t LineLength;
        uint32_t Tag;
        uint32_t Order;
    };

    std::string_view LineOf(const Item& item) const;
    Item Store(uint64_t prefix, std::string_view line, uint32_t tag, uint32_t order);

    int m_slot;
    // Fixed blocks rather than one growing string, so that growing never copies what is held.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;  // bytes used in the last block
    std::vector<Item> m_items;
    std::vector<std::string> m_mergedAway;
    size_t m_droppedInMerges = 0;
    std::string m_key;
    std::string m_sortKey;
};

}  // namespace kalm
