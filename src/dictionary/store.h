// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionary store: per language slot the record lines read from its data file, the
// alternative-index lines, the flags of a load, and one decoded-record buffer per slot.
//
// Conventions of the whole core: language slots index arrays directly (program/slots.h);
// entry numbers start at 1 (entry n is EntryLines[s][n - 1]);
// positions inside a list (categories, synonyms, translations of one group) start at 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/entry_sort.h"
#include "dictionary/entry_table.h"
#include "ordering/record_layout.h"
#include "platform/ascii.h"
#include "platform/file_version.h"
#include "program/slots.h"

namespace kalm {

inline constexpr int MaxEntries = 16000;  // the original design's table size; ours grow past it
inline constexpr int MaxSynonyms = 20;
inline constexpr int MaxAntonyms = 20;
inline constexpr int MaxTranslations = 20;
inline constexpr int MaxFields = 20;

// A fixed list of N word positions that knows how far it may be filled, so that clearing it
// empties only those positions (most records fill few of the 200 a record has). Every way
// to write a position (a non-const element, iterator, data pointer or span) counts it as
// possibly filled; read-only access counts nothing. No writer can leave a word that a clear
// misses. Positions from the count on are always empty.
template <size_t N>
class WordSlots {
public:
    using value_type = std::string;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::string&;
    using const_reference = const std::string&;
    using iterator = std::string*;
    using const_iterator = const std::string*;

    static constexpr size_t size() { return N; }

    const std::string& operator[](size_t k) const { return m_words[k]; }
    std::string& operator[](size_t k) {
        if (k >= m_used) m_used = static_cast<uint8_t>(k + 1);
        return m_words[k];
    }
    const std::string* data() const { return m_words.data(); }
    std::string* data() {
        m_used = N;
        return m_words.data();
    }
    const std::string* begin() const { return m_words.data(); }
    const std::string* end() const { return m_words.data() + N; }
    std::string* begin() { return data(); }
    std::string* end() { return data() + N; }

    // Empties every position; costs what the filled ones cost.
    void Clear() {
        for (size_t k = 0; k < m_used; ++k) m_words[k].clear();
        m_used = 0;
    }

    bool operator==(const WordSlots& other) const { return m_words == other.m_words; }

private:
    std::array<std::string, N> m_words;
    uint8_t m_used = 0;
};

using WordList = WordSlots<MaxTranslations>;

// The decoded members of a record, without its line (also the element of SavedRecords).
struct RecordFields {
    std::string Headword;
    std::string Variant;
    uint8_t Marked = 0;
    int8_t WordType = 0;
    std::array<int8_t, MaxCategories> Categories{};
    int8_t Gender = 0;
    int8_t AuxVerb = 0;
    std::string PastTense;
    std::string PastParticiple;
    int8_t Level = 0;
    WordSlots<MaxSynonyms> Synonyms;
    WordSlots<MaxAntonyms> Antonyms;
    // Translations[g] holds the words in language slot g (1..8); index 0 is unused.
    std::array<WordList, LanguageCount + 1> Translations;
};

// One decoded-record buffer: the line and its members.
struct WordRecordBuffer : RecordFields {
    std::string RecordLine;
};

// What the word list reads of each entry of a slot without decoding it, in entry order. Built
// from EntryLines when the list first needs it; whatever replaces or reorders EntryLines
// clears it or brings it along.
struct EntryDigest {
    std::vector<uint8_t> TranslatedGroups;  // PresentFirstTranslations of each line
    // HeadwordHash of each headword: a list of all rows compares headwords by it and reads
    // the lines only where two agree.
    std::vector<uint32_t> HeadwordHashes;
    // Whether each entry has the headword of the entry before it, so that a list of all rows
    // reads no line for the repeated headwords of a run. Known with the key order.
    std::vector<uint8_t> SameHeadword;
    // The SortKeys of the headwords cut to this length never descend from one entry to the
    // next (SIZE_MAX: the whole keys never do), so any list of the entries in entry order is
    // ordered by them. It may be less than the longest such length. Not known after the
    // entries were reordered: the next pass over them in their new order finds it.
    size_t KeysOrderedUpTo = SIZE_MAX;
    bool KeyOrderKnown = true;

