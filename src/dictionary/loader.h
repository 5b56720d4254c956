#pragma once
// Loading one language slot's data file into the store: comments and the alternative index
// set aside, repeated lines skipped, records of LangA without a word for LangB left out,
// adjacent duplicates merged, disorder noted and logged, then CheckOrder.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dictionary/load_ahead.h"

namespace kalm {

// The count announced by the "#R:" header of the slot's data file (0 when none); creates a
// missing file empty. Throws InOutError / ConvertError.
int32_t ReadRecordCount(int slot);

// Loads DataFileName[slot]. Throws InOutError / ConvertError with the file name and line
// number in the message; the data file is not rewritten after a failed load. With `ahead`
// (started for the same slot), uses what it prepared.
void LoadDictionary(int slot, LoadAhead* ahead = nullptr);

// Begins the comment line that keeps an earlier record whose single value a merge replaced.
inline constexpr std::string_view MergedLineMark = "#merged: ";

// Two adjacent records of one word brought together.
struct RecordMerge {
    std::string line;           // the canonical line of the merged record
    bool holdsBoth = true;      // it holds every word and category code of both records
    bool valuesDiffer = false;  // a single value (variant, auxiliary verb, past forms, level)
                                // differed; the later one stands
};

// Merges two adjacent records of `slot` with equal keys as loading merges them: the later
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
