// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order the sort of a slot's entries makes: by identity key, equal keys by the sort key
// of the headword and then its bytes (CompareForSort), entries that agree in all of these in
// the order they came. Pure functions of the entries and the slot's key set-up.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dictionary/entry_table.h"

namespace kalm {

// The sorted order as a permutation: entry k of the sorted table is entries[from[k]]. Each
// key is made on one of several threads and kept only as its first twelve bytes beside the
// entry's number; only entries whose first twelve bytes agree have their whole keys made,
// one run of them at a time, so that no table of every key is held. `pieces` (0: one a
// core) is how many runs are sorted apart and merged. Throws the ConvertError of the first
// entry whose key cannot be made.
std::vector<uint32_t> EntrySortOrder(int slot, const EntryTable& entries, size_t pieces = 0);

// The same order found by one plain stable sort with every key made first, on one thread.
std::vector<uint32_t> EntrySortOrderInTurn(int slot, const EntryTable& entries);

}  // namespace kalm
