// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order the sort of a slot's entries makes: by identity key, equal keys by the sort key
// of the headword and then its bytes (CompareForSort), entries that agree in all of these in
// the order they came. Pure functions of the entries and the slot's key set-up.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dictionary/entry_table.h"
#include "platform/file_version.h"

namespace kalm {

// The sorted order as a permutation: entry k of the sorted table is entries[from[k]]. Each
// key is made on one of several threads and kept only as its first twelve bytes beside the
// entry's number; only entries whose first twelve bytes agree have their whole keys made,
// one run of them at a time, so that no table of every key is held. `pieces` (0: one a
// core) is how many stretches the work is cut into. Throws the ConvertError of the first
// entry whose key cannot be made.
std::vector<uint32_t> EntrySortOrder(int slot, const EntryTable& entries, size_t pieces = 0);

// The same order found by one plain stable sort with every key made first, on one thread.
std::vector<uint32_t> EntrySortOrderInTurn(int slot, const EntryTable& entries);

// A data file's record lines in the order the sort gives them as entries, found from the text
// read ahead of its load, while another file loads; each line as where it lies in that text.
struct LinesSortedAhead {
    struct Span {
        uint32_t start;
        uint32_t length;
    };
    const char* text = nullptr;  // none found
    size_t size = 0;
    FileVersion version;  // of the file the text was read from
    std::vector<Span> lines;
};

// The record lines of `text` (every line before the alternative index's marker that is no
// comment) in sorted order, read from the file version `version`, when the first of them
// stand out of order; none when they look in order, a key cannot be made, or `stop` is set.
LinesSortedAhead SortLinesAhead(int slot, std::string_view text, const FileVersion& version,
                                const std::atomic<bool>& stop) noexcept;

// EntrySortOrder of `entries`, loaded from the file version `loaded`, taken from `ahead`: only
// when every entry is one of its lines, as it lies in that text. Else none.
std::optional<std::vector<uint32_t>> EntrySortOrderFrom(const LinesSortedAhead& ahead,
                                                        const EntryTable& entries,
                                                        const FileVersion& loaded);

}  // namespace kalm
