// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/profile.h"
#include "program/identity.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// Exercises the reading, defaulting and writing of language choices and window placements, first
// as plain functions over tables of cases, then against a real INI file in a temporary folder. The
// file tests share the global App(): the fixture resets it and derives an identity from a program
// path, and the settings functions then work on App().IniFileName. Language values live in a
// section shared by the programs of a pair, placements in the program's own section. Further tests
// compare a background writer with the same writes made directly, and the last group pins the rows
// of the settings table.
struct ChoiceCase {
    const char* name;
    int32_t lang, langA, langB;
    int32_t expectedLang, expectedA, expectedB;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ResolveLanguageChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ResolveLanguageChoiceTest, SlotsOutsideGiveTheDefaults) {
    const ChoiceCase& c = GetParam();
    const LanguageChoice choice = ResolveLanguageChoice(c.lang, c.langA, c.langB);
    EXPECT_EQ(choice.Lang, c.expectedLang);
    EXPECT_EQ(choice.LangA, c.expectedA);
    EXPECT_EQ(choice.LangB, c.expectedB);
}

// LangA and LangB stand or fall together: if either is outside 1 to 8, they become 1 and 2. Lang
// is judged after that, and outside 1 to 8 it takes the resolved LangA. So 0, 4, 9 gives 1, 1, 2
// because LangB 9 has already discarded the 4, while 3, 3, 0 keeps Lang 3 beside the default pair.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveLanguageChoiceTest,
                         testing::Values(ChoiceCase{"NothingStored", 0, 0, 0, 1, 1, 2},
                                         ChoiceCase{"LangAZeroOverridesLangB", 0, 0, 5, 1, 1, 2},
                                         ChoiceCase{"NoLangTakesLangA", 0, 3, 4, 3, 3, 4},
                                         ChoiceCase{"AllStored", 2, 2, 1, 2, 2, 1},
                                         ChoiceCase{"LangNeitherOfThePair", 7, 1, 2, 7, 1, 2},
                                         ChoiceCase{"LangAboveEight", 9, 5, 1, 5, 5, 1},
                                         ChoiceCase{"LangNegative", -1, 5, 1, 5, 5, 1},
                                         ChoiceCase{"LangBZero", 3, 3, 0, 3, 1, 2},
                                         ChoiceCase{"LangBAboveEight", 0, 4, 9, 1, 1, 2},
                                         ChoiceCase{"LangANegative", 2, -1, 2, 2, 1, 2},
                                         ChoiceCase{"LangAAboveEight", 0, 200, 1, 1, 1, 2},
                                         ChoiceCase{"SameSlotTwiceKept", 4, 4, 4, 4, 4, 4},
                                         ChoiceCase{"HighestSlots", 8, 8, 7, 8, 8, 7}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) {
                             // googletest accepts letters, digits and underscores here and needs
                             // the names to be unique, so a case name can't hold blanks or dots.
                             return std::string(info.param.name);
                         });

