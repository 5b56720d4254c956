#pragma once
// Loading one language slot's data file into the store: comments and the alternative index
// set aside, repeated lines skipped, records of LangA without a word for LangB left out,
// adjacent duplicates merged, disorder noted and logged, then CheckOrder.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kalm {

// The count announced by the "#R:" header of the slot's data file (0 when none); creates a
// missing file empty. Throws InOutError / ConvertError.
int32_t ReadRecordCount(int slot);

// Loads DataFileName[slot]. Throws InOutError / ConvertError with the file name and line
// number in the message; the data file is not rewritten after a failed load.
void LoadDictionary(int slot);

// The canonical line of two adjacent records of `slot` with equal identity keys, merged as
// loading merges them: the later line's headword and texts, the union of both lists. Uses the
// buffers of `slot` and of the scratch slot. Throws ConvertError.
std::string MergeRecordLines(int slot, std::string_view earlierLine, std::string_view laterLine);

// Puts `word` into `group` unless it holds it already (after compacting the group).
void AddTranslation(const std::string& word, std::span<std::string> group);

// Removes repeated words and blank positions; present words keep their order.
void CompactWordList(std::span<std::string> words);

}  // namespace kalm
