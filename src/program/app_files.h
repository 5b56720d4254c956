// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place that knows the names of the program's files. Every file lies in AppDir.

#include <string>

namespace kalm {

// "<appDir>Kalmoria.D0<slot>"
std::string DataFilePath(const std::string& appDir, int slot);
// "<appDir>Kalmoria.C0<slot>"
std::string ConfigFilePath(const std::string& appDir, int slot);
// "<appDir><settingsIdentity>.INI"
std::string SettingsFilePath(const std::string& appDir, const std::string& settingsIdentity);
// The study list, "<appDir><settingsIdentity>.STUDY"
std::string StudyFilePath(const std::string& appDir, const std::string& settingsIdentity);
// The words shown, "<appDir><settingsIdentity>.HISTORY"
std::string HistoryFilePath(const std::string& appDir, const std::string& settingsIdentity);
// The review file of the study list's cards, "<appDir><settingsIdentity>.REVIEW"
std::string ReviewFilePath(const std::string& appDir, const std::string& settingsIdentity);
// The lock that writers of the settings file, the study list, the history and the review file
// share, "<settings file>.lock"
std::string SettingsLockPath(const std::string& appDir, const std::string& settingsIdentity);
// The event log, "<appDir>Kalmoria.EVT"
std::string EventLogPath(const std::string& appDir);
// The sort log, "<appDir>Kalmoria.SRT"
std::string SortLogPath(const std::string& appDir);
// The lock of the folder's data files that imports and loads share, "<appDir>Kalmoria.lock"
std::string FolderLockPath(const std::string& appDir);

}  // namespace kalm
