// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event log and the sort log, where the first pair of records out of order is noted.

#include <string>
#include <string_view>

namespace kalm {

inline constexpr char LogFieldSeparator = '~';

// Sets the folder of both logs (AppDir); set by start-up before loading.
void SetLogDirectory(const std::string& appDir);

void WriteEventLogLine(int slot, int entry, std::string_view recordLine, std::string_view mark);
void WriteSortLogLine(int slot, int entry, std::string_view recordLine, std::string_view mark);

// The stamps, pure: from the date and time texts of the user's formats.
std::string EventLogStamp(std::string_view dateText, std::string_view timeText);
std::string SortLogStamp(std::string_view dateText, std::string_view timeText);

// Closes the event log (program end; tests).
void CloseEventLog();

}  // namespace kalm
