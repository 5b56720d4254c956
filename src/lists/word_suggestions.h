// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Headwords offered when no headword starts with the typed word: those whose SortKey lies
// within an optimal-string-alignment distance of the typed word's key (edits, and swaps of
// two neighbouring bytes, each counting 1), nearest first and then in list order.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/mapped_bytes.h"
#include "lists/word_list.h"

namespace kalm {

inline constexpr size_t MaxSuggestions = 8;
inline constexpr int SuggestionDistance = 2;
// Rows of a SuggestionIndex whose keys are held from one whole key on.
inline constexpr size_t SuggestionBlockRows = 1 << 12;

// The optimal-string-alignment distance of `a` and `b` (insertions, deletions, substitutions
// and transpositions of neighbours, no substring edited twice), or limit + 1 once it is
// above `limit`.
int OsaDistance(std::string_view a, std::string_view b, int limit);

struct Suggestion {
    int32_t Row = 0;       // the row of the list
    std::string Headword;  // as stored, in the code page of the list's slot
    int Distance = 0;

    bool operator==(const Suggestion&) const = default;
};

// The keys of a list's rows, copied out of the store, and the entries the rows show, so
// that a search may run on another thread while the list is rebuilt. The store itself must
// not change while one runs: a search reads the headwords it offers from it. Each key is held
// as the bytes it does not share with the key of the row before, which in a sorted list is
// less than half of them.
class SuggestionIndex {
public:
    SuggestionIndex() = default;
    // Reads the keys of the rows `rowMap` (as WordListRows::RowMap) of `slot`, in pieces on
    // up to `threads` threads (0: as many as ParallelFor takes). Holds no rows once `cancel`
    // is set.
    SuggestionIndex(int slot, const std::vector<int32_t>& rowMap, size_t threads = 0,
                    const std::atomic<bool>* cancel = nullptr);

    int Slot() const { return m_slot; }
    size_t size() const { return m_rows; }
    // The bytes the index takes, for the benchmarks.
    size_t Bytes() const { return m_records.size() + m_blockStarts.size() * sizeof(size_t); }

private:
    friend std::vector<Suggestion> SuggestionsFor(const SuggestionIndex& index,
                                                  std::string_view key);

    int m_slot = 0;
    size_t m_rows = 0;
    // One record per row, in blocks of SuggestionBlockRows rows: the bytes the key shares
    // with the key of the row before (none at a block's start), the length of the rest and
    // the step from the entry of the row before (as varints), then the rest of the key.
    MappedBytes m_records;
    std::vector<size_t> m_blockStarts;  // where each block begins, and the end
};

// Up to MaxSuggestions distinct headwords whose key is within SuggestionDistance of `key`:
// nearest first, then in row order; a headword that stands in several rows is offered at
// its first. Nothing for an empty key. Searches pieces of the index on several threads.
std::vector<Suggestion> SuggestionsFor(const SuggestionIndex& index, std::string_view key);

// Whether the key of some row of `rows` starts with `startKey`: the start-word jump then
// lands on a word beginning with what was typed.
bool HasPrefixRow(const WordListRows& rows, std::string_view startKey);

// The suggestions for the typed `word` (in the code page of `slot`, the list's slot): none
// while some row's key starts with the word's key.
std::vector<Suggestion> SuggestionsForWord(const WordListRows& rows, int slot,
                                           std::string_view word);

// SuggestionsForWord for a UTF-8 `word`, turned into the code page of `slot` first: each
// headword decoded to UTF-8 and ended by "\n". Empty when nothing is offered.
std::string SuggestedText(const WordListRows& rows, int slot, std::string_view word);

// The letters of a search pattern, its wildcard characters left out: what the headwords
// offered for a pattern that lists no word are compared with.
std::string WordOfPattern(std::string_view pattern);

// A search pattern that matches `headword` alone (letter case aside): the wildcard
// characters in it are turned into sets or, for "[", which no set can hold, into "?".
std::string PatternOfHeadword(std::string_view headword);

}  // namespace kalm