struct PlacementCase {
    const char* name;
    const char* value;
    Placement expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class ParsePlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(ParsePlacementTest, GivesLeftTopWidthHeight) {
    const PlacementCase& c = GetParam();
    const Placement p = ParsePlacement(c.value);
    EXPECT_EQ(p.Left, c.expected.Left);
    EXPECT_EQ(p.Top, c.expected.Top);
    EXPECT_EQ(p.Width, c.expected.Width);
    EXPECT_EQ(p.Height, c.expected.Height);
}

// A value shorter than two characters counts as nothing stored, so "7" gives zeros but "12" gives
// Left 12. Longer text is split at commas, and a part that is no number or doesn't fit 32 bits
// reads as 0 without disturbing its neighbours: "1,2 ,3,4" loses just Top, to the trailing blank,
// whereas a leading blank is accepted. The lowest int is spelled as a subtraction because
// 2147483648 doesn't itself fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePlacementTest,
    testing::Values(PlacementCase{"FourNumbers", "328,148,546,583", {328, 148, 546, 583}},
                    PlacementCase{"TwoNumbers", "10,20", {10, 20, 0, 0}},
                    PlacementCase{"FifthIgnored", "1,2,3,4,5", {1, 2, 3, 4}},
                    PlacementCase{"FourthCommaEndsIt", "1,2,3,4,x,y", {1, 2, 3, 4}},
                    PlacementCase{"SingleCharacterIgnored", "7", {0, 0, 0, 0}},
                    PlacementCase{"Empty", "", {0, 0, 0, 0}},
                    PlacementCase{"TwoCharacters", "12", {12, 0, 0, 0}},
                    PlacementCase{"EmptyPart", "1,,3,4", {1, 0, 3, 4}},
                    PlacementCase{"BlankPart", " ,5,6,7", {0, 5, 6, 7}},
                    PlacementCase{"LeadingBlankAccepted", "1, 2,3,4", {1, 2, 3, 4}},
                    PlacementCase{"TrailingBlankIsNoNumber", "1,2 ,3,4", {1, 0, 3, 4}},
                    PlacementCase{"LettersReadAsZero", "a,2,3b,4", {0, 2, 0, 4}},
                    PlacementCase{"Negative", "-5,-10,546,583", {-5, -10, 546, 583}},
                    PlacementCase{"TooLargeReadsAsZero", "99999999999,1,2,3", {0, 1, 2, 3}},
                    PlacementCase{"CommaOnly", ",,", {0, 0, 0, 0}},
                    PlacementCase{"LargestInt",
                                  "2147483647,-2147483648,1,1",
                                  {2147483647, -2147483647 - 1, 1, 1}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(UpdatePlacement, StoresTheFourValues) {
    // The starting values differ from the new ones, so a field left unset would show.
    Placement p{1, 2, 3, 4};
    UpdatePlacement(p, 10, -20, 300, 400);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Top, -20);
    EXPECT_EQ(p.Width, 300);
    EXPECT_EQ(p.Height, 400);
}

// A program folder with the viewer "kalmviewennl" in it.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kalm-settings-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so it needs a writable buffer,
        // and pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + "/";
        // App() outlives a single test, so it is cleared before the new identity is derived into
        // it.
        ResetApp();
        DeriveIdentityFromPath(m_dir + "kalmviewennl", App());
        // The file carries the name shared by the pair, not the viewer's own name.
        m_ini = m_dir + "Kalmduoennl.INI";
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        ResetApp();
    }

    // Binary mode keeps the line ends exactly as given, and old content is replaced. The temporary
    // stream closes at the end of the statement, so the bytes are in the file when this returns.
    void WriteIni(const std::string& bytes) { std::ofstream(m_ini, std::ios::binary) << bytes; }

