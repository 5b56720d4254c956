// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's view settings and whether an interface language is stored, through the
// settings table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program/identity.h"

namespace kalm {
namespace {

class ViewSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("kalm_view_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ResetApp();
        // The identity comes first, since ReadLanguageSettings and the file name used by
        // SettingsText depend on it.
        DeriveIdentityFromPath((m_dir / "kalmviewennl").string(), App());
        ReadLanguageSettings();
    }
    void TearDown() override {
        std::filesystem::remove_all(m_dir);
        ResetApp();
    }
    std::string SettingsText() const {
        std::ifstream file(App().IniFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path m_dir;
};

TEST_F(ViewSettingsTest, ZoomAndGrammarInTheApplicationSection) {
    // With no file yet, zoom reads as 0 and grammar as off.
    EXPECT_EQ(ReadZoomSetting(), 0);
    EXPECT_FALSE(ReadShowGrammarSetting());
    EXPECT_FALSE(LanguageSettingStored());
    WriteZoomSetting(125);
    WriteShowGrammarSetting(true);
    EXPECT_EQ(ReadZoomSetting(), 125);
    EXPECT_TRUE(ReadShowGrammarSetting());
    // The exact text shows that the keys stand in order of writing, that true is stored as 1, and
    // that no language key slips in.
    EXPECT_EQ(SettingsText(), "[Kalmviewennl]\r\nZoom=125\r\nShowGrammar=1\r\n");
    WriteShowGrammarSetting(false);
    EXPECT_FALSE(ReadShowGrammarSetting());
    EXPECT_FALSE(LanguageSettingStored());
    // Stores the defaults in effect. Even these count as stored, whereas zoom and grammar entries
    // do not.
    WriteLanguageSettings();
    EXPECT_TRUE(LanguageSettingStored());
}

// The look-up of selected text: off by default, "0" or "1" in the program's own section, and
// any other number (a hand-edited file) reads as on.
TEST_F(ViewSettingsTest, LookupSelectionInTheApplicationSection) {
    EXPECT_FALSE(ReadLookupSelectionSetting());
    WriteLookupSelectionSetting(true);
    EXPECT_TRUE(ReadLookupSelectionSetting());
    EXPECT_EQ(SettingsText(), "[Kalmviewennl]\r\nLookupSelection=1\r\n");
    WriteLookupSelectionSetting(false);
    EXPECT_FALSE(ReadLookupSelectionSetting());
    EXPECT_EQ(SettingsText(), "[Kalmviewennl]\r\nLookupSelection=0\r\n");
    WriteSetting(Setting::LookupSelection, "2");
    EXPECT_TRUE(ReadLookupSelectionSetting());
    WriteSetting(Setting::LookupSelection, "on");
    EXPECT_FALSE(ReadLookupSelectionSetting());
}

}  // namespace
}  // namespace kalm
