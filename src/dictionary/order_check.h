#pragma once
// The step that closes every load: check the order, sort when needed, write the data file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// Identity keys of a slot's entries in entry order, packed into one buffer: a loader that
// has computed them hands them over, so the order check and the sort need not compute them
// again.
class EntryKeyTable {
public:
    size_t size() const { return m_start.size() - 1; }
    std::string_view Key(size_t i) const {
        return std::string_view(m_bytes).substr(m_start[i], m_start[i + 1] - m_start[i]);
    }
    void Reserve(size_t keys, size_t bytes);
    void Append(std::string_view key);
    // Replaces the key of the last entry (a merged record's new line).
    void ReplaceLast(std::string_view key);

private:
    std::string m_bytes;
    std::vector<size_t> m_start{0};  // key i is m_bytes[m_start[i], m_start[i + 1])
};

// What a loader that has followed the identity keys of the entries it stored knows of them:
// that each key is greater than the one before it (so the entries are in order), or else
// every entry's key in entry order.
struct KnownEntryKeys {
    bool inOrder = false;
    EntryKeyTable keys;  // used when inOrder is not set; a table of another size is ignored
};

// The order of entries: by identity key, and where those agree by the whole sort key of the
// headword, which the identity key cuts at 30 characters. Negative, 0 or positive as entry a
// stands before, with or after entry b. The loader's order check and the sort both use it,
// so a file the sort put in order is in order for the next load.
int CompareEntryKeys(std::string_view identityA, std::string_view sortA, std::string_view identityB,
                     std::string_view sortB);

void CheckOrder(int slot);

// CheckOrder with what the loader knows of the keys of EntryLines[slot], so that neither the
// check nor the sort computes them again.
void CheckOrder(int slot, const KnownEntryKeys& known);

void SortEntries(int slot);
void WriteDataFile(int slot);
void SaveRecords();
void RestoreRecords();

}  // namespace kalm
