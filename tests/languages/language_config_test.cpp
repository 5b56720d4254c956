// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/language_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "languages/text_tables.h"
#include "platform/errors.h"
#include "program/slots.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// The name gets a closing "/", as in TempDir, because the tests append file names such as
// "Kalmoria.C02" directly to a folder. KALM_TEST_DATA_DIR has to be defined by the build as a
// string.
std::string FixtureDir(const std::string& name) {
    return std::string(KALM_TEST_DATA_DIR) + "/languages/" + name + "/";
}

// Gives a test empty language tables and a group count to pass to the loader. The tables are
// shared by the whole process and a second load does nothing until they are reset, so
// ResetLanguages has to run before the first load of a test. A typical test loads a fixture
// folder, or files it has written to a temporary one, and then reads the result through t.
class LanguageConfigTest : public testing::Test {
protected:
    void SetUp() override {
        ResetLanguages();
        GroupCount = 3;
    }
    void TearDown() override {
        // Without this reset the texts of one test would still be in the shared tables for
        // whatever runs next in the same process.
        ResetLanguages();
        if (!m_tempDir.empty()) fs::remove_all(m_tempDir);
    }

    // A fresh empty folder, ending with "/".
    std::string TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kalm-langs-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs the string's
        // own writable buffer. TearDown removes the one folder held in m_tempDir, so a test should
        // call TempDir at most once.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_tempDir = pattern;
        return pattern + "/";
    }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        // Binary mode keeps the "\r\n" line ends exactly as the test wrote them.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // Bound once, before SetUp runs, and still read after ResetLanguages, so a reset has to clear
    // the tables in place rather than put others in their stead.
    LanguageTables& t = Languages();
    uint8_t GroupCount = 3;  // the count the store would keep

private:
    std::string m_tempDir;
};

TEST_F(LanguageConfigTest, SettingLinesMatchAnyCaseAndLaterOnesOverride) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    EXPECT_EQ(t.FontCharset[1], 0);
    // The blanks at both ends belong to the expected value: a font name is stored untrimmed.
    EXPECT_EQ(t.FontName[1], " Arial Narrow ");
    EXPECT_EQ(t.TransLang[1], 0x1F);
    EXPECT_EQ(t.FontName[2], "Verdana");
    EXPECT_EQ(t.FontCharset[5], 222);
    EXPECT_EQ(t.FontName[5], "MS Sans Serif");
}

TEST_F(LanguageConfigTest, TextLinesAreNumberedByTheirOrdinalPerKindAndFile) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    // Text tables are indexed by row first and slot second, while the font settings have the slot
    // as their single index.
    EXPECT_EQ(t.LanguageNames[1][1], "English");
    EXPECT_EQ(t.LanguageNames[2][1], "Dutch");
    EXPECT_EQ(t.LanguageNames[3][1], "German");
    EXPECT_EQ(t.LanguageNames[1][2], "Engels");
    EXPECT_EQ(t.LanguageNames[2][2], "Nederlands");
    // The key "LD5" is not read: the first LD line of a file is row 1.
    EXPECT_EQ(t.LanguageNames[1][5], "\xE4\xB7\xC2");
    EXPECT_EQ(t.LanguageNames[5][5], "");
    // Ordinals start at 1, so row 0 stays empty.
    EXPECT_EQ(t.WordTypeNames[0][1], "");
    EXPECT_EQ(t.WordTypeNames[1][1], "noun");
    EXPECT_EQ(t.WordTypeNames[2][1], "verb");
    EXPECT_EQ(t.WordTypeNames[7][1], "");
    // These four are each row 1 of their own table: lines of one kind do not advance the count of
    // another.
    EXPECT_EQ(t.StTexts[1][1], "first st text");
    EXPECT_EQ(t.TlTexts[1][1], "first tl text");
    EXPECT_EQ(t.GenderNames[1][1], "masculine");
    EXPECT_EQ(t.AuxVerbNames[1][1], "have");
}

TEST_F(LanguageConfigTest, MessagesSkipEmptyTextsCommentsAndOtherKinds) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    const char* expected[] = {"",
                              "File",
                              "Dictionary, with a comma",
                              "  leading blanks",
                              "a hash inside the key",
                              "Switch to <LANG>"};
    // The empty entry at index 0 of the expected texts lets n serve for both arrays. Skipped lines
    // use up no number, so the five texts stand in rows 1 to 5 without a gap and row 6 is empty.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(t.Messages[n][1], expected[n]) << n;
    EXPECT_EQ(t.Messages[6][1], "");
    EXPECT_EQ(t.MessageCount, 5);
}

