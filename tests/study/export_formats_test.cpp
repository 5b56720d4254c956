// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Anki and CSV exports: field quoting by table, and whole files for a small fixture folder
// (English and Thai, quotes and a tab in headwords, a word without translation) compared with
// the expected files beside it.

#include "study/export_formats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "dictionary/loader.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/builtin_texts.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "ordering/load_logs.h"
#include "platform/scratch_folder.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/command_line.h"
#include "program/identity.h"
#include "program/program.h"
#include "study/study_rows.h"

namespace kalm {
namespace {

// Follows a word list from single fields to finished export files. The first tests give the
// quoting functions and the table of formats plain values, and compare that table with what the
// command line accepts. The fixture tests take the longer way: SetUp prepares the global program
// state, Load reads two dictionaries into it, ListSheet or StudySheet makes an ExportSheet from
// the chosen words, and the text functions turn that into the output. Because App() and Store()
// are shared by all tests, SetUp must run ResetProgram before it sets anything.
const std::string FixtureDir = KALM_TEST_DATA_DIR "/study/";

// Holds the expected field for both formats side by side, as the same text may need quotes in one
// and not in the other.
struct FieldCase {
    const char* name;
    std::string text;
    std::string anki;
    std::string csv;
};

// A field is quoted when it holds its own format's separator, so the comma matters only to CSV and
// the tab only to Anki. A quote or line break needs quoting in both. Quotes inside are doubled,
// which is why the field for say "hi" ends in three quotes: two for the inner one and one that
// closes the field.
TEST(ExportFields, QuoteOnlyWhatTheFormatNeeds) {
    const FieldCase cases[] = {
        {"plain", "house", "house", "house"},
        {"empty", "", "", ""},
        {"comma", "a, b", "a, b", "\"a, b\""},
        {"tab", "a\tb", "\"a\tb\"", "a\tb"},
        {"quote", "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"line_break", "a\nb", "\"a\nb\"", "\"a\nb\""},
        {"thai", "\xE0\xB8\x9A\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\x99",
         "\xE0\xB8\x9A\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\x99",
         "\xE0\xB8\x9A\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\x99"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnkiField(c.text), c.anki);
        EXPECT_EQ(CsvField(c.text), c.csv);
    }
    // Anki separates tags by blanks, so "Daily life" would become two tags if the blank were kept.
    EXPECT_EQ(AnkiTag("Daily life"), "Daily_life");
    EXPECT_EQ(AnkiTag("a\tb\nc"), "a_b_c");
}

// Names are matched exactly, so "PDF" in capitals is no format.
TEST(ExportFields, TheCommandLineNamesOfTheFormats) {
    EXPECT_EQ(ExportFormatNamed("anki"), ExportFormat::Anki);
    EXPECT_EQ(ExportFormatNamed("csv"), ExportFormat::Csv);
    EXPECT_EQ(ExportFormatNamed("pdf"), ExportFormat::Pdf);
    EXPECT_EQ(ExportFormatNamed("PDF"), std::nullopt);
    EXPECT_EQ(ExportFormatNamed(""), std::nullopt);
}

// The command line, the save dialog's typed suffix and its filters tell the formats apart by
// these, so each must be present and its own.
TEST(ExportFormatsTable, EveryRowHasItsOwnFormatNameSuffixAndFilterText) {
    std::set<ExportFormat> formats;
    std::set<std::string_view> names;
    std::set<std::string_view> suffixes;
    std::set<int> messages;
    for (const ExportFormatInfo& row : ExportFormatsTable) {
        SCOPED_TRACE(row.name);
        // The insert reports false for a value already in the set, which is how a duplicate is
        // caught here and below.
        EXPECT_TRUE(formats.insert(row.format).second);
        // Compares addresses: the lookup must lead back to this very row, not to a copy or to
        // another row with the same format.
        EXPECT_EQ(&ExportFormatOf(row.format), &row);
        EXPECT_FALSE(row.name.empty());
        // The cast is needed because islower is undefined for negative values, which a signed char
        // can hold.
        for (char c : row.name)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == '-') << c;
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_FALSE(row.suffix.empty());
        // The suffix is stored bare, without the dot, star or blank of a filter such as "*.csv".
        EXPECT_EQ(row.suffix.find_first_of(". *"), std::string_view::npos);
        // The Anki texts share "txt"; the save dialog's chosen filter tells them apart.
        if (row.suffix != "txt") {
            EXPECT_TRUE(suffixes.insert(row.suffix).second);
        }
        EXPECT_FALSE(BuiltInMessage(row.filterMessage).empty()) << row.filterMessage;
        EXPECT_TRUE(messages.insert(row.filterMessage).second) << row.filterMessage;
        // A row may have no text function, and calling a null pointer would crash. Where there is
        // one, even a sheet without rows must give some text.
        if (row.text != nullptr) {
            EXPECT_FALSE(row.text(ExportSheet{}).empty());
        }
    }
}

// The command line takes the table's names and no other; its help and its error name them.
TEST(ExportFormatsTable, TheCommandLineTakesExactlyTheNamesOfTheTable) {
    const std::span<const ExportFormatName> names = ExportFormatNames();
    // Ends the test on a difference, because the loop uses one index for both lists. The names
    // must also come in the table's order.
    ASSERT_EQ(names.size(), ExportFormatsTable.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const ExportFormatInfo& row = ExportFormatsTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(names[i].Name, row.name);
        EXPECT_EQ(names[i].Note, row.helpNote);
        const std::string name(row.name);
        const CommandLine command = ParseCommandLine({"--export", name, "out"}, names);
        // Must stop here if parsing failed, as the next line dereferences the export request.
        ASSERT_EQ(command.Action, CommandAction::Run) << command.Error;
        EXPECT_EQ(ExportFormatNamed(command.Export->Format), row.format);
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Three near misses for each name: for "csv" they are "CSV", "csvx" and "sv". A new format
        // whose name equals one of these would make this test fail.
        for (const std::string& other : {upper, name + "x", name.substr(1)}) {
            EXPECT_EQ(ParseCommandLine({"--export", other, "out"}, names).Action,
                      CommandAction::UsageError)
                << other;
            EXPECT_EQ(ExportFormatNamed(other), std::nullopt) << other;
        }
    }
    // The error lists the names in table order, with "or" before the last.
    EXPECT_EQ(ParseCommandLine({"--export", "xls", "o"}, names).Error,
              "unknown export format 'xls' (anki, anki-basic, csv or pdf)");
    // The line breaks are part of the comparison, so a new format or a longer note moves the
    // wrapping and changes this text. The "--study" at the end shows that nothing follows the last
    // name.
    const std::string help = UsageText("kalmview", names);
    EXPECT_NE(
        help.find("  --export FORMAT OUTPUT\n"
                  "                 write the word list of the language pair in the settings\n"
                  "                 file to OUTPUT and end, without a window; FORMAT is anki\n"
                  "                 (Anki's text import), anki-basic (Anki's Basic note type),\n"
                  "                 csv or pdf\n"
                  "  --study "),
        std::string::npos)
        << help;
}

// Anki's text import skips lines that begin with a hash, so without the quotes this word would be
// lost.
TEST(ExportFields, AHeadwordBeginningWithAHashIsQuotedSoAnkiReadsNoComment) {
    ExportSheet sheet{"English",
                      "Dutch",
                      "2026-01-01",
                      {ExportRow{"#1", {"een"}, {}, {}, {}, {}}},
                      "English-Dutch"};
    const std::string text = AnkiText(sheet);
    // The leading line break proves that the row starts a line. The empty fields keep their tabs,
    // so the row still has six columns.
    EXPECT_NE(text.find("\n\"#1\"\teen\t\t\t\t\n"), std::string::npos) << text;
}

TEST(ExportFields, AnkiBasicRowsPutWordTypeAndGenderOnTheFront) {
    struct Case {
        const char* name;
        ExportRow row;
        std::string line;
    };
    // Without type and gender the front has no brackets, and empty translations and tags keep
    // their tabs so that the tags stay in column 3. Several translations are joined by a semicolon
    // and tags by a blank. The "huizen" in the second row must not appear, since this format
    // leaves that field out.
    const Case cases[] = {
        {"bare", {"huis", {}, {}, {}, {}, {}}, "huis\t\t"},
        {"type_and_gender",
         {"huis", {"house", "home"}, {"noun"}, {"neuter"}, {"huizen"}, {"Home", "Daily life"}},
         "huis (noun, neuter)\thouse; home\tHome Daily_life"},
        {"two_types",
         {"run", {"rennen"}, {"verb", "noun"}, {}, {}, {}},
         "run (verb, noun)\trennen\t"},
        {"hash_and_tab", {"#1", {"a\tb"}, {}, {}, {}, {}}, "\"#1\"\t\"a\tb\"\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportSheet sheet{"Engels", "Nederlands", "2026-01-01", {c.row}, "English-Dutch"};
        // The deck is named after the sheet's last field, "English-Dutch", and not after the names
        // "Engels" and "Nederlands" given first.
        EXPECT_EQ(AnkiBasicText(sheet),
                  "#separator:tab\n#html:false\n#notetype:Basic\n#deck:Kalmview::English-Dutch\n"
                  "#columns:Front\tBack\tTags\n#tags column:3\n" +
                      c.line + "\n");
    }
}

// The fixture folder copied into a scratch folder and loaded for a pair.
class FixtureExportTest : public ::testing::Test {
protected:
    // The order matters: the files are copied first, the state is then reset, and only after that
    // are the folder and identity set, from which the language configuration is loaded.
    void SetUp() override {
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C05", "Kalmoria.D01", "Kalmoria.D05"})
            std::filesystem::copy_file(FixtureDir + name, m_folder.File(name));
        ResetProgram();
        App().AppDir = m_folder.path() + "/";
        // A Kalmduo identity only reads the data files.
        App().SettingsIdentity = "Kalmduoenth";
        // Logs go to the scratch folder, not beside the fixture files.
        SetLogDirectory(App().AppDir);
        LoadLanguageConfig(App().AppDir, Store().GroupCount);
    }
    // Runs before m_folder is destroyed, so the log is closed while its folder still exists.
    void TearDown() override { CloseEventLog(); }

    // Sets the two language slots and the interface language, then reads both dictionaries. Slot 1
    // is English and slot 5 Thai in these tests. The returned slots are what the sheet functions
    // take.
    SheetSlots Load(int langA, int langB, int lang) {
        App().LangA = langA;
        App().LangB = langB;
        App().Lang = lang;
        // Both file names are set before either dictionary is loaded.
        for (int slot : {langA, langB})
            Store().DataFileName[slot] = DataFilePath(App().AppDir, slot);
        LoadDictionary(langA);
        LoadDictionary(langB);
        return {langA, langB, lang};
    }

    // The result is compared in full, so an editor or checkout that changes the line ends of an
    // expected file makes the test fail.
    static std::string Expected(const std::string& name) {
        return ReadFileBytes(FixtureDir + name);
    }

    // GoogleTest makes a new fixture object for each test, so each one works on its own copy of
    // the data files.
    test::ScratchFolder m_folder;
};

TEST_F(FixtureExportTest, EnglishToThaiMatchesTheExpectedAnkiAndCsvFiles) {
    const SheetSlots pair = Load(1, 5, 1);
    const WordListRows rows = BuildWordRows(1, 5, "");
    // The date is passed in, so the output does not depend on the day of the run.
    const ExportSheet sheet = ListSheet(Languages(), pair, rows.RowMap, "2026-12-21");
    ASSERT_EQ(sheet.Rows.size(), 4u);  // "yellow" has no Thai word and no row
    EXPECT_EQ(AnkiText(sheet), Expected("english-thai.anki.txt"));
    EXPECT_EQ(CsvText(sheet), Expected("english-thai.csv"));
}

TEST_F(FixtureExportTest, ThaiHeadwordsWithThaiNamesMatchTheExpectedAnkiFile) {
    const SheetSlots pair = Load(5, 1, 5);
    const WordListRows rows = BuildWordRows(5, 1, "");
    const ExportSheet sheet = ListSheet(Languages(), pair, rows.RowMap, "2026-12-21");
    EXPECT_EQ(AnkiText(sheet), Expected("thai-english.anki.txt"));
}

// Anki's Basic note type: the deck is named in English whatever the interface language.
TEST_F(FixtureExportTest, ThaiHeadwordsInAThaiInterfaceMatchTheExpectedAnkiBasicFile) {
    const SheetSlots pair = Load(5, 1, 5);
    const WordListRows rows = BuildWordRows(5, 1, "");
    const ExportSheet sheet = ListSheet(Languages(), pair, rows.RowMap, "2026-12-21");
    EXPECT_EQ(sheet.EnglishPair, "Thai-English");
    EXPECT_EQ(AnkiBasicText(sheet), Expected("thai-english.anki-basic.txt"));
}

TEST_F(FixtureExportTest, TheStudySheetIsInDictionaryOrderWithUnknownWordsLast) {
    const SheetSlots pair = Load(1, 5, 1);
    // Given as "tab stop", "gone", "apple" and expected back as "apple", "tab stop", "gone". The
    // word "gone" is not in the dictionary, yet it keeps a row that holds only its headword.
    const std::vector<StudyWord> words = {{1, 5, "tab\tstop", "2026-01-02"},
                                          {1, 5, "gone", "2026-01-03"},
                                          {1, 5, "apple", "2026-01-01"}};
    const ExportSheet sheet = StudySheet(Languages(), pair, words, "2026-12-21");
    ASSERT_EQ(sheet.Rows.size(), 3u);
    EXPECT_EQ(sheet.Rows[0].Headword, "apple");
    EXPECT_EQ(sheet.Rows[1].Headword, "tab\tstop");
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(sheet.Rows[1].Categories, (std::vector<std::string>{"Daily life", "Home"}));
    EXPECT_EQ(sheet.Rows[2], (ExportRow{"gone", {}, {}, {}, {}, {}}));
}

TEST_F(FixtureExportTest, StarredRowsMarkExactlyTheStudyWordsOfThePair) {
    Load(1, 5, 1);
    const WordListRows rows = BuildWordRows(1, 5, "");
    // The result has one byte for each headword, in row order, with 1 for a starred one. "Apple"
    // with a capital marks nothing, because case counts, so three study words give only two marks.
    const std::vector<StudyWord> words = {{1, 5, "house", "2026-01-01"},
                                          {1, 5, "say \"cheese\"", "2026-01-01"},
                                          {1, 5, "Apple", "2026-01-01"}};
    EXPECT_EQ(StarredRows(rows.Headwords, words, CodePageOfSlot(1)),
              (std::vector<uint8_t>{0, 1, 1, 0}));
}

}  // namespace
}  // namespace kalm
