// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/app_files.h"

#include <gtest/gtest.h>

namespace kalm {
namespace {

// Pins the path each helper builds from a folder passed with its closing slash; data and
// configuration numbers are padded to two digits, so 1 gives .D01 and 5 gives .C05.
TEST(AppFiles, EveryFileLiesInTheProgramFolder) {
    const std::string dir = "/opt/kalm/";
    EXPECT_EQ(DataFilePath(dir, 1), "/opt/kalm/Kalmoria.D01");
    EXPECT_EQ(DataFilePath(dir, 8), "/opt/kalm/Kalmoria.D08");
    EXPECT_EQ(ConfigFilePath(dir, 1), "/opt/kalm/Kalmoria.C01");
    EXPECT_EQ(ConfigFilePath(dir, 5), "/opt/kalm/Kalmoria.C05");
    EXPECT_EQ(SettingsFilePath(dir, "Kalmduoennl"), "/opt/kalm/Kalmduoennl.INI");
    // A dot inside the name is not taken for an extension: .INI is added after words.exeennl and
    // replaces nothing.
    EXPECT_EQ(SettingsFilePath(dir, "words.exeennl"), "/opt/kalm/words.exeennl.INI");
    EXPECT_EQ(StudyFilePath(dir, "Kalmduoennl"), "/opt/kalm/Kalmduoennl.STUDY");
    EXPECT_EQ(HistoryFilePath(dir, "Kalmduoennl"), "/opt/kalm/Kalmduoennl.HISTORY");
    EXPECT_EQ(ReviewFilePath(dir, "Kalmduoennl"), "/opt/kalm/Kalmduoennl.REVIEW");
    EXPECT_EQ(SettingsLockPath(dir, "Kalmduoennl"), "/opt/kalm/Kalmduoennl.INI.lock");
    EXPECT_EQ(EventLogPath(dir), "/opt/kalm/Kalmoria.EVT");
    EXPECT_EQ(SortLogPath(dir), "/opt/kalm/Kalmoria.SRT");
}

}  // namespace
}  // namespace kalm