    size_t size() const { return TranslatedGroups.size(); }
};

// The longest cut of `earlier` and `later` that is in ascending order: SIZE_MAX when they
// are, else the length of the bytes they share before the first one where `later` is less.
size_t OrderedCut(std::string_view earlier, std::string_view later);

// A 32-bit hash of a headword (FNV-1a): equal headwords have equal hashes.
inline uint32_t HeadwordHash(std::string_view headword) {
    uint32_t hash = 2166136261u;
    for (const char c : headword) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// Builds an EntryDigest entry by entry, from each entry's headword, the SortKey of the
// headword and the groups its first translations are present in.
class EntryDigestBuilder {
public:
    void Reserve(size_t entries);
    void Append(std::string_view headword, std::string_view headwordKey, uint8_t translatedGroups);
    // The same with the headword's hash, the OrderedCut from the key of the entry before
    // (SIZE_MAX for the first entry) and whether its headword is that of the entry before
    // given; the builder then keeps no keys of its own, so these do not mix with Append.
    void AppendKnown(uint32_t headwordHash, size_t cut, uint8_t translatedGroups,
                     bool sameHeadword);
    // Appends entries [from, to) of `part`, as AppendKnown of each would, given the least
    // of their cuts.
    void AppendPart(const EntryDigest& part, size_t from, size_t to, size_t cut);
    // Replaces the last entry (a merge wrote it anew).
    void ReplaceLastKnown(uint32_t headwordHash, size_t cut, uint8_t translatedGroups,
                          bool sameHeadword);
    EntryDigest Take();

private:
    EntryDigest m_digest;
    std::string m_lastKey;
    std::string m_lastHeadword;
};

struct DictionaryStore {
    std::array<std::string, LanguageCount + 1> DataFileName;
    std::array<EntryTable, LanguageCount + 1> EntryLines;  // EntryCount = size()
    std::array<std::vector<std::string>, LanguageCount + 1> AltIndexLines;
    // The "#ALTINDEX" marker line as read, so a rewrite can keep the alternative index.
    std::array<std::string, LanguageCount + 1> AltIndexMarker;
    std::array<std::vector<std::string>, LanguageCount + 1> CommentLines;  // kept for the rewrite
    std::array<std::vector<std::string>, LanguageCount + 1> LeftOutLines;  // kept for the rewrite
    // A byte 26 ends the text; it and every byte after it go back unchanged after the rewrite.
    std::array<std::string, LanguageCount + 1> AfterEndOfText;
    // The data file as loading opened it: the rewrite replaces only that version.
    std::array<FileVersion, LanguageCount + 1> DataFileVersion;
    std::array<EntryDigest, LanguageCount + 1> EntryDigests;
    // The record lines of a data file sorted while the file before it loaded; only for the
    // load of that slot, whose sort takes them when they are its entries.
    std::array<LinesSortedAhead, LanguageCount + 1> SortedAhead;
    std::array<uint8_t, LanguageCount + 1> Loading{};
    std::array<uint8_t, LanguageCount + 1> OutOfOrder{};
    std::array<WordRecordBuffer, LanguageCount + 1> WordRecord;  // 0 is the scratch slot
    std::array<RecordFields, LanguageCount + 1> SavedRecords;    // 0 unused
    int32_t ProgressMax = 0;
    int32_t ProgressMin = 0;
    // Number of translation groups per record; the configuration loader leaves it at 8.
    uint8_t GroupCount = LanguageCount;

    int32_t EntryCount(int slot) const { return static_cast<int32_t>(EntryLines[slot].size()); }
    int32_t AltIndexCount(int slot) const {
        return static_cast<int32_t>(AltIndexLines[slot].size());
    }
    // The translation groups a record has: GroupCount, at most one per language slot.
    int Groups() const { return GroupCount < LanguageCount ? GroupCount : LanguageCount; }
};

// The process-wide store, kept by the program root.
DictionaryStore& Store();

// Empties the whole store (program start; tests).
void ResetStore();

}  // namespace kalm
