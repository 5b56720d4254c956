// The Anki and CSV exports: field quoting by table, and whole files for a small fixture folder
// (English and Thai, quotes and a tab in headwords, a word without translation) compared with
// the expected files beside it.

#include "study/export_formats.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dictionary/loader.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "ordering/load_logs.h"
#include "platform/scratch_folder.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/program.h"
#include "study/study_rows.h"

namespace kalm {
namespace {

// The macro must expand to a string literal, since it is joined to the next one by the
// preprocessor's neighbouring-literal rule. The closing slash lets file names be appended
// directly.
const std::string FixtureDir = KALM_TEST_DATA_DIR "/study/";

struct FieldCase {
    const char* name;
    std::string text;
    std::string anki;
    std::string csv;
};

// Each format quotes a field only for its own separator, a quote or a line break: the tab forces
// quotes in Anki text but not in CSV, the comma the other way round. Quotes inside a quoted field
// are doubled. Anki separates tags by blanks, so blanks, tabs and line breaks within a tag become
// underscores.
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
    EXPECT_EQ(AnkiTag("Daily life"), "Daily_life");
    EXPECT_EQ(AnkiTag("a\tb\nc"), "a_b_c");
}

TEST(ExportFields, TheCommandLineNamesOfTheFormats) {
    EXPECT_EQ(ExportFormatNamed("anki"), ExportFormat::Anki);
    EXPECT_EQ(ExportFormatNamed("csv"), ExportFormat::Csv);
    EXPECT_EQ(ExportFormatNamed("pdf"), ExportFormat::Pdf);
    EXPECT_EQ(ExportFormatNamed("PDF"), std::nullopt);
    EXPECT_EQ(ExportFormatNamed(""), std::nullopt);
}

TEST(ExportFields, AHeadwordBeginningWithAHashIsQuotedSoAnkiReadsNoComment) {
    ExportSheet sheet{"English", "Dutch", "2026-01-01", {ExportRow{"#1", {"een"}, {}, {}, {}, {}}}};
    const std::string text = AnkiText(sheet);
    // The leading line break in the searched text ties the quoted headword to the start of a line,
    // where a bare # would begin a comment. The tabs left after "een" show that empty columns are
    // still written.
    EXPECT_NE(text.find("\n\"#1\"\teen\t\t\t\t\n"), std::string::npos) << text;
}

// The fixture folder copied into a scratch folder and loaded for a pair.
class FixtureExportTest : public ::testing::Test {
protected:
    // The files are copied before anything loads them, and the program state is reset before this
    // test's folder and identity are set. A missing fixture file makes copy_file throw, which
    // fails the test here.
    void SetUp() override {
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C05", "Kalmoria.D01", "Kalmoria.D05"})
            std::filesystem::copy_file(FixtureDir + name, m_folder.File(name));
        ResetProgram();
        App().AppDir = m_folder.path() + "/";
        // A Kalmduo identity only reads the data files.
        App().SettingsIdentity = "Kalmduoenth";
        SetLogDirectory(App().AppDir);
        LoadLanguageConfig(App().AppDir, Store().GroupCount);
    }
    // Runs before m_folder is destroyed, so the log is closed while its folder still exists.
    void TearDown() override { CloseEventLog(); }

    // Sets the language pair and both data file names before loading the two dictionaries. The
    // returned slots keep the order of the arguments, ready to be passed on to the sheet builders.
    SheetSlots Load(int langA, int langB, int lang) {
        App().LangA = langA;
        App().LangB = langB;
        App().Lang = lang;
        for (int slot : {langA, langB})
            Store().DataFileName[slot] = DataFilePath(App().AppDir, slot);
        LoadDictionary(langA);
        LoadDictionary(langB);
        return {langA, langB, lang};
    }

    static std::string Expected(const std::string& name) {
        return ReadFileBytes(FixtureDir + name);
    }

    // gtest builds a new fixture object for each test, so no test sees files left by another.
    test::ScratchFolder m_folder;
};

TEST_F(FixtureExportTest, EnglishToThaiMatchesTheExpectedAnkiAndCsvFiles) {
    const SheetSlots pair = Load(1, 5, 1);
    const WordListRows rows = BuildWordRows(1, 5, "");
    // The date is passed in as fixed text, which keeps the whole-file comparison independent of
    // the day the test runs.
    const ExportSheet sheet = ListSheet(Languages(), pair, rows.RowMap, "2026-12-21");
    ASSERT_EQ(sheet.Rows.size(), 4u);  // "yellow" has no Thai word and no row
    EXPECT_EQ(AnkiText(sheet), Expected("english-thai.anki.txt"));
    EXPECT_EQ(CsvText(sheet), Expected("english-thai.csv"));
}

TEST_F(FixtureExportTest, ThaiHeadwordsWithThaiNamesMatchTheExpectedAnkiFile) {
    // The third slot is 5 here, so the names in the sheet come out in Thai as well.
    const SheetSlots pair = Load(5, 1, 5);
    const WordListRows rows = BuildWordRows(5, 1, "");
    const ExportSheet sheet = ListSheet(Languages(), pair, rows.RowMap, "2026-12-21");
    EXPECT_EQ(AnkiText(sheet), Expected("thai-english.anki.txt"));
}

TEST_F(FixtureExportTest, TheStudySheetIsInDictionaryOrderWithUnknownWordsLast) {
    const SheetSlots pair = Load(1, 5, 1);
    // The words are given neither in dictionary order nor by date, so the order of the rows below
    // must come from the sheet itself.
    const std::vector<StudyWord> words = {{1, 5, "tab\tstop", "2026-01-02"},
                                          {1, 5, "gone", "2026-01-03"},
                                          {1, 5, "apple", "2026-01-01"}};
    const ExportSheet sheet = StudySheet(Languages(), pair, words, "2026-12-21");
    ASSERT_EQ(sheet.Rows.size(), 3u);
    EXPECT_EQ(sheet.Rows[0].Headword, "apple");
    EXPECT_EQ(sheet.Rows[1].Headword, "tab\tstop");
    EXPECT_EQ(sheet.Rows[1].Categories, (std::vector<std::string>{"Daily life", "Home"}));
    // A study word the dictionary does not hold keeps its row, with the headword alone and all
    // other fields empty.
    EXPECT_EQ(sheet.Rows[2], (ExportRow{"gone", {}, {}, {}, {}, {}}));
}

TEST_F(FixtureExportTest, StarredRowsMarkExactlyTheStudyWordsOfThePair) {
    Load(1, 5, 1);
    const WordListRows rows = BuildWordRows(1, 5, "");
    const std::vector<StudyWord> words = {{1, 5, "house", "2026-01-01"},
                                          {1, 5, "say \"cheese\"", "2026-01-01"},
                                          {1, 5, "Apple", "2026-01-01"}};
    // One flag for each headword, in row order. "Apple" with a capital stars nothing, because
    // headwords are compared with their letter case.
    EXPECT_EQ(StarredRows(rows.Headwords, words, CodePageOfSlot(1)),
              (std::vector<uint8_t>{0, 1, 1, 0}));
}

}  // namespace
}  // namespace kalm
