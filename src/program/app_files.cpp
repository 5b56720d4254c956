// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/app_files.h"

namespace kalm {

// Joins appDir and the file name with no separator between them, here and in the functions below,
// so appDir must end in a slash: "/data/" with slot 3 gives "/data/Kalmoria.D03". The zero is a
// fixed character and not padding, so slot 12 gives "D012".
std::string DataFilePath(const std::string& appDir, int slot) {
    return appDir + "Kalmoria.D0" + std::to_string(slot);
}

std::string ConfigFilePath(const std::string& appDir, int slot) {
    return appDir + "Kalmoria.C0" + std::to_string(slot);
}

std::string SettingsFilePath(const std::string& appDir, const std::string& settingsIdentity) {
    return appDir + settingsIdentity + ".INI";
}

std::string StudyFilePath(const std::string& appDir, const std::string& settingsIdentity) {
    return appDir + settingsIdentity + ".STUDY";
}

std::string HistoryFilePath(const std::string& appDir, const std::string& settingsIdentity) {
    return appDir + settingsIdentity + ".HISTORY";
}

std::string ReviewFilePath(const std::string& appDir, const std::string& settingsIdentity) {
    return appDir + settingsIdentity + ".REVIEW";
}

// Built on SettingsFilePath so that the lock keeps following the settings file's name: "/data/"
// and "List" give "/data/List.INI.lock".
std::string SettingsLockPath(const std::string& appDir, const std::string& settingsIdentity) {
    // The lock the settings file's own writes take (platform/profile.cpp).
    return SettingsFilePath(appDir, settingsIdentity) + ".lock";
}

std::string EventLogPath(const std::string& appDir) { return appDir + "Kalmoria.EVT"; }

std::string SortLogPath(const std::string& appDir) { return appDir + "Kalmoria.SRT"; }

std::string FolderLockPath(const std::string& appDir) { return appDir + "Kalmoria.lock"; }

}  // namespace kalm
