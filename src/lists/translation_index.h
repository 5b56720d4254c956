// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reverse lookup: which rows of language A's list have a translation into language B
// that a typed word starts, or that a wildcard pattern matches, compared by language B's
// SortKey. The index holds every translation's key once, with the row that shows it, in
// list order: a look-up reads it front to back, gives the rows in list order without sorting,
// and a build is one pass over the records.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/mapped_bytes.h"
#include "lists/word_list.h"
#include "search/wildcard.h"

namespace kalm {

// A pattern of whole keys (KeyPattern of a search pattern), with the bytes every key it
// matches must start and end with, so that most keys are passed over without the matcher.
class KeyMatcher {
public:
    explicit KeyMatcher(std::string keyPattern);
    bool Matches(std::string_view key) const;

private:
    std::string m_start;
    std::string m_end;
    WildcardPattern m_pattern;
};

class TranslationIndex {
public:
    TranslationIndex() = default;

    int LangA() const { return m_langA; }
    int LangB() const { return m_langB; }
    // The translations held, one per word shown under a row (the same word twice counts twice).
    size_t TranslationCount() const { return m_count; }
    // The bytes the index takes, for the benchmarks.
    size_t Bytes() const { return m_records.size(); }

    // The row entries (counted from 1, ascending: list order, each once) with a translation
    // whose key starts with `prefixKey` (with `whole`: is `prefixKey`) and that every one of
    // `matchers` matches.
    std::vector<int32_t> Find(std::string_view prefixKey, bool whole,
                              const std::vector<const KeyMatcher*>& matchers) const;

private:
    friend TranslationIndex BuildTranslationIndex(int, int, const std::atomic<bool>*);

    int m_langA = 0;
    int m_langB = 0;
    size_t m_count = 0;
    // One record per translation, in list order: how far its row entry lies after the row
    // entry of the translation before (a varint: the translations of one row step by 0, the
    // next row mostly by 1, so one byte where the entry took four), the key's length (1 byte;
    // a key is cut to 255 bytes) and the key.
    MappedBytes m_records;
};

// The index of the translations into `langB` of the rows of `langA`'s unfiltered list, each
// translation filed under the row that shows it. Reads only EntryLines[langA] and the groups
// its digest holds, the store's group count and the language configuration, so it may run on
// a worker thread while the window reads the store; gives an empty index as soon as `cancel`
// is set.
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