    // A file that can't be opened reads as an empty string.
    std::string ReadIni() {
        std::ifstream in(m_ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    size_t FilesInFolder() {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }

    std::string m_dir;
    std::string m_ini;
};

// The three numbers are what App() must hold after the read, which can differ from what the file
// stores.
struct SettingsCase {
    const char* name;
    const char* ini;  // nullptr: no file
    int32_t lang, langA, langB;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because TestWithParam is itself derived from
// testing::Test, which SettingsFileTest already brings in.
class ReadLanguageSettingsTest : public SettingsFileTest,
                                 public testing::WithParamInterface<SettingsCase> {};

TEST_P(ReadLanguageSettingsTest, ReadsTheChoiceOfTheSettingsIdentity) {
    const SettingsCase& c = GetParam();
    if (c.ini != nullptr) WriteIni(c.ini);
    ReadLanguageSettings();
    EXPECT_EQ(App().IniFileName, m_ini);
    EXPECT_EQ(App().Lang, c.lang);
    EXPECT_EQ(App().LangA, c.langA);
    EXPECT_EQ(App().LangB, c.langB);
}

// Section and key names match in either case, and numbers may be hexadecimal. Text that is no
// number, or a number too large, ends in the defaults like a slot outside 1 to 8. In
// "OutsideSlots", LangB=9 discards LangA=4 as well, the pair becomes 1 and 2, and Lang=12 then
// takes 1. Keys in the program's own section don't count for the language.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLanguageSettingsTest,
    testing::Values(
        SettingsCase{"NoFile", nullptr, 1, 1, 2},
        SettingsCase{"LangAZeroLangBFive", "[Kalmduoennl]\r\nLangA=0\r\nLangB=5\r\n", 1, 1, 2},
        SettingsCase{"NoLangKey", "[Kalmduoennl]\r\nLangA=3\r\nLangB=4\r\n", 3, 3, 4},
        SettingsCase{"AllKeys", "[Kalmduoennl]\r\nLang=1\r\nLangA=5\r\nLangB=1\r\n", 1, 5, 1},
        SettingsCase{"KeysAndSectionIgnoreCase", "[KALMDUOENNL]\r\nlanga=7\r\nLANGB=8\r\n", 7, 7,
                     8},
        SettingsCase{"HexValues", "[Kalmduoennl]\r\nLangA=0x5\r\nLangB=0X1\r\n", 5, 5, 1},
        SettingsCase{"NotANumber", "[Kalmduoennl]\r\nLang=two\r\nLangA=abc\r\nLangB=4\r\n", 1, 1,
                     2},
        SettingsCase{"OutsideSlots", "[Kalmduoennl]\r\nLang=12\r\nLangA=4\r\nLangB=9\r\n", 1, 1, 2},
        SettingsCase{"HugeNumber", "[Kalmduoennl]\r\nLangA=99999999999\r\nLangB=3\r\n", 1, 1, 2},
        SettingsCase{"OnlyInPlacementSection", "[Kalmviewennl]\r\nLangA=3\r\nLangB=4\r\n", 1, 1, 2},
        SettingsCase{"GarbageFile", "\x01\x02 no section\r\n=\r\n[\r\n", 1, 1, 2}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, StartUpWritesNothing) {
    ReadLanguageSettings();
    Placement p;
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(FilesInFolder(), 0u);

    // Lang and LangB are absent here, so the read has to fill in values; the file must still stay
    // byte for byte the same.
    const std::string stored = "[Kalmduoennl]\r\nLangA=3\r\n[Kalmviewennl]\r\nListMenu=1,2,3,4\r\n";
    WriteIni(stored);
    ReadLanguageSettings();
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(ReadIni(), stored);
    EXPECT_EQ(FilesInFolder(), 1u);
}

// The writer's thread leaves the file that the same writes made in turn on this thread would:
// the last value of each key, every other setting kept; a write that fails is told once and
// the writes after it still land.
TEST_F(SettingsFileTest, TheWriterThreadLeavesWhatWritesInTurnLeave) {
    struct Step {
        int lang, langA, langB;
        bool unwritable;  // the settings file is a folder for this write
    };
    // In the last case the first write meets a folder and fails, and the file is then put back to
    // its starting text. The second write must still land, leaving Lang=2, LangA=1 and LangB=2.
    const std::vector<std::vector<Step>> cases = {
        {{1, 2, 1, false}},
        {{1, 2, 1, false}, {1, 1, 2, false}, {2, 2, 1, false}},
        {{3, 3, 1, false}, {3, 1, 3, false}, {1, 1, 3, false}, {1, 3, 1, false}},
        {{1, 2, 1, true}, {2, 1, 2, false}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        // UpdateServer and Zoom are not among the language keys, so they show whether a write
        // keeps the settings around it.
        const std::string start =
            "[Kalmduoennl]\r\nLang=1\r\nUpdateServer=x\r\n[Kalmviewennl]\r\n"
            "Zoom=125\r\n";
        std::string expected;
        size_t failures = 0;
        int told = 0;
        {
            // The callback refers to told, which is declared outside this block so that it
            // outlives the writer.
            SettingsWriter writer([&told] { ++told; });
            // The direct pass has to come first: it yields the expected text and the failure count
            // that the writer's pass is measured against.
            for (const bool inTurn : {true, false}) {
                WriteIni(start);
                for (const Step& step : cases[c]) {
                    if (step.unwritable) {
                        // Writes still waiting must reach the real file before a folder takes its
                        // place, or they would fail too.
                        if (!inTurn) writer.Flush();
                        fs::remove(m_ini);
                        fs::create_directory(m_ini);
                    }
                    App().Lang = step.lang;
                    App().LangA = step.langA;
                    App().LangB = step.langB;
                    if (inTurn) {
                        try {
                            WriteLanguageSettings();
                        } catch (const ProfileWriteError&) {
                            ++failures;
                        }
                    } else {
                        // The values are gathered here, on this thread, before the next step
                        // changes App().
                        writer.Write(LanguageSettingValues());
                    }
                    if (step.unwritable) {
                        // The write must be tried while the folder is still there; without this
                        // wait it could find the restored file and succeed.
                        if (!inTurn) writer.Flush();
                        fs::remove(m_ini);
                        WriteIni(start);
                    }
                }
                if (inTurn) expected = ReadIni();
            }
            // The file and the failures can be compared only once the waiting writes are done.
            writer.Flush();
            EXPECT_EQ(ReadIni(), expected) << "case " << c;
            const std::vector<std::exception_ptr> failed = writer.TakeFailures();
            EXPECT_EQ(failed.size(), failures) << "case " << c;
            EXPECT_EQ(told, static_cast<int>(failures)) << "case " << c;
            for (const std::exception_ptr& failure : failed) {
                EXPECT_THROW(std::rethrow_exception(failure), ProfileWriteError);
            }
            // Taking the failures also empties the list, so a second call gives none.
            EXPECT_TRUE(writer.TakeFailures().empty());
        }
    }
}

// A writer that goes waits for what it was given.
TEST_F(SettingsFileTest, TheWriterWritesWhatItWasGivenBeforeItGoes) {
    {
        SettingsWriter writer(nullptr);
        // The last round decides the file: with i = 19, Lang is 1 + 3 = 4 and LangA is 1 + 1 = 2.
        // There is no Flush, so leaving the block has to finish the writes.
        for (int i = 0; i < 20; ++i) {
            App().Lang = 1 + i % 8;
            App().LangA = 1 + i % 3;
            App().LangB = 4;
            writer.Write(LanguageSettingValues());
        }
    }
    EXPECT_EQ(ReadIni(), "[Kalmduoennl]\r\nLang=4\r\nLangA=2\r\nLangB=4\r\n");
}

TEST_F(SettingsFileTest, LanguageChoiceIsWrittenToTheSharedSection) {
    ReadLanguageSettings();
    App().Lang = 2;
    App().LangA = 2;
    App().LangB = 1;
    WriteLanguageSettings();
    EXPECT_EQ(ReadProfileString(m_ini, "Kalmduoennl", "Lang", ""), "2");
    EXPECT_EQ(ReadProfileString(m_ini, "Kalmduoennl", "LangA", ""), "2");
    EXPECT_EQ(ReadProfileString(m_ini, "Kalmduoennl", "LangB", ""), "1");
    const std::string text = ReadIni();
    // "Lang=" can't match inside "LangA=" or "LangB=", because the equals sign must follow
    // directly.
    EXPECT_LT(text.find("Lang="), text.find("LangA="));
    EXPECT_LT(text.find("LangA="), text.find("LangB="));

    // The sibling quiz of the same pair shares the choice.
    ResetApp();
    // The upper-case program name must still lead to the same file name, since file names can be
    // case-sensitive.
    DeriveIdentityFromPath(m_dir + "KALMQUIZENNL", App());
    ReadLanguageSettings();
    EXPECT_EQ(App().IniFileName, m_ini);
    EXPECT_EQ(App().Lang, 2);
    EXPECT_EQ(App().LangA, 2);
    EXPECT_EQ(App().LangB, 1);
}

TEST_F(SettingsFileTest, PlacementRoundTripsInTheProgramsOwnSection) {
    ReadLanguageSettings();
    WritePlacement(Setting::ListMenu, Placement{328, 148, 546, 583});
    EXPECT_EQ(ReadProfileString(m_ini, "Kalmviewennl", "ListMenu", ""), "328,148,546,583");
    // The default "none" comes back because the shared section never received the key.
    EXPECT_EQ(ReadProfileString(m_ini, "Kalmduoennl", "ListMenu", "none"), "none");

    Placement p{9, 9, 9, 9};
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(p.Left, 328);
    EXPECT_EQ(p.Top, 148);
    EXPECT_EQ(p.Width, 546);
    EXPECT_EQ(p.Height, 583);

    WritePlacement(Setting::ListMenu, Placement{-8, 0, 0, 600});
    EXPECT_EQ(ReadProfileString(m_ini, "Kalmviewennl", "ListMenu", ""), "-8,0,0,600");

    // The quiz keeps its own placement.
    ResetApp();
    DeriveIdentityFromPath(m_dir + "kalmquizennl", App());
    ReadLanguageSettings();
    // p still holds the viewer's numbers, so the zeros below also show that a missing entry clears
    // it.
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Height, 0);
}

TEST_F(SettingsFileTest, ReadPlacementClearsWhatWasThere) {
    // The single character "5" is too short to count as a placement, and the valid numbers under
    // Other must not be picked up instead.
    WriteIni("[Kalmviewennl]\r\nListMenu=5\r\nOther=10,20\r\n");
    ReadLanguageSettings();
    Placement p{1, 2, 3, 4};
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(p.Left, 0);
    EXPECT_EQ(p.Top, 0);
    EXPECT_EQ(p.Width, 0);
    EXPECT_EQ(p.Height, 0);
    // The file is rewritten between reads without another ReadLanguageSettings, so ReadPlacement
    // has to see the new content by itself.
    WriteIni("[Kalmviewennl]\r\nListMenu=10,20\r\n");
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Top, 20);
    p = Placement{1, 2, 3, 4};
    WriteIni("[Kalmviewennl]\r\nOther=10,20\r\n");
    ReadPlacement(Setting::ListMenu, p);
    EXPECT_EQ(p.Left + p.Top + p.Width + p.Height, 0);
}

TEST_F(SettingsFileTest, FailedWriteSaysUnableToWrite) {
    // The folder doesn't exist, and a write is expected to throw instead of creating it.
    App().IniFileName = m_dir + "no-such-folder/Kalmduoennl.INI";
    try {
        WriteLanguageSettings();
        FAIL() << "no error";
    } catch (const ProfileWriteError& e) {
        EXPECT_STREQ(e.what(), ("Unable to write to " + App().IniFileName).c_str());
    }
    EXPECT_THROW(WritePlacement(Setting::ListMenu, Placement{1, 2, 3, 4}), ProfileWriteError);
}

}  // namespace
struct SettingRowCase {
    const char* name;
    Setting setting;
    const char* key;
    SettingSection section;
    SettingType type;
};

class SettingsTableTest : public testing::TestWithParam<SettingRowCase> {};

TEST_P(SettingsTableTest, DeclaresTheKeyOnce) {
    const SettingRowCase& c = GetParam();
    const SettingInfo& info = SettingOf(c.setting);
    // The row found must name the setting asked for, which catches a table out of step with the
    // enum.
    EXPECT_EQ(info.setting, c.setting);
    EXPECT_EQ(info.key, c.key);
    EXPECT_EQ(info.section, c.section);
    EXPECT_EQ(info.type, c.type);
    int rows = 0;
    // Keys are compared without case because the INI reader also ignores it: two rows differing
    // just in case would share one stored value. Each match adds 1.
    for (const SettingInfo& row : SettingsTable) rows += EqualsIgnoringAsciiCase(row.key, c.key);
    EXPECT_EQ(rows, 1);
}

// The language keys and UpdateServer belong to the shared section, the others to the program's
// own. Moving a row to the other section would make values already stored unreadable. A new
// setting is checked only once it has a case here.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsTableTest,
    testing::Values(SettingRowCase{"Lang", Setting::Lang, "Lang", SettingSection::SettingsIdentity,
                                   SettingType::Integer},
                    SettingRowCase{"LangA", Setting::LangA, "LangA",
                                   SettingSection::SettingsIdentity, SettingType::Integer},
                    SettingRowCase{"LangB", Setting::LangB, "LangB",
                                   SettingSection::SettingsIdentity, SettingType::Integer},
                    SettingRowCase{"ListMenu", Setting::ListMenu, "ListMenu",
                                   SettingSection::AppName, SettingType::Placement},
                    SettingRowCase{"UpdateServer", Setting::UpdateServer, "UpdateServer",
                                   SettingSection::SettingsIdentity, SettingType::Text},
                    SettingRowCase{"Zoom", Setting::Zoom, "Zoom", SettingSection::AppName,
                                   SettingType::Integer},
                    SettingRowCase{"ShowGrammar", Setting::ShowGrammar, "ShowGrammar",
                                   SettingSection::AppName, SettingType::Integer},
                    SettingRowCase{"LookupSelection", Setting::LookupSelection, "LookupSelection",
                                   SettingSection::AppName, SettingType::Integer}),
    [](const testing::TestParamInfo<SettingRowCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace kalm