// A message that is a single blank still takes its row, unlike an empty one: "derde" stays in row
// 3 of slot 2, and row 2 is then filled from slot 1. Slots 3 to 8 get all five texts of slot 1 in
// the same way, and row 6 stays empty because slot 1 has nothing there.
TEST_F(LanguageConfigTest, BlankOrMissingMessagesFallBackToSlotOne) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    EXPECT_EQ(t.Messages[1][2], "Bestand");
    EXPECT_EQ(t.Messages[2][2], "Dictionary, with a comma");  // was a single blank
    EXPECT_EQ(t.Messages[3][2], "derde");
    EXPECT_EQ(t.Messages[4][2], "a hash inside the key");
    for (int slot : {3, 4, 5, 6, 7, 8}) {
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(t.Messages[n][slot], t.Messages[n][1]) << slot;
        EXPECT_EQ(t.Messages[6][slot], "") << slot;
    }
}

TEST_F(LanguageConfigTest, SlotWithoutFileKeepsDefaultsAndEmptyNames) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    EXPECT_EQ(t.FontName[3], "MS Sans Serif");
    EXPECT_EQ(t.FontCharset[3], 0);
    EXPECT_EQ(t.TransLang[3], 0);
    EXPECT_TRUE(t.TranRecs[3].empty());
    for (int k = 1; k <= LanguageNameRows; ++k) EXPECT_EQ(t.LanguageNames[k][3], "") << k;
    EXPECT_EQ(t.CategoryNames[1][3], "");
    EXPECT_EQ(t.WordTypeNames[1][3], "");
    // Names get no fallback either.
    EXPECT_EQ(t.LanguageNames[3][2], "");
}

TEST_F(LanguageConfigTest, CategoryStarMarksExclusion) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    // One leading star is taken off the name and marks the category as excluded. Row 3 is excluded
    // although no name is left, and row 4 still has a star after the first was removed. The mark
    // belongs to a slot, so the same rows of slot 2 are not excluded.
    struct {
        int row;
        const char* name;
        bool excluded;
    } cases[] = {{1, "animals", false},
                 {2, "grammar words", true},
                 {3, "", true},
                 {4, "*twice", true},
                 {5, "", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.CategoryNames[c.row][1], c.name) << c.row;
        EXPECT_EQ(IsCategoryExcluded(c.row, 1), c.excluded) << c.row;
        EXPECT_FALSE(IsCategoryExcluded(c.row, 2)) << c.row;
    }
}

TEST_F(LanguageConfigTest, TranRecsTakePresentFieldsAndTheirDefaults) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    // The records of a slot are a vector counted from 0, unlike the text tables, so the first TRL
    // line is at index 0. The size is asserted because the lines below would otherwise index past
    // the end.
    ASSERT_EQ(t.TranRecs[1].size(), 3u);
    const TranRec& first = t.TranRecs[1][0];
    EXPECT_EQ(first.Number, 5);
    EXPECT_EQ(first.Text1, "First");
    EXPECT_EQ(first.Value1, 7);
    EXPECT_EQ(first.Text2, "Second");
    EXPECT_EQ(first.Value2, 1);  // field 5 empty
    EXPECT_EQ(first.Text3, "Third");
    // The value keeps its low byte: 300 - 256 = 44.
    EXPECT_EQ(first.Value3, 300 & 0xFF);
    const TranRec& second = t.TranRecs[1][1];
    EXPECT_EQ(second.Number, 2);  // empty first field: the ordinal
    EXPECT_EQ(second.Text1, "Only text");
    EXPECT_EQ(second.Value1, 0);
    EXPECT_EQ(second.Value2, 1);
    // The joined text is empty exactly when both parts are.
    EXPECT_EQ(second.Text2 + second.Text3, "");
    const TranRec& third = t.TranRecs[1][2];
    EXPECT_EQ(third.Number, 3);  // a single blank is blank
    EXPECT_EQ(third.Text1, "");
    EXPECT_EQ(third.Value1, 0);
    EXPECT_EQ(third.Value2, 9);
    EXPECT_TRUE(t.TranRecs[2].empty());
}

// Reading slot 5 stops at Ctrl-Z before it has a message of its own, so row 1 gets slot 1's "File"
// by the fallback. Had the later M line been read, its text would stand here instead.
TEST_F(LanguageConfigTest, CtrlZEndsTheData) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    EXPECT_EQ(t.Messages[1][5], "File");  // the M line after Ctrl-Z was not read
}

// The count goes in as 3, so the test sees that the load overwrites it and does not leave the
// caller's value.
TEST_F(LanguageConfigTest, GroupCountEndsAtEight) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    EXPECT_EQ(GroupCount, LanguageCount);
}

