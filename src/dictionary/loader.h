// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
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

}  // namespace kalm
