// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the eight language configuration files Kalmoria.C01..C08 into the text tables
// and the per-slot font settings.

#include <cstdint>
#include <string>
#include <string_view>

namespace kalm {

// Reads the files of slots 1..8 in `appDir` (which ends with "/") once per process; a second
// call does nothing. Throws InOutError / ConvertError; what was read before stays.
// `groupCount` is the caller's count of translation groups per record (the store keeps it):
// it counts the slots as they are read and ends at 8, also when the load fails.
void LoadLanguageConfig(const std::string& appDir, uint8_t& groupCount);

// Reads one configuration file's lines into column `slot` (one step of LoadLanguageConfig).
void ApplyLanguageConfigLines(int slot, const std::string& fileName);

}  // namespace kalm
