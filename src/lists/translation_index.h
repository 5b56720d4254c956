#pragma once
// The reverse lookup: which rows of language A's list have a translation into language B
// that a typed word starts, or that a wildcard pattern matches, compared by language B's
// SortKey. The index holds each distinct key once, in key order, with the entries that
// carry it, so that a prefix is found by halving and a pattern scans each key once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/word_list.h"
#include "search/wildcard.h"

namespace kalm {

class TranslationIndex {
public:
    TranslationIndex() = default;

    int LangA() const { return m_langA; }
    int LangB() const { return m_langB; }
    // The translations held, one per word shown under a row (the same word twice counts twice).
    size_t TranslationCount() const { return m_entries.size(); }
    size_t KeyCount() const { return m_keyStarts.empty() ? 0 : m_keyStarts.size() - 1; }
    // The bytes the index takes, for the benchmarks.
    size_t Bytes() const;

    // The row entries (counted from 1, ascending: list order, each once) with a translation
    // whose key starts with `prefixKey` (with `whole`: is `prefixKey`) and that every one of
    // `keyPatterns` (made from KeyPattern) matches whole.
    std::vector<int32_t> Find(std::string_view prefixKey, bool whole,
                              const std::vector<const WildcardPattern*>& keyPatterns,
                              const std::vector<std::string>& patternPrefixes) const;

private:
    friend TranslationIndex BuildTranslationIndex(int, int, const std::atomic<bool>*);
    std::string_view Key(size_t k) const {
        return std::string_view(m_keyBytes)
            .substr(m_keyStarts[k], m_keyStarts[k + 1] - m_keyStarts[k]);
    }
    // The range of keys that start with `prefix`.
    std::pair<size_t, size_t> PrefixRange(std::string_view prefix) const;

    int m_langA = 0;
    int m_langB = 0;
    std::string m_keyBytes;              // the distinct keys, in order, back to back
    std::vector<uint32_t> m_keyStarts;   // key k is [m_keyStarts[k], m_keyStarts[k + 1])
    std::vector<uint32_t> m_firstEntry;  // key k's entries are [m_firstEntry[k], [k + 1])
    std::vector<int32_t> m_entries;      // row entries, counted from 1
    int32_t m_lastEntry = 0;             // the highest entry number of language A
};

// The index of the translations into `langB` of the rows of `langA`'s unfiltered list, each
// translation filed under the row that shows it. Reads only EntryLines[langA], the store's
// group count and the language configuration, so it may run on a worker thread while the
// window reads the store; gives an empty index as soon as `cancel` is set.
TranslationIndex BuildTranslationIndex(int langA, int langB,
                                       const std::atomic<bool>* cancel = nullptr);

// Whether a typed word is a pattern (holds "*", "?" or "[") rather than a prefix.
bool IsWildcardPattern(std::string_view text);

// `pattern` with its characters folded as SortKey of `slot` folds a word's (case, accents,
// punctuation), the wildcards and sets kept, so that it can be matched against keys.
std::string KeyPattern(int slot, std::string_view pattern);

// What the word box and the search dialog ask of the index, as 8-bit text in language B's
// code page.
struct TranslationQuery {
    std::string Word;     // a prefix of the key, or with wildcards a pattern of the whole key
    std::string Pattern;  // the search dialog's pattern of the whole key; blank for none
    bool Whole = false;   // the word must be the whole key (the command line's look-up)
};

// The entries the query finds in `index`.
std::vector<int32_t> FindInTranslations(const TranslationIndex& index,
                                        const TranslationQuery& query);

// The rows of language A's list that show `entries` (from FindInTranslations).
WordListRows RowsOfEntries(int langA, const std::vector<int32_t>& entries);

}  // namespace kalm
