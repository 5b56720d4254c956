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

namespace kalm {

struct PreparedLines;

// The reading of a slot's data file whole and the pure part of loading it (every record
// line's glance, and its keys compared with those of the record kept before it), done on
// threads of their own: ahead, while another slot loads, and on several cores. It changes
// nothing in the store, on disk or on the splash. LoadDictionary takes its results only for
// the very file version it finds itself and settles everything the preparation left open
// in the order of the lines, so a load with it is a load without it, only sooner.
class LoadAhead {
public:
    // Starts on DataFileName[slot] as it is set now.
    explicit LoadAhead(int slot);
    // Stops the threads early when the results were not taken.
    ~LoadAhead();
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // Waits until every line is prepared.
    void Wait();

private:
    friend void LoadDictionary(int slot, LoadAhead* ahead);
    // Waits until the file is read; the preparation, or nothing when it could not be read.
    std::unique_ptr<PreparedLines> Take();

    std::unique_ptr<PreparedLines> m_prepared;
};

// How loads prepare their files; tests compare a load with preparation to one without and
// cut small files into many stretches.
struct PreparationSettings {
    bool enabled = true;                // else every file is read and taken line by line
    size_t rangeBytes = size_t{1} << 21;  // the stretches prepared one by one
};
PreparationSettings& PreparationAhead();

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
