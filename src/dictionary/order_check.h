// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The step that closes every load: check the order, sort when needed, write the data file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/same_word.h"

namespace kalm {

// Whether the entry line `lineA` stands after `lineB` in the order the check keeps
// (CompareEntryKeys), given both lines' identity keys: by identity key, and where those agree
// by the sort keys of their headwords (computed only then, which is rare). The sort keeps the
// finer order of CompareForSort, so a file it put in order is in order for the next load.
bool EntryAfter(int slot, std::string_view lineA, std::string_view identityA,
                std::string_view lineB, std::string_view identityB);

void CheckOrder(int slot);

// CheckOrder by a loader that saw no entry stand after the one after it (`inOrder`): the
// entries are then in order without a further look. True when the data file now holds what
// WriteDataFile writes.
bool CheckOrder(int slot, bool inOrder);

void SortEntries(int slot);
// True when the data file now holds what it writes: rewritten, or found to hold it already.
bool WriteDataFile(int slot);
void SaveRecords();
void RestoreRecords();

}  // namespace kalm