// A missing file is no error for the whole load: the slot keeps its defaults, and the load still
// counts as done. The long loops assert, so a mismatch ends the test at once and does not report
// thousands of rows.
TEST_F(LanguageConfigTest, AllFilesMissingLeavesEverythingEmpty) {
    LoadLanguageConfig(TempDir(), GroupCount);
    EXPECT_EQ(t.MessageCount, 0);
    EXPECT_EQ(GroupCount, LanguageCount);
    EXPECT_TRUE(t.LanguageConfigLoaded);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        EXPECT_EQ(t.FontName[slot], "MS Sans Serif");
        EXPECT_EQ(t.FontCharset[slot], 0);
        for (int n = 1; n <= MessageRows; ++n) ASSERT_EQ(t.Messages[n][slot], "");
        for (int k = 1; k <= LanguageNameRows; ++k) ASSERT_EQ(t.LanguageNames[k][slot], "");
    }
}

TEST_F(LanguageConfigTest, SecondLoadDoesNothingUntilReset) {
    LoadLanguageConfig(FixtureDir("two_slots"), GroupCount);
    LoadLanguageConfig(FixtureDir("good_integers"), GroupCount);
    // The second folder would give 222 here, as the load after the reset shows, so 0 proves that
    // the second call left the tables alone.
    EXPECT_EQ(t.FontCharset[2], 0);
    EXPECT_EQ(t.Messages[1][1], "File");

    ResetLanguages();
    LoadLanguageConfig(FixtureDir("good_integers"), GroupCount);
    EXPECT_EQ(t.FontCharset[2], 222);
    // The second folder brings no message 1, so the empty text shows that the reset cleared the
    // "File" of the first load.
    EXPECT_EQ(t.Messages[1][1], "");
}

TEST_F(LanguageConfigTest, IntegerSettingsAcceptSignsLeadingBlanksAndHex) {
    LoadLanguageConfig(FixtureDir("good_integers"), GroupCount);
    EXPECT_EQ(t.FontCharset[1], 222);
    // The field has to be of a signed type, while the character sets above and below reach 0xEE,
    // which is 238.
    EXPECT_EQ(t.TransLang[1], -5);
    EXPECT_EQ(t.FontCharset[2], 0xDE);
    EXPECT_EQ(t.TransLang[2], 7);
    EXPECT_EQ(t.FontCharset[3], 0xEE);
    EXPECT_EQ(t.TransLang[3], 0x10);
}

// One folder with a bad number and the error it has to raise. The offending text is compared
// exactly, blanks included, and what is the whole message with file name and line. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct BadIntegerCase {
    const char* name;
    const char* folder;
    const char* offending;
    const char* what;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadIntegerCase& c, std::ostream* os) { *os << c.name; }

// The fixture is not parameterized itself, so the parameter interface is added beside it. SetUp
// and TearDown still reset the tables round each case.
class LanguageConfigBadIntegerTest : public LanguageConfigTest,
                                     public testing::WithParamInterface<BadIntegerCase> {};

TEST_P(LanguageConfigBadIntegerTest, ConversionErrorNamesFileAndLine) {
    const BadIntegerCase& c = GetParam();
    try {
        LoadLanguageConfig(FixtureDir(c.folder), GroupCount);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.offendingText(), c.offending);
        // STREQ compares the characters; EQ on two C strings would compare their addresses.
        EXPECT_STREQ(e.what(), c.what);
    }
    // The group count is set even when the load ends in an exception.
    EXPECT_EQ(GroupCount, LanguageCount);
}

// The extension holds the slot, so Kalmoria.C05 is the file of slot 5, and lines count from 1.
// "222 " fails for its trailing blank, although leading blanks are accepted, and an empty number
// is an error for FontChar where a TRL field would take its default.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageConfigBadIntegerTest,
    testing::Values(BadIntegerCase{"FontCharBlankAfterDigits", "bad_fontchar_blank", "222 ",
                                   "'222 ' is not a valid integer value (Kalmoria.C05, line 3)"},
                    BadIntegerCase{"FontCharEmpty", "bad_fontchar_empty", "",
                                   "'' is not a valid integer value (Kalmoria.C02, line 1)"},
                    BadIntegerCase{"TransLangDecimalPoint", "bad_translang", "1.5",
                                   "'1.5' is not a valid integer value (Kalmoria.C03, line 2)"},
                    BadIntegerCase{"TranRecValueWithLetter", "bad_trl_value", "7x",
                                   "'7x' is not a valid integer value (Kalmoria.C01, line 1)"}),
    [](const testing::TestParamInfo<BadIntegerCase>& info) {
        return std::string(info.param.name);
    });

