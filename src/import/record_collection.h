#pragma once
// Many record lines of one language slot held compactly, put in identity-key order and merged
// where they describe the same word, as loading would merge them.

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

    // Adds a record line. Throws ConvertError when its category field holds no integer.
    void Add(std::string_view line);

    size_t Count() const { return m_items.size(); }

    // Sorts by identity key, then by the headword's whole sort key (a stable sort: records
    // with equal keys keep the order in which they were added), and merges each run of
    // records whose identity keys and headword keys are both equal into one, the earlier
    // record first as loading merges adjacent records. Records whose identity keys agree only
    // because the key keeps 30 letters of the headword stay apart. Gives the number of
    // records that went into an earlier one.
    size_t SortAndMerge();

    // Calls `take` with every line in order.
    template <typename Take>
    void ForEachLine(Take&& take) const {
        for (const Item& item : m_items) take(LineOf(item));
    }

    std::vector<std::string> Lines() const;

private:
    struct Item {
        uint64_t Prefix;  // the key's first eight bytes, most significant first
        uint64_t Start;  // position of the key in the arena; the line follows it
        uint32_t KeyLength;
        uint32_t LineLength;
    };

    std::string_view KeyOf(const Item& item) const;
    std::string_view LineOf(const Item& item) const;
    Item Store(std::string_view key, std::string_view line);

    int m_slot;
    // Fixed blocks rather than one growing string, so that growing never copies what is held.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;  // bytes used in the last block
    std::vector<Item> m_items;
    std::string m_key;
    std::string m_headwordKey;
};

}  // namespace kalm
