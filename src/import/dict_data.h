// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data file of a dictd dictionary: plain text (".dict") or compressed with gzip or
// dictzip (".dict.dz", which any gzip reader can read from the start).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/dictd_index.h"

namespace kalm {

// The most uncompressed data a dictionary may need: a larger index is refused before
// anything is inflated.
inline constexpr uint64_t MaxDictDataSize = uint64_t{1} << 30;

// The uncompressed bytes the index's entries need: their largest end (offset plus length).
uint64_t DataNeeded(const std::vector<DictdIndexEntry>& entries);

// Throws ImportFileError naming `fileName` when `needed` is more than MaxDictDataSize.
void CheckDictDataNeeded(uint64_t needed, const std::string& fileName);

// The uncompressed bytes of `compressed`, one or more gzip members one after the other, up to
// the first `limit` of them: inflating stops there, so what follows is neither made nor
// checked. Throws ImportFileError naming `fileName` and the byte where the data is corrupt, or
// saying that it ends early.
std::string InflateGzip(std::string_view compressed, const std::string& fileName,
                        size_t limit = SIZE_MAX);

// Reads the first `needed` bytes of a data file (CheckDictDataNeeded first): inflated when it
// begins with the gzip signature, else as they are. Throws InOutError when it cannot be read,
// ImportFileError when it is corrupt or needs too much.
std::string ReadDictData(const std::string& path, uint64_t needed = MaxDictDataSize);

}  // namespace kalm