// Slots are read in ascending order and nothing is rolled back. Slot 1 is complete, slot 5 keeps
// the name that stood before its bad third line, and slot 6 is untouched. Messages fall back to
// slot 1 after the last file has been read, so slot 2 is still empty here.
TEST_F(LanguageConfigTest, FailedLoadKeepsWhatWasReadAndStops) {
    EXPECT_THROW(LoadLanguageConfig(FixtureDir("bad_fontchar_blank"), GroupCount), ConvertError);
    EXPECT_EQ(t.Messages[1][1], "File");
    EXPECT_EQ(t.LanguageNames[1][5], "Thai");
    EXPECT_EQ(t.LanguageNames[2][5], "");  // after the bad line
    EXPECT_EQ(t.LanguageNames[1][6], "");  // later slot not read
    EXPECT_EQ(t.Messages[1][2], "");       // no fallback after a failure
    EXPECT_TRUE(t.LanguageConfigLoaded);
}

// Writes more lines of four kinds than their tables have rows, all into slot 2. The last row must
// hold the line with its own number, such as "name 8" out of ten names, so the surplus neither
// overwrites it nor runs on into another table or slot.
TEST_F(LanguageConfigTest, SurplusLinesOfAKindAreIgnored) {
    const std::string dir = TempDir();
    std::string file;
    for (int n = 1; n <= LanguageNameRows + 2; ++n) file += "LD,name " + std::to_string(n) + "\r\n";
    for (int n = 1; n <= MessageRows + 3; ++n) file += "M,message " + std::to_string(n) + "\r\n";
    for (int n = 1; n <= CategoryRows + 2; ++n) file += "C,*cat " + std::to_string(n) + "\r\n";
    // The tab ends an empty first field, so the record takes its ordinal as its number.
    for (int n = 1; n <= TranRecRows + 2; ++n) file += "TRL,\ttext " + std::to_string(n) + "\r\n";
    // Past its rows a bad number is not even read.
    file += "TRL,bad\r\n";
    // Stands after all the surplus, to show that reading goes on past it.
    file += "WT,word type 1\r\n";
    WriteFile(dir + "Kalmoria.C02", file);

    LoadLanguageConfig(dir, GroupCount);

    EXPECT_EQ(t.LanguageNames[LanguageNameRows][2], "name 8");
    EXPECT_EQ(t.Messages[MessageRows][2], "message " + std::to_string(MessageRows));
    EXPECT_EQ(t.MessageCount, MessageRows);
    EXPECT_EQ(t.CategoryNames[CategoryRows][2], "cat 99");
    // Asserted before back(), which is undefined on an empty vector.
    ASSERT_EQ(t.TranRecs[2].size(), static_cast<size_t>(TranRecRows));
    EXPECT_EQ(t.TranRecs[2].back().Text1, "text 999");
    // Numbers are kept in one byte, so ordinal 999 becomes 999 - 3 * 256 = 231.
    EXPECT_EQ(t.TranRecs[2].back().Number, 999 & 0xFF);
    EXPECT_EQ(t.WordTypeNames[1][2], "word type 1");
    // No other table and no other slot got anything.
    EXPECT_EQ(t.WordTypeNames[2][2], "");
    for (int slot : {1, 3, 8}) {
        EXPECT_EQ(t.LanguageNames[1][slot], "") << slot;
        EXPECT_EQ(t.CategoryNames[1][slot], "") << slot;
        EXPECT_TRUE(t.TranRecs[slot].empty()) << slot;
        EXPECT_EQ(t.Messages[1][slot], "") << slot;  // slot 1 is empty: nothing to fall back to
    }
    EXPECT_EQ(t.GenderNames[1][2], "");
    EXPECT_EQ(t.StTexts[1][2], "");
}

// Applying one file takes the slot from the argument and not from the file name. It counts the
// messages, but does not mark the configuration as loaded, so a full load can still follow.
TEST_F(LanguageConfigTest, ApplyLinesFillsOneColumnOnly) {
    const std::string dir = TempDir();
    WriteFile(dir + "anything.txt", "M,one\r\nM,two\r\nLD,name\r\n");
    ApplyLanguageConfigLines(4, dir + "anything.txt");
    EXPECT_EQ(t.Messages[1][4], "one");
    EXPECT_EQ(t.Messages[2][4], "two");
    EXPECT_EQ(t.LanguageNames[1][4], "name");
    EXPECT_EQ(t.MessageCount, 2);
    EXPECT_EQ(t.Messages[1][1], "");
    EXPECT_FALSE(t.LanguageConfigLoaded);
}

// Here a missing file raises an error, whereas LoadLanguageConfig passes over it.
TEST_F(LanguageConfigTest, ApplyLinesOnMissingFileRaisesInOutError) {
    const std::string dir = TempDir();
    EXPECT_THROW(ApplyLanguageConfigLines(1, dir + "Kalmoria.C01"), InOutError);
}

}  // namespace
}  // namespace kalm
