// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of a record, the order of records, when two records are one word and the record a
// merge of the two makes: the one rule that loading, its preparation ahead, the order check,
// the sort and the imports share.

#include <span>
#include <string>
#include <string_view>

namespace kalm {

// Both keys of a record line as loading computes them: the identity key, and the sort key of
// its headword `headword` (the whole key, which the identity key cuts at 30 characters).
void KeysOfLine(int slot, std::string_view line, std::string_view headword, std::string& identity,
                std::string& sort);

// The order of entries: by identity key, and where those agree by the whole sort key of the
// headword. Negative, 0 or positive as entry a stands before, with or after entry b. Entries
// whose keys agree are in order either way, whatever their headwords: the order check and the
// loader use it, so a file in this order is never sorted or logged.
int CompareEntryKeys(std::string_view identityA, std::string_view sortA, std::string_view identityB,
                     std::string_view sortB);

// The order a sort makes, within that of CompareEntryKeys: entries whose keys agree go by the
// bytes of their headwords, so that equal spellings stand together and merge (a stable sort
// keeps the file's order among those).
int CompareForSort(std::string_view identityA, std::string_view sortA, std::string_view headwordA,
                   std::string_view identityB, std::string_view sortB, std::string_view headwordB);

// Whether two records are one word, which a merge makes one record: their identity keys agree
// and their headwords are the same bytes (so the headwords' whole sort keys agree as well).
// Headwords that differ in any byte, if only in case, an accent or a hyphen (Turkey and
// turkey, resume and résumé), are two words even though their keys agree.
bool SameWord(std::string_view identityA, std::string_view headwordA, std::string_view identityB,
              std::string_view headwordB);

// Begins the comment line that keeps an earlier record whose single value a merge replaced.
inline constexpr std::string_view MergedLineMark = "#merged: ";

// Two adjacent records of one word brought together.
struct RecordMerge {
    std::string line;           // the canonical line of the merged record
    bool holdsBoth = true;      // it holds every word and category code of both records
    bool valuesDiffer = false;  // a single value (variant, auxiliary verb, past forms, level)
                                // differed; the later one stands
};

// Merges two adjacent records of `slot` of one word (SameWord) as loading merges them: the later
// line's headword and values, a blank later value taking the earlier one, the union of every
// word of both lists. Uses the buffers of `slot` and of the scratch slot. Throws ConvertError.
RecordMerge MergeRecords(int slot, std::string_view earlierLine, std::string_view laterLine);

// The line of MergeRecords, whatever did not fit.
std::string MergeRecordLines(int slot, std::string_view earlierLine, std::string_view laterLine);

// Puts `word` into `group` unless it holds it already (after compacting the group).
void AddTranslation(const std::string& word, std::span<std::string> group);

// Removes repeated words and blank positions; present words keep their order.
void CompactWordList(std::span<std::string> words);

}  // namespace kalm
