// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/table_import.h"
#include "import_command.h"
#include "program/program.h"
#include "import/table_import_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/delimited_text.h"
#include "dictionary/loader.h"
#include "dictionary/store.h"
#include "languages/language_config.h"
#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/scratch_folder.h"
#include "program/app_files.h"
#include "program/identity.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// The path ends in a slash because file names are appended to it directly, as in SetUp, and the
// folder goes to LoadLanguageConfig in this form.
const std::string FixtureFolder = std::string(KALM_TEST_DATA_DIR) + "/dictionary/import/";

// Thai words in Windows-874.
const std::string ThaiApple = "\xE1\xCD\xBB\xE0\xBB\xD4\xC5";  // แอปเปิล
// The bytes are what the data files must hold, while the tables in these tests spell the same
// words in UTF-8, so a comparison with them also checks the conversion. Windows-874 uses one byte
// for each Thai letter or mark, three bytes here against nine in UTF-8.
const std::string ThaiCheap = "\xB6\xD9\xA1";                  // ถูก
const std::string ThaiEgg = "\xE4\xA2\xE8";                    // ไข่
const std::string ThaiRun = "\xC7\xD4\xE8\xA7";                // วิ่ง

// A canonical record line written out field by field: fields 0 to 9, then the translation
// groups given by slot.
std::string Record(std::vector<std::string> fields,
                   const std::vector<std::pair<int, std::string>>& groups) {
    // Short lists are padded with empty fields, so a caller writes only up to the last field it
    // cares about. {"cheap", "3", "4"} becomes cheap`3`4` followed by seven more grave accents
    // before the translations. Entries past the tenth would be cut off.
    fields.resize(10);
    // Nine places let the slots 1 to 8 index the vector directly; place 0 is never written out. A
    // slot outside that range would index past the vector, because nothing here checks it.
    std::vector<std::string> group(9);
    for (const auto& [slot, words] : groups) group[static_cast<size_t>(slot)] = words;
    std::string translations;
    // The eight groups are joined by seven "#" signs, empty groups included, so a word's position
    // tells its language. Words in slots 2 and 5 alone give "#appel###" followed by the Thai word
    // and then "###".
    for (int slot = 1; slot <= 8; ++slot) {
        if (slot > 1) translations += "#";
        translations += group[static_cast<size_t>(slot)];
    }
    fields.push_back(translations);
    std::string line;
    // The grave accent closes a field instead of standing between two, so the line also ends in
    // one, after the translations.
    for (const std::string& field : fields) line += field + "`";
    return line;
}

// The record lines of a written data file, without its header and comments.
std::vector<std::string> FileRecords(const std::string& path) {
    const std::string bytes = test::ReadRaw(path);
    std::vector<std::string> lines;
    // The bytes must begin with a header line ended by CR LF, since the search result is used
    // without a check. The first line is skipped unread, so the record count in it is not tested
    // by callers that use this function.
    size_t start = bytes.find("\r\n") + 2;
    // A last line without its CR LF is not returned, because the loop stops when it finds no
    // further line end.
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        if (bytes[start] != '#') lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

// A data file as a table import writes it.
std::string DataFile(const std::vector<std::string>& lines,
                     const std::string& table = "words.tsv") {
    // The header counts the records and the source line gives the table's bare file name, not its
    // path. Four lines from words.tsv start with "#R:4" and "#source: table words.tsv", each ended
    // by CR LF.
    std::string bytes =
        "#R:" + std::to_string(lines.size()) + "\r\n#source: table " + table + "\r\n";
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Imports go into one scratch folder and tables are written to another, so a listing of the data
// folder shows what the import left there and no table. Derived classes add a parameter and share
// these helpers.
class TableImportTest : public testing::Test {
protected:
    void SetUp() override {
        // The store and the language settings are global state of the program, so they are reset
        // before a test as well as after it. A test then starts the same whatever ran earlier in
        // the process.
        ResetProgram();
        // Just slots 1 and 5 get a configuration file in the data folder. Imports of GoodTable
        // still write Dutch and French files, so a slot can be imported without one.
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C05"}) {
            fs::copy_file(FixtureFolder + name, m_folder.File(name));
        }
    }
    void TearDown() override {
        ResetProgram();
    }

    // Builds from table text with the fixture configuration, without touching files.
    ImportedDictionary Build(const std::string& tsv, char separator = ';') {
        // The languages are reset before the configuration is loaded, so that a second Build in
        // one test, as in the merge of three rows, does not start from the settings of the first.
        // The separator parts the words inside a cell; cells are parted by tabs here.
        ResetLanguages();
        LoadLanguageConfig(FixtureFolder, Store().GroupCount);
        return BuildDictionary(ParseDelimitedText(tsv, '\t').Rows, separator);
    }

    std::string WriteTable(const std::string& name, const std::string& text) {
        const std::string path = m_table.File(name);
        test::WriteRaw(path, text);
        return path;
    }

    // The remaining options keep their defaults, so neither replacing nor merging is asked for.
    // Problems in the table come back in the report, while failures such as a full disk are
    // thrown.
    ImportReport Import(const std::string& tablePath) {
        ImportOptions options;
        options.TablePath = tablePath;
        options.Folder = m_folder.path();
        return ImportTable(options);
    }

    std::string Folder() const { return m_folder.path(); }
    std::string FolderFile(const std::string& name) const { return m_folder.File(name); }

private:
    test::ScratchFolder m_folder;
    test::ScratchFolder m_table;
};

// The rows cover the ways a cell may be filled: types and categories by name or by number, several
// words parted by ";", blank cells, and a row with nothing in it, which gives no record. The
// "#notes" column holds remarks that must not reach the data files. The other tests rely on this
// table giving four records per language.
const std::string GoodTable =
    "type\tcategories\tlevel\ten\ten.synonyms\ten.past_tense\ten.past_participle\tnl\t"
    "nl.gender\tnl.variant\tfr\tfr.gender\tth\t#notes\n"
    "noun\tfood\t1\tapple\t\t\t\tappel\tc\tappels\tpomme\tf\tแอปเปิล\ta fruit\n"
    "verb\tsport;school\t2\t(to) run\t(to) jog\tran\trun\trennen;hardlopen\t\t\tcourir\t\tวิ่ง\t\n"
    "\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
    "adjective\tshop\t\tcheap\t\t\t\tgoedkoop\t\t\tbon marché\t\tถูก\t\n"
    "1\t1\t\tegg\t\t\t\tei\tneuter\t\tœuf\tm\tไข่\tnumbers work as well\n";

TEST_F(TableImportTest, GoodTableGivesSortedCanonicalRecordsPerLanguage) {
    const std::string path = WriteTable("words.tsv", GoodTable);
    const ImportReport report = Import(path);
    // GoogleTest evaluates the streamed message only when the assertion fails, so front() is not
    // called on an empty list here.
    ASSERT_TRUE(report.Problems.empty()) << FormatProblem(path, report.Problems.front());

    // Record's list follows the order of the fields in the file: headword, word type, categories,
    // gender, a field left empty throughout these tests, past tense, past participle, level,
    // synonyms and antonyms. For apple, noun gives 1, food gives 1, and the level 1 lands in field
    // 7.
    const std::string apple = Record({"apple", "1", "1", "", "", "", "", "1"},
                                     {{2, "appel"}, {4, "pomme"}, {5, ThaiApple}});
    const std::string cheap =
        Record({"cheap", "3", "4"}, {{2, "goedkoop"}, {4, "bon march\xE9"}, {5, ThaiCheap}});
    // The byte 9C is the letter œ in Windows-1252. The row named its type and category as 1 and 1
    // and must give the same fields as a row that says noun and food.
    const std::string egg = Record({"egg", "1", "1"}, {{2, "ei"},
                                                       {4,
                                                        "\x9C"
                                                        "uf"},
                                                       {5, ThaiEgg}});
    // The two category names sport;school become the numbers 2^3, with "^" as the item separator
    // of the file. The record sorts under "run", behind egg, so the "(to) " in front does not
    // count for the order, although "(" comes before the letters as a byte.
    const std::string run = Record({"(to) run", "2", "2^3", "", "", "ran", "run", "2", "(to) jog"},
                                   {{2, "rennen^hardlopen"}, {4, "courir"}, {5, ThaiRun}});
    // The whole file is compared, which also pins the header count, the source line, the line ends
    // and the order of the records.
    EXPECT_EQ(test::ReadRaw(FolderFile("Kalmoria.D01")), DataFile({apple, cheap, egg, run}));

    // Type, categories and level belong to the row and appear in the record of each language,
    // while past tense and synonyms stay with the language whose column gave them. That is why the
    // Thai record for run has empty fields where the English one has "ran" and "(to) jog".
    const std::string thaiCheap =
        Record({ThaiCheap, "3", "4"}, {{1, "cheap"}, {2, "goedkoop"}, {4, "bon march\xE9"}});
    const std::string thaiRun = Record({ThaiRun, "2", "2^3", "", "", "", "", "2"},
                                       {{1, "(to) run"}, {2, "rennen^hardlopen"}, {4, "courir"}});
    const std::string thaiApple = Record({ThaiApple, "1", "1", "", "", "", "", "1"},
                                         {{1, "apple"}, {2, "appel"}, {4, "pomme"}});
    const std::string thaiEgg = Record({ThaiEgg, "1", "1"}, {{1, "egg"},
                                                             {2, "ei"},
                                                             {4,
                                                              "\x9C"
                                                              "uf"}});
    // The Thai records stand in the order of their first bytes, B6, C7, E1 and E4, which differs
    // from the order of the rows in the table.
    EXPECT_EQ(test::ReadRaw(FolderFile("Kalmoria.D05")),
              DataFile({thaiCheap, thaiRun, thaiApple, thaiEgg}));

    // The variant joins the headword after a "^", so appel with the variant appels becomes
    // "appel^appels". The gender "c" is written as 4, and "neuter" in the row for egg as 3.
    const std::string dutchApple = Record({"appel^appels", "1", "1", "4", "", "", "", "1"},
                                          {{1, "apple"}, {4, "pomme"}, {5, ThaiApple}});
    const std::string dutchEgg = Record({"ei", "1", "1", "3"}, {{1, "egg"},
                                                                {4,
                                                                 "\x9C"
                                                                 "uf"},
                                                                {5, ThaiEgg}});
    const std::vector<std::string> dutch = FileRecords(FolderFile("Kalmoria.D02"));
    ASSERT_EQ(dutch.size(), 4u);
    EXPECT_EQ(dutch[0], dutchApple);
    EXPECT_EQ(dutch[1], dutchEgg);

    // The Western code page holds letters outside Latin-1 too; the sort key keeps them last.
    const std::vector<std::string> french = FileRecords(FolderFile("Kalmoria.D04"));
    ASSERT_EQ(french.size(), 4u);
    EXPECT_EQ(french[0].substr(0, 11), "bon march\xE9`");
    EXPECT_EQ(french[3].substr(0, 4),
              "\x9C"
              "uf`");

    // Four files answer to the four languages of the table. German has no column, so slot 3 must
    // get no file at all, not even an empty one.
    EXPECT_EQ(report.WrittenFiles.size(), 4u);
    EXPECT_FALSE(fs::exists(FolderFile("Kalmoria.D03")));
}

TEST_F(TableImportTest, TableFromAPipeGivesTheSameFiles) {
    // A regular table is read again for every language; a pipe can be read only once.
    ASSERT_TRUE(Import(WriteTable("words.tsv", GoodTable)).Problems.empty());
    // Index 0 holds slot 1. A slot without a file is kept as an empty list, so the second import
    // is also checked for writing files where the first wrote none.
    std::vector<std::vector<std::string>> fromFile;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const std::string path = DataFilePath(Folder() + "/", slot);
        fromFile.push_back(fs::exists(path) ? FileRecords(path) : std::vector<std::string>{});
        // The files are removed so that the second import has to write them afresh; otherwise the
        // comparison could pass on what the first import left. Removing a path that does not exist
        // is no error.
        fs::remove(path);
    }
    // The whole table fits in the pipe's buffer, so it is written before the import reads.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // One write must take the whole table, since nothing feeds the pipe later. The write end is
    // then closed, because a reader reaches the end of the data only when no writer is left; with
    // it open the import would wait forever.
    ASSERT_EQ(::write(ends[1], GoodTable.data(), GoodTable.size()),
              static_cast<ssize_t>(GoodTable.size()));
    ::close(ends[1]);
    ImportOptions options;
    // The path opens the read end of the pipe by its descriptor number, so that end must stay open
    // until ImportTable returns. The path has no extension to tell the format, which is why the
    // format is set below.
    options.TablePath = "/dev/fd/" + std::to_string(ends[0]);
    options.Folder = Folder();
    options.Format = TableFormat::Tsv;
    const ImportReport report = ImportTable(options);
    ::close(ends[0]);
    ASSERT_TRUE(report.Problems.empty());
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const std::string path = DataFilePath(Folder() + "/", slot);
        // The same records; the source line names the pipe.
        EXPECT_EQ(fs::exists(path) ? FileRecords(path) : std::vector<std::string>{},
                  fromFile[static_cast<size_t>(slot) - 1])
            << slot;
    }
}

TEST_F(TableImportTest, CsvWithQuotesReadsTheSame) {
    // The quoted cell holds a comma that must stay text and not start a new cell; the lines end in
    // CR LF. The 17 characters compared below are the whole headword with its comma, plus the
    // grave accent that closes the field.
    const std::string path = WriteTable("words.csv",
                                        "en,nl,th\r\n\"apple\",\"appel\",แอปเปิล\r\n\"I'm fine, "
                                        "thanks\",\"Goed, dank je\",สบายดี\r\n");
    const ImportReport report = Import(path);
    ASSERT_TRUE(report.Problems.empty()) << FormatProblem(path, report.Problems.front());
    const std::vector<std::string> english = FileRecords(FolderFile("Kalmoria.D01"));
    ASSERT_EQ(english.size(), 2u);
    EXPECT_EQ(english[1].substr(0, 17), "I'm fine, thanks`");
}

TEST_F(TableImportTest, RepeatedHeadwordBecomesOneRecordAsLoadingMergesIt) {
    // Three rows share the Dutch headword, type and gender. The two city rows merge although
    // another row stands between them, and the money row remains a record of its own.
    const ImportedDictionary built = Build(
        "type\tcategories\tlevel\ten\tnl\tnl.gender\tnl.variant\tnl.synonyms\tde\n"
        "noun\tcity\t2\tbench\tbank\tcommon\tbanken\tzitbank\tBank\n"
        "noun\tmoney\t\tbank\tbank\tcommon\t\t\tBank\n"
        "noun\tcity\t\tsofa\tbank\tcommon\t\tsofa;zitbank\tSofa;Couch\n");
    ASSERT_TRUE(built.Problems.empty()) << built.Problems.front().Message;

    // The later row keeps its headword, takes the variant and the level of the earlier one
    // (its own are blank), and lists its own translations before those the earlier row adds.
    const std::vector<std::string>& dutch = built.Slots[2].Lines;
    ASSERT_EQ(dutch.size(), 2u);
    EXPECT_EQ(dutch[0], Record({"bank", "1", "5", "4"}, {{1, "bank"}, {3, "Bank"}}));
    // The synonym zitbank comes from both rows and is listed once, in the place the later row
    // gives it. The English group reads sofa^bench because sofa stands in the later row and bench
    // in the earlier.
    EXPECT_EQ(dutch[1], Record({"bank^banken", "1", "6", "4", "", "", "", "2", "sofa^zitbank"},
                               {{1, "sofa^bench"}, {3, "Sofa^Couch^Bank"}}));
    // The count is of rows folded into another record, so two rows that become one count as 1.
    // English has three different headwords in the same rows and merges nothing.
    EXPECT_EQ(built.Slots[2].MergedRows, 1);
    EXPECT_EQ(built.Slots[1].Lines.size(), 3u);
    EXPECT_EQ(built.Slots[1].MergedRows, 0);
}

// The import and the loader must merge repeated words alike, or a dictionary would change on its
// first load. The rows are merged once by Build and once by LoadDictionary from a file that holds
// them as separate records, and the results are compared.
TEST_F(TableImportTest, ThreeRowsOfOneWordMergeAsLoadingMergesThem) {
    const std::string header =
        "type\tcategories\tlevel\tnl\tnl.gender\tnl.synonyms\tnl.antonyms\ten\tde\n";
    const std::vector<std::string> rows = {
        "noun\tcity\t2\tbank\tc\tzitbank\t\tbench\tBank\n",
        "noun\tcity\t\tbank\tc\t\tstoel\tseat\tSitz;Bank\n",
        "noun\tcity\t1\tbank\tc\tsofa;zitbank\tkruk\tsofa\tSofa\n",
    };
    std::string table = header;
    std::vector<std::string> alone;
    for (const std::string& row : rows) {
        table += row;
        // A table of the header and one row gives that row's record as it is before any merge. The
        // records are gathered in table order, on which the outcome of merging depends.
        alone.push_back(Build(header + row).Slots[2].Lines.at(0));
    }
    const ImportedDictionary built = Build(table);
    ASSERT_TRUE(built.Problems.empty());
    EXPECT_EQ(built.Slots[2].MergedRows, 2);

    // The rows one by one in a data file, merged by loading itself.
    const std::string path = FolderFile("Kalmoria.D02");
    test::WriteRaw(path, DataFile(alone));
    // The state left by Build is cleared, so that LoadDictionary fills the store from the file
    // alone. Logs are sent to the scratch folder, and the data file's name has to be set before
    // the load.
    ResetApp();
    SetLogDirectory(Folder() + "/");
    Store().DataFileName[2] = path;
    LoadDictionary(2);
    EXPECT_EQ(Store().EntryLines[2], built.Slots[2].Lines);
    // The last row leads in every list: its level 1 wins over the 2 of the first row, and its
    // translation stands before those of the second and then the first. Bank occurs in two rows
    // and is listed once.
    EXPECT_EQ(built.Slots[2].Lines.at(0),
              Record({"bank", "1", "6", "4", "", "", "", "1", "sofa^zitbank", "kruk^stoel"},
                     {{1, "sofa^seat^bench"}, {3, "Sofa^Sitz^Bank"}}));
}

// Rows whose headwords differ in any byte stay two records, as loading keeps them, put in the
// order of their bytes; rows of one spelling merge wherever they stand in the table. Loading
// the files then merges, sorts and logs nothing.
TEST_F(TableImportTest, DistinctSpellingsStayApartAsLoadingKeepsThem) {
    // The word turkey stands in two rows with others between them, and Turkey and Dolphin differ
    // from their neighbours in the first letter's case alone. Five rows must therefore give four
    // records, with the capital before the small letter.
    const std::string table = WriteTable("birds.tsv",
                                         "en\tnl\n"
                                         "turkey\tkalkoen\n"
                                         "Turkey\tTurkije\n"
                                         "dolphin\tdolfijn\n"
                                         "turkey\tkalkoentje\n"
                                         "Dolphin\tDolfijn\n");
    ASSERT_TRUE(Import(table).Problems.empty());
    const std::string path = FolderFile("Kalmoria.D01");
    const std::vector<std::string> english = FileRecords(path);
    // Without a type column the word type is written as 0. The merged record lists kalkoentje
    // first because its row comes later in the table.
    EXPECT_EQ(english,
              (std::vector<std::string>{Record({"Dolphin", "0"}, {{2, "Dolfijn"}}),
                                        Record({"dolphin", "0"}, {{2, "dolfijn"}}),
                                        Record({"Turkey", "0"}, {{2, "Turkije"}}),
                                        Record({"turkey", "0"}, {{2, "kalkoentje^kalkoen"}})}));
    // The bytes are read before the load so that a file rewritten by loading would be noticed. The
    // event log is closed before the folder is checked for a sort log.
    const std::string written = test::ReadRaw(path);
    ResetApp();
    SetLogDirectory(Folder() + "/");
    Store().DataFileName[1] = path;
    LoadDictionary(1);
    CloseEventLog();
    EXPECT_EQ(Store().EntryLines[1], english);
    EXPECT_EQ(test::ReadRaw(path), written);
    EXPECT_FALSE(fs::exists(SortLogPath(Folder() + "/")));
}

TEST_F(TableImportTest, MergingKeepsEachGroupAtTwentyWords) {
    // MergeRecordLines is called directly here, without Build, so the test sets up the languages
    // itself.
    ResetLanguages();
    LoadLanguageConfig(FixtureFolder, Store().GroupCount);
    std::string many;
    std::string others;
    for (int i = 1; i <= 20; ++i) many += (i > 1 ? "^w" : "w") + std::to_string(i);
    for (int i = 1; i <= 5; ++i) others += (i > 1 ? "^x" : "x") + std::to_string(i);
    const std::string earlier = Record({"bank", "1"}, {{2, others}});
    const std::string later = Record({"bank", "1"}, {{2, many}});
    // The arguments are the slot, the earlier line and the later line. The later line already has
    // 20 words, so the five of the earlier one find no room and the result equals the later line.
    EXPECT_EQ(MergeRecordLines(1, earlier, later), later);
    // With the order turned round, the five words x1 to x5 come first and leave room for 15 more,
    // so w1 to w15 are kept and w16 to w20 dropped.
    EXPECT_EQ(MergeRecordLines(1, later, earlier),
              Record({"bank", "1"},
                     {{2, others + "^w1^w2^w3^w4^w5^w6^w7^w8^w9^w10^w11^w12^w13^w14^w15"}}));
}

struct ProblemCase {
    // The name becomes part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    std::string table;
    int line;
    int column;
    std::string messagePart;
};

// GoogleTest finds this function by its argument type and uses it to print the parameter. Without
// it the parameter would be shown as raw bytes, so it has to stay in the namespace of the type.
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

class TableImportProblems : public TableImportTest,
                            public testing::WithParamInterface<ProblemCase> {};

TEST_P(TableImportProblems, NameLineAndColumn) {
    const ImportedDictionary built = Build(GetParam().table);
    // Exactly one problem is expected, so a table added to the cases must contain a single fault;
    // a second one would end the test here.
    ASSERT_EQ(built.Problems.size(), 1u);
    const ImportProblem& problem = built.Problems.front();
    EXPECT_EQ(problem.Line, GetParam().line) << problem.Message;
    EXPECT_EQ(problem.Column, GetParam().column) << problem.Message;
    EXPECT_NE(problem.Message.find(GetParam().messagePart), std::string::npos) << problem.Message;
    // One fault empties the result for every language, including those whose own cells are in
    // order. Slots are counted from 1, so the vector has an unused place in front.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        EXPECT_TRUE(built.Slots[static_cast<size_t>(slot)].Lines.empty());
    }
}

// The text ends in a separator with nothing behind it. The expected message speaks of 21 words, so
// the empty item after the last ";" is not counted.
std::string TwentyOneWords() {
    std::string words;
    for (int i = 1; i <= 21; ++i) words += "w" + std::to_string(i) + ";";
    return words;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableImportProblems,
    testing::Values(
        ProblemCase{"UnknownColumn", "en\tcolour\napple\tred\n", 1, 2, "unknown column \"colour\""},
        ProblemCase{"UnknownDetail", "en\ten.plural\napple\tapples\n", 1, 2, "unknown column"},
        ProblemCase{"RepeatedColumnInAnyCase", "en\tEN\na\tb\n", 1, 2, "repeats column 1"},
        ProblemCase{"NoLanguageColumn", "type\tlevel\nnoun\t1\n", 1, 0, "no language column"},
        ProblemCase{"EmptyTable", "\n\t\n", 0, 0, "the table is empty"},
        ProblemCase{"RowTooShort", "en\tnl\napple\n", 2, 2, "has 1 cell; the first row has 2"},
        ProblemCase{"RowTooLong", "en\tnl\na\tb\tc\n", 2, 3, "has 3 cells"},
        ProblemCase{"TextInUnnamedColumn", "en\t\tnl\napple\tx\tappel\n", 2, 2, "has no name"},
        ProblemCase{"ItemSeparatorInHeadword", "en\nbank^x\n", 2, 1, "holds \"^\""},
        ProblemCase{"GroupSeparatorInTranslation", "en\tnl\napple\tap#pel\n", 2, 2, "holds \"#\""},
        ProblemCase{"FieldSeparatorInPastTense", "en\ten.past_tense\ngo\twe`nt\n", 2, 2,
                    "holds \"`\""},
        ProblemCase{"GroupSeparatorInVariant", "nl\tnl.variant\nauto\tauto#s\n", 2, 2,
                    "holds \"#\""},
        ProblemCase{"ItemSeparatorInSynonym", "en\ten.synonyms\nbig\tla^rge\n", 2, 2,
                    "holds \"^\""},
        ProblemCase{"ThaiInAWesternSlot", "en\tnl\nok\tแอป\n", 2, 2,
                    "has no place in Windows-1252"},
        ProblemCase{"AccentInTheThaiSlot", "en\tth\ncafe\tcafé\n", 2, 2,
                    "has no place in Windows-874, the code page of Thai (FONTCHAR=222)"},
        ProblemCase{"CombiningAccent", "en\ncafe\xCC\x81\n", 2, 1, "combining accent"},
        ProblemCase{"InvalidUtf8", "en\nab\xFF\n", 2, 1, "not valid UTF-8"},
        ProblemCase{"ControlCharacter", "en\na\x01z\n", 2, 1, "control character U+0001"},
        ProblemCase{"LineBreakInAQuotedWord", "en\tnl\n\"a\nb\"\tx\n", 2, 1, "a line break"},
        ProblemCase{"LinesCountedPastAQuotedNote",
                    "#note\ten\n\"line one\nline two\"\tapple\nx\tb^c\n", 4, 2, "holds \"^\""},
        ProblemCase{"LevelNotANumber", "en\tlevel\napple\tx1\n", 2, 2, "is not a number"},
        ProblemCase{"LevelTooLarge", "en\tnl.level\tnl\napple\t300\tappel\n", 2, 2, "out of range"},
        ProblemCase{"CategoryZero", "categories\ten\n0\tapple\n", 2, 1, "out of range"},
        ProblemCase{"UnknownWordType", "en\ttype\napple\tnoon\n", 2, 2,
                    "neither a number from 0 to 127 nor the name of a word type"},
        ProblemCase{"NegativeGender", "en\ten.gender\napple\t-1\n", 2, 2, "neither a number"},
        ProblemCase{"AmbiguousCategory", "en\tcategories\napple\ts\n", 2, 2,
                    "could be the category Sport, School, Shopping"},
        ProblemCase{"SixCategories", "en\tcategories\napple\t1;2;3;4;5;6\n", 2, 2, "at most 5"},
        ProblemCase{"TwentyOneTranslations", "en\tnl\napple\t" + TwentyOneWords() + "\n", 2, 2,
                    "holds 21 words; a record keeps at most 20"},
        ProblemCase{"DetailWithoutWord", "en\tnl\tnl.gender\napple\t\tc\n", 2, 3,
                    "in a row without an nl word"}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// Slot 0 is the answer for a name that matches no language. The match ignores case, also for Ç and
// Ñ, but not accents: Français is found and Francais is not. A German name for English is unknown
// too, as only the code, the English name and the language's own name count.
TEST(ColumnNames, CodesEnglishNamesAndOwnNamesInAnyCase) {
    struct Case {
        const char* name;
        int slot;
    };
    // Some literals are split because a hexadecimal escape takes in all hex digits that follow it.
    // In "\xA7ais" the letter a would be read as part of the escape.
    const Case cases[] = {
        {"en", 1},          {"English", 1},        {"ENGLISH", 1},   {"Dutch", 2},
        {"nederlands", 2},  {"German", 3},         {"DEUTSCH", 3},   {"fr", 4},
        {"French", 4},      {"Fran\xC3\xA7" "ais", 4}, {"FRAN\xC3\x87" "AIS", 4},
        {"th", 5},          {"Thai", 5},           {"\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", 5},
        {"Spanish", 7},     {"Espa\xC3\xB1" "ol", 7}, {"ESPA\xC3\x91" "OL", 7},
        {"italian", 8},     {"Italiano", 8},       {"Francais", 0},  {"Englisch", 0},
        {"", 0},            {"-", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SlotForColumnName(c.name), c.slot) << c.name;
}

// The help text must keep up with the slot table: a language added there without a change in the
// help fails this test. Slots with an empty code have no language and are skipped.
TEST(ImportHelp, NamesEveryLanguageOfTheSlotTable) {
    const std::string help = ImportHelpText();
    std::string codes;
    std::string freedictCodes;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageSlotInfo& info = LanguageSlot(slot);
        if (info.code.empty()) continue;
        codes += (codes.empty() ? "" : " ") + std::string(info.code);
        freedictCodes += (freedictCodes.empty() ? "" : " ") + std::string(info.freedictCode);
        EXPECT_NE(help.find(std::string(info.language)), std::string::npos) << slot;
        EXPECT_NE(help.find(std::string(info.ownName)), std::string::npos) << slot;
    }
    // The codes must stand together in slot order, parted by single spaces, on a line indented by
    // two spaces.
    const size_t codesAt = help.find("\n  " + codes);
    ASSERT_NE(codesAt, std::string::npos) << codes;
    // The offset 3 covers the line break and the two spaces of the indent, so this is the
    // character right behind the last code. It must be white space, or that code would be just the
    // beginning of a longer word. The cast is needed because isspace is undefined for negative
    // values.
    EXPECT_TRUE(std::isspace(static_cast<unsigned char>(help[codesAt + 3 + codes.size()])));
    EXPECT_NE(help.find("languages: " + freedictCodes + "."), std::string::npos) << freedictCodes;
    EXPECT_NE(help.find(DataFilePath("", LanguageCount) + " in FOLDER"), std::string::npos);
}

// The names come from the slot table itself, so a new language is covered without a change here.
// It also fails when two slots share a name, since a name can lead to one slot only.
TEST(ColumnNames, EveryNameOfTheSlotTableNamesItsSlot) {
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageSlotInfo& info = LanguageSlot(slot);
        if (info.code.empty()) continue;
        for (std::string_view name : {info.code, info.language, info.ownName}) {
            EXPECT_EQ(SlotForColumnName(name), slot) << name;
            EXPECT_EQ(SlotForColumnName(UpperAscii(name)), slot) << name;
        }
    }
}

TEST_F(TableImportTest, LanguageColumnsNamedByTheirNames) {
    // The detail column says Deutsch while its language column says deutsch, so the part before
    // the dot is matched without regard to case as well.
    const ImportedDictionary built =
        Build("English\tNEDERLANDS\tdeutsch\tFRAN\xC3\x87" "AIS\tEspa\xC3\xB1" "ol\tItaliano\t"
              "Deutsch.gender\nhouse\thuis\tHaus\tmaison\tcasa\tcasa\tn\n");
    ASSERT_TRUE(built.Problems.empty()) << built.Problems.front().Message;
    for (int slot : {1, 2, 3, 4, 7, 8}) {
        EXPECT_EQ(built.Slots[static_cast<size_t>(slot)].Lines.size(), 1u) << slot;
    }
    // The line begins with the headword, type 0 as no type was given, an empty category field and
    // gender 3 for neuter.
    EXPECT_EQ(built.Slots[3].Lines.at(0).substr(0, 10), "Haus`0``3`");
}

// ResetProgram removes the read hook with the rest of the program's state.
TEST_F(TableImportTest, ResetProgramRemovesTheReadHook) {
    // The hook would set this flag if the import still called it. An import that succeeds while
    // the flag stays false shows that ResetProgram took the hook away.
    bool ran = false;
    SetTableReadHookForTesting([&](int, size_t) { ran = true; });
    ResetProgram();
    const std::string table = WriteTable("good.tsv", GoodTable);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunImportCommand({table, Folder()}, out, err), 0) << err.str();
    EXPECT_FALSE(ran);
}

TEST_F(TableImportTest, ControlBytesOfTheTableReachTheTerminalEscaped) {
    // The header cell holds an escape sequence that would clear a terminal if the message repeated
    // it as it stands. The message must show the escape byte as the four characters \x1b and
    // contain no raw one.
    const std::string table = WriteTable("esc.tsv", "en\t\x1b[2Jred\napple\tx\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunImportCommand({table, Folder()}, out, err), 1);
    EXPECT_NE(err.str().find("unknown column \"\\x1b[2Jred\""), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(EscapeControlBytes("a\tb\x7f\xC2\x9B" "c\xC3\xA9"), "a\\x09b\\x7f\\u009bc\xC3\xA9");
}

TEST_F(TableImportTest, EveryFaultyRowIsReported) {
    const ImportedDictionary built = Build("en\tlevel\na^b\t1\nc\tx\nd\t2\n");
    ASSERT_EQ(built.Problems.size(), 2u);
    EXPECT_EQ(built.Problems[0].Line, 2);
    EXPECT_EQ(built.Problems[1].Line, 3);
}

TEST_F(TableImportTest, HeadwordsThatAgreeInThirtyLettersButNotInOrderAreRefused) {
    // The identity key keeps 30 letters of the headword; the word type decides the rest.
    const std::string stem(30, 'a');
    const ImportedDictionary built = Build("en\ttype\n" + stem + "z\t1\n" + stem + "b\t2\n");
    ASSERT_EQ(built.Problems.size(), 1u);
    EXPECT_EQ(built.Problems[0].Line, 3);
    EXPECT_NE(built.Problems[0].Message.find("line 2"), std::string::npos);
}

TEST_F(TableImportTest, NothingIsWrittenWhenTheTableHasAnError) {
    // A data file without records may be replaced without being asked for, so nothing but the
    // error in the table can be what keeps this one unchanged.
    test::WriteRaw(FolderFile("Kalmoria.D01"), "#R:0\r\n");
    const ImportReport report =
        Import(WriteTable("bad.tsv", "en\tnl\napple\tappel\npear\tpe^er\n"));
    EXPECT_EQ(report.Problems.size(), 1u);
    EXPECT_TRUE(report.WrittenFiles.empty());
    EXPECT_EQ(test::ReadRaw(FolderFile("Kalmoria.D01")), "#R:0\r\n");
    EXPECT_FALSE(fs::exists(FolderFile("Kalmoria.D02")));
}

TEST_F(TableImportTest, AFullDiskReplacesNoFileAndLeavesNoTemporary) {
    test::ScratchFolder full;
    // Each of the two data files comes to about 74,000 bytes for the 2000 rows below, so one fits
    // into 96 KiB and both do not. Where the system refuses the mount the test is skipped. The
    // table itself is written to another folder and takes no room here.
    test::TestMount mount = test::TestMount::Tmpfs(full.path(), 96 * 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    std::string table = "en\tnl\n";
    for (int i = 0; i < 2000; ++i) {
        table += "word" + std::to_string(i) + "\twoord" + std::to_string(i) + "\n";
    }
    test::WriteRaw(full.File("Kalmoria.D01"), "#R:0\r\n");
    test::WriteRaw(full.File("Kalmoria.D02"), "#R:0\r\n");
    ImportOptions options;
    options.TablePath = WriteTable("big.tsv", table);
    options.Folder = full.path();
    // The import has to prepare the new files for all languages before it replaces the first, or a
    // failure at the second would leave English new and Dutch old.
    EXPECT_THROW(ImportTable(options), InOutError) << "both files fit on the disk";
    // The first file would have fitted; it is not replaced while the second is not ready.
    EXPECT_EQ(test::ReadRaw(full.File("Kalmoria.D01")), "#R:0\r\n");
    EXPECT_EQ(test::ReadRaw(full.File("Kalmoria.D02")), "#R:0\r\n");
    // The exact list shows that the temporary files are removed after the failure. ImportTable
    // called directly leaves no lock file either, unlike RunImportCommand in the test of a changed
    // table.
    EXPECT_EQ(test::NamesIn(full.path()),
              (std::vector<std::string>{"Kalmoria.D01", "Kalmoria.D02"}));
}

// Rewriting in place keeps the file and its size, so only content and times differ. Renaming puts
// another file under the path, while a reader that has the old one open goes on reading the old
// bytes. The import must notice both.
enum class TableChange { RewrittenInPlace, RenamedOver };

struct TableChangeCase {
    const char* name;
    int pass;  // 0 checks all rows, 1 builds English, 2 Dutch
    // How far the pass has read when the change is made; 0 is before its first bytes. The value
    // must equal one that the hook is called with, or the change never happens and the test fails
    // on that.
    size_t bytesRead;
    TableChange change;
};

void PrintTo(const TableChangeCase& c, std::ostream* os) { *os << c.name; }

class TableChangedDuringImport : public TableImportTest,
                                 public testing::WithParamInterface<TableChangeCase> {
protected:
    void TearDown() override {
        // The hook refers to local variables of the test body, which no longer exist at this
        // point, so it is removed before anything else runs.
        SetTableReadHookForTesting({});
        TableImportTest::TearDown();
    }
};

// Another program saves the table with one letter of its last row changed, keeping its size.
void ChangeLastRow(const std::string& path, TableChange change) {
    std::string bytes = test::ReadRaw(path);
    // The last byte is the line feed, so this is the character before it: the last row turns from
    // woord3999 into woord399X. The table must end in a line feed preceded by a single-byte
    // character.
    const size_t at = bytes.size() - 2;
    bytes[at] = 'X';
    if (change == TableChange::RewrittenInPlace) {
        // The file is opened without truncation and one byte is overwritten, which leaves its size
        // as it was.
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, &bytes[at], 1, static_cast<off_t>(at)), 1);
        ::close(fd);
    } else {
        // The new content is written beside the table and moved over it in one step, so no reader
        // finds a half-written file under the path.
        test::WriteRaw(path + ".new", bytes);
        fs::rename(path + ".new", path);
    }
}

TEST_P(TableChangedDuringImport, FailsNamingTheTableAndWritesNothing) {
    // A first import fills the folder with data files that the failing import must leave byte for
    // byte as they are.
    ASSERT_TRUE(Import(WriteTable("words.tsv", GoodTable)).Problems.empty());
    const std::vector<std::string> names = test::NamesIn(Folder());
    std::vector<std::string> before;
    for (const std::string& name : names) before.push_back(test::ReadRaw(FolderFile(name)));

    // Two languages, so three passes, each reading more than one window of the table.
    std::string table = "en\tnl\n";
    for (int i = 0; i < 4000; ++i) {
        table += "word" + std::to_string(i) + "\twoord" + std::to_string(i) + "\n";
    }
    // The 4000 rows and the header make 73,786 bytes, more than one window of 65,536. The last row
    // therefore lies in the second window, still unread when the change is made after the first.
    ASSERT_GT(table.size(), size_t{1} << 16);
    const std::string path = WriteTable("long.tsv", table);
    // Saved long ago, so that a change gives it another modification time however coarse
    // the file system's clock.
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);

    bool changed = false;
    SetTableReadHookForTesting([&](int pass, size_t bytesRead) {
        // The change is made once, at the pass and position of the case. A second change is ruled
        // out by the flag, which also proves below that the hook was reached.
        if (changed || pass != GetParam().pass || bytesRead != GetParam().bytesRead) return;
        ChangeLastRow(path, GetParam().change);
        changed = true;
    });
    std::ostringstream out;
    std::ostringstream err;
    // The folder's files come from another table, words.tsv, so without --replace the command
    // would refuse them and give the same exit code for a different reason.
    EXPECT_EQ(RunImportCommand({"--replace", path, Folder()}, out, err), 1) << out.str();
    EXPECT_TRUE(changed);
    EXPECT_EQ(err.str(),
              "kalmimport: The table changed while it was being imported: " + path + "\n");
    // The folder's lock file stays; no temporary is left.
    std::vector<std::string> after = test::NamesIn(Folder());
    std::erase(after, "Kalmoria.lock");
    EXPECT_EQ(after, names) << "no temporary is left";
    for (size_t i = 0; i < names.size(); ++i) {
        // The comparison is wrapped in EXPECT_TRUE so that a failure prints the file's name and
        // not the contents of both files.
        EXPECT_TRUE(test::ReadRaw(FolderFile(names[i])) == before[i]) << names[i];
    }
}

// Passes 0 and 2 are the first and the last, so the cases cover a change during the check of the
// rows, between two passes and during the last one. In the last pass the English records have
// already been built, and their file still must not replace the old one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableChangedDuringImport,
    testing::Values(
        TableChangeCase{"RewrittenBetweenPasses", 1, 0, TableChange::RewrittenInPlace},
        TableChangeCase{"RenamedOverBetweenPasses", 1, 0, TableChange::RenamedOver},
        TableChangeCase{"RewrittenWhileTheCheckReads", 0, 1 << 16, TableChange::RewrittenInPlace},
        TableChangeCase{"RenamedOverWhileTheCheckReads", 0, 1 << 16, TableChange::RenamedOver},
        TableChangeCase{"RewrittenWhileTheLastPassReads", 2, 1 << 16,
                        TableChange::RewrittenInPlace},
        TableChangeCase{"RenamedOverWhileTheLastPassReads", 2, 1 << 16, TableChange::RenamedOver}),
    [](const testing::TestParamInfo<TableChangeCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(TableImportTest, CheckOnlyWritesNothing) {
    ImportOptions options;
    options.TablePath = WriteTable("words.tsv", GoodTable);
    options.Folder = Folder();
    options.CheckOnly = true;
    const ImportReport report = ImportTable(options);
    EXPECT_TRUE(report.Problems.empty());
    // The report is indexed by slot and gives the number of records even though nothing is
    // written.
    EXPECT_EQ(report.Records[1].Records, 4u);
    EXPECT_FALSE(fs::exists(FolderFile("Kalmoria.D01")));
}

// The bundled sample's data files are what kalmimport makes of its vocabulary table.
TEST(SampleData, DataFilesAreWhatKalmimportMakesOfTheTable) {
    const std::string sampleFolder = std::string(KALM_SAMPLE_DATA_DIR) + "/";
    const std::string vocabulary = sampleFolder + "vocabulary.tsv";
    // This test does not use the fixture class, so it makes its own folder and resets the global
    // state itself, before the import and at the end. The import runs in a copy of the
    // configuration so that the sample folder stays untouched.
    test::ScratchFolder folder;
    for (const auto& entry : fs::directory_iterator(sampleFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Kalmoria.C")) fs::copy_file(entry.path(), folder.File(name));
    }
    ResetStore();
    ImportOptions options;
    options.TablePath = vocabulary;
    options.Folder = folder.path();
    const ImportReport report = ImportTable(options);
    ASSERT_TRUE(report.Problems.empty()) << FormatProblem(vocabulary, report.Problems.front());

    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const std::string sample = DataFilePath(sampleFolder, slot);
        const std::string made = DataFilePath(folder.path() + "/", slot);
        // A language must have a file in both folders or in neither, which catches a sample file
        // that the table no longer produces.
        ASSERT_EQ(fs::exists(made), fs::exists(sample)) << made;
        if (!fs::exists(sample)) continue;
        // The bundled files say they are the sample, not the table's import.
        std::string expected = test::ReadRaw(sample);
        // The line ends on both sides are part of the text searched for, so it matches a complete
        // line and not the beginning of a longer one.
        const std::string sampleLine = "\r\n#source: sample\r\n";
        ASSERT_NE(expected.find(sampleLine), std::string::npos) << sample;
        expected.replace(expected.find(sampleLine), sampleLine.size(),
                         "\r\n#source: table vocabulary.tsv\r\n");
        // A plain equality check would print both files in full when they differ; this prints the
        // advice below instead.
        EXPECT_TRUE(test::ReadRaw(made) == expected)
            << "Kalmoria.D0" << slot << " differs from the table: rebuild it as "
            << "docs/data-files.md says";
    }
    EXPECT_FALSE(fs::exists(DataFilePath(sampleFolder, 6)));
    ResetLanguages();
    ResetStore();
}

struct CellSeparatorCase {
    const char* name;
    const char* fileName;
    std::string text;
    // The options are placed in front of the table and the folder on the command line.
    std::vector<std::string> options;
};

void PrintTo(const CellSeparatorCase& c, std::ostream* os) { *os << c.name; }

class CellSeparatorTest : public TableImportTest,
                          public testing::WithParamInterface<CellSeparatorCase> {};

// Every way of separating cells gives the files that the tab-separated table gives.
TEST_P(CellSeparatorTest, GivesTheFilesOfTheTabTable) {
    const std::string reference = WriteTable(
        "ref.tsv", "en\tnl\tnl.synonyms\tcategories\nhouse\thuis\twoning;pand\tfood;sport\n");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunImportCommand({reference, Folder()}, out, err), 0) << err.str();
    const std::string expectedEn = test::ReadRaw(FolderFile("Kalmoria.D01"));
    const std::string expectedNl = test::ReadRaw(FolderFile("Kalmoria.D02"));
    // The reference files are removed because the next table has another name, and a file with
    // records from a different table is refused without --replace.
    fs::remove(FolderFile("Kalmoria.D01"));
    fs::remove(FolderFile("Kalmoria.D02"));

    std::vector<std::string> args = GetParam().options;
    args.push_back(WriteTable(GetParam().fileName, GetParam().text));
    args.push_back(Folder());
    ASSERT_EQ(RunImportCommand(args, out, err), 0) << err.str();
    // The records behind the header and the source line, which names the table.
    const auto records = [](const std::string& bytes) {
        // The inner search finds the end of the header and the outer one the end of the source
        // line. The result starts with the CR LF that closes the source line, so both lines are
        // left out of the comparison.
        return bytes.substr(bytes.find("\r\n", bytes.find("\r\n") + 2));
    };
    EXPECT_EQ(records(test::ReadRaw(FolderFile("Kalmoria.D01"))), records(expectedEn));
    EXPECT_EQ(records(test::ReadRaw(FolderFile("Kalmoria.D02"))), records(expectedNl));
}

// The separator of words gives way to that of cells: when semicolons part the cells, commas part
// the words, and a comma table keeps the semicolon for words. The space in "woning, pand" must not
// reach the record. The file's name does not have to fit, as the semicolon is found in a .txt file
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellSeparatorTest,
    testing::Values(
        CellSeparatorCase{"SemicolonCsvSeparatesWordsByCommas",
                          "words.csv",
                          "en;nl;nl.synonyms;categories\r\nhouse;huis;woning, pand;food,sport\r\n",
                          {}},
        CellSeparatorCase{"SemicolonFoundInATableOfAnyName",
                          "words.txt",
                          "en;nl;nl.synonyms;categories\nhouse;huis;\"woning,pand\";food,sport\n",
                          {}},
        CellSeparatorCase{"CommaCsvKeepsTheSemicolon",
                          "words.csv",
                          "en,nl,nl.synonyms,categories\nhouse,huis,woning;pand,food;sport\n",
                          {}},
        CellSeparatorCase{"CellSeparatorGiven",
                          "words.csv",
                          "en|nl|nl.synonyms|categories\nhouse|huis|woning/pand|food/sport\n",
                          {"--cell-separator", "|", "--separator", "/"}},
        CellSeparatorCase{"CsvOptionOnASemicolonTable",
                          "words.tab",
                          "en;nl;nl.synonyms;categories\nhouse;huis;woning,pand;food,sport\n",
                          {"--csv"}}),
    [](const testing::TestParamInfo<CellSeparatorCase>& info) {
        return std::string(info.param.name);
    });

// A column name that holds a separator of another kind says which separator would read it.
TEST_F(TableImportTest, AHeaderCellHoldingAnotherSeparatorSaysSo) {
    // The .tsv table is split at tabs, so "nl;de" arrives as a single column name. The message has
    // to quote it, name the separator in it and point to the option that would split it.
    const std::string table = WriteTable("words.tsv", "en\tnl;de\nhouse\thuis;Haus\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunImportCommand({table, Folder()}, out, err), 1);
    EXPECT_NE(err.str().find("unknown column \"nl;de\""), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("holds \";\""), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("--cell-separator"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(FolderFile("Kalmoria.D01")));
}

struct SourceCase {
    const char* name;
    const char* source;  // the existing file's "#source:" line, "" for none, nullptr: no file
    bool withRecord;     // the existing file holds a record
    std::vector<std::string> options;
    int exitCode;
    const char* sourceAfter;  // the written file's "#source:" line; nullptr: file unchanged
    bool oldRecordKept;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class SourceRuleTest : public TableImportTest, public testing::WithParamInterface<SourceCase> {};

// A table replaces a file that came from the sample, from the same table or holds nothing;
// any other file only when told to replace or merge, and the old file stays as ".bak".
TEST_P(SourceRuleTest, ReplacesOnlyWhatCameFromTheTableOrWhenTold) {
    const SourceCase& c = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    const std::string data = FolderFile("Kalmoria.D01");
    std::string before;
    // The old file is made by a real import first, so its record is in the form the program
    // writes. The file is then put together again with the header, source line and record that the
    // case asks for.
    if (c.source != nullptr) {
        ASSERT_EQ(
            RunImportCommand({WriteTable("old.tsv", "en\tnl\ntree\tboom\n"), Folder()}, out, err),
            0)
            << err.str();
        const std::string written = test::ReadRaw(data);
        // The Dutch file also came from old.tsv and would be judged by the same rule. Without it,
        // the outcome depends on the English file alone.
        fs::remove(FolderFile("Kalmoria.D02"));
        const std::string record = FileRecords(data).back();
        before = c.withRecord ? "#R:1\r\n" : "#R:0\r\n";
        if (*c.source != '\0') before += std::string(c.source) + "\r\n";
        if (c.withRecord) before += record + "\r\n";
        test::WriteRaw(data, before);
        ASSERT_NE(written.find("\r\n#source: table old.tsv\r\n"), std::string::npos) << written;
    }
    std::vector<std::string> args = c.options;
    args.push_back(WriteTable("words.tsv", "en\tnl\nhouse\thuis\n"));
    args.push_back(Folder());
    // The streams still hold the output of the first import, which would otherwise mix with the
    // messages checked below.
    out.str("");
    err.str("");
    EXPECT_EQ(RunImportCommand(args, out, err), c.exitCode) << err.str();
    const std::string after = test::ReadRaw(data);
    // The command must refuse: the file keeps its bytes, no backup appears, and the message names
    // the file, its number of records and both options that would let the import go on.
    if (c.sourceAfter == nullptr) {
        EXPECT_EQ(after, before);
        EXPECT_NE(err.str().find("Kalmoria.D01 holds 1 record"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("--replace"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("--merge"), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(data + ".bak"));
        return;
    }
    // The count in the header follows the merge: 2 when the old tree record is kept beside house,
    // otherwise 1.
    EXPECT_TRUE(after.starts_with(std::string("#R:") + (c.oldRecordKept ? "2" : "1") + "\r\n" +
                                  c.sourceAfter + "\r\n"))
        << after;
    EXPECT_NE(after.find("house"), std::string::npos);
    EXPECT_EQ(after.find("tree") != std::string::npos, c.oldRecordKept);
    // A backup is made only of a file that held a record, and it has the old bytes exactly, even
    // after a merge that keeps the old record.
    EXPECT_EQ(fs::exists(data + ".bak"), c.source != nullptr && c.withRecord);
    if (fs::exists(data + ".bak")) {
        EXPECT_EQ(test::ReadRaw(data + ".bak"), before);
    }
}

// The source line decides, not the content: the same record passes under "sample" or the table's
// own name and is refused under another table's name, "mixed" or no source line. A merge marks the
// file as mixed, so a later import without an option will not replace it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceRuleTest,
    testing::Values(
        SourceCase{"NoFileBefore", nullptr, false, {}, 0, "#source: table words.tsv", false},
        SourceCase{"Sample", "#source: sample", true, {}, 0, "#source: table words.tsv", false},
        SourceCase{"SameTable",
                   "#source: table words.tsv",
                   true,
                   {},
                   0,
                   "#source: table words.tsv",
                   false},
        SourceCase{"NoRecord", "#source: mixed", false, {}, 0, "#source: table words.tsv", false},
        SourceCase{"OtherTable", "#source: table other.tsv", true, {}, 1, nullptr, false},
        SourceCase{"Mixed", "#source: mixed", true, {}, 1, nullptr, false},
        SourceCase{"NoSourceLine", "", true, {}, 1, nullptr, false},
        SourceCase{"MixedReplaced",
                   "#source: mixed",
                   true,
                   {"--replace"},
                   0,
                   "#source: table words.tsv",
                   false},
        SourceCase{"MixedMerged", "#source: mixed", true, {"--merge"}, 0, "#source: mixed", true},
        SourceCase{
            "SampleMerged", "#source: sample", true, {"--merge"}, 0, "#source: mixed", true}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST_F(TableImportTest, ReplaceAndMergeTogetherAreAUsageError) {
    std::ostringstream out;
    std::ostringstream err;
    // Exit code 2 stands for a command line that cannot be used, as distinct from 1 for an import
    // that failed.
    EXPECT_EQ(RunImportCommand(
                  {"--replace", "--merge", WriteTable("w.tsv", "en\nhouse\n"), Folder()}, out, err),
              2);
    EXPECT_NE(err.str().find("--replace or --merge"), std::string::npos) << err.str();
}

TEST(ImportProblemText, NamesFileLineAndColumn) {
    // Zero means that the place is unknown, and that part is left out together with its colon, so
    // no ":0" shows up in a message.
    EXPECT_EQ(FormatProblem("t.tsv", {12, 4, "bad"}), "t.tsv:12:4: bad");
    EXPECT_EQ(FormatProblem("t.tsv", {12, 0, "bad"}), "t.tsv:12: bad");
    EXPECT_EQ(FormatProblem("t.tsv", {0, 0, "bad"}), "t.tsv: bad");
}

struct CommandCase {
    const char* name;
    // The words "BAD" and "OTHER" are replaced in the same way, by a table with a forbidden
    // character and by one whose words are parted by "|". An argument is replaced only when it
    // equals the word as a whole.
    std::vector<std::string> args;  // "TABLE" and "FOLDER" stand for a good table and folder
    int exitCode;
    std::string outPart;
    std::string errPart;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ImportCommandTest : public TableImportTest,
                          public testing::WithParamInterface<CommandCase> {};

TEST_P(ImportCommandTest, ExitCodeAndMessages) {
    const std::string table = WriteTable("words.tsv", GoodTable);
    const std::string badTable = WriteTable("bad.tsv", "en\nb^ad\n");
    const std::string otherTable = WriteTable("other.tsv", "en\tnl\napple\tappel|appeltje\n");
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        if (arg == "TABLE") arg = table;
        if (arg == "BAD") arg = badTable;
        if (arg == "OTHER") arg = otherTable;
        if (arg == "FOLDER") arg = Folder();
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunImportCommand(args, out, err), GetParam().exitCode) << err.str();
    // An empty expected text is found in any output, so a case that leaves it empty checks nothing
    // about that stream.
    EXPECT_NE(out.str().find(GetParam().outPart), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(GetParam().errPart), std::string::npos) << err.str();
    const bool written = fs::exists(FolderFile("Kalmoria.D01"));
    const bool checkOnly = std::find(args.begin(), args.end(), "--check") != args.end();
    // A data file must exist exactly when an import succeeded and was not just a check. The count
    // of arguments excludes --help and --version, which also return 0 but stand alone and import
    // nothing.
    EXPECT_EQ(written, GetParam().exitCode == 0 && !checkOnly && args.size() > 1);
}

// Faults in the command line return 2, while a faulty table, a table that cannot be found and a
// folder that does not exist return 1. With --csv the cells are parted by commas, so a comma as
// the word separator as well is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCommandTest,
    testing::Values(
        CommandCase{"Help", {"--help"}, 0, "Example (TSV", ""},
        CommandCase{"Version", {"--version"}, 0, "kalmimport (Kalmview) 1.0\n", ""},
        CommandCase{"Written", {"TABLE", "FOLDER"}, 0, "Kalmoria.D01: 4 records", ""},
        CommandCase{"CheckOnly", {"--check", "TABLE", "FOLDER"}, 0, "no file was written", ""},
        CommandCase{"OtherSeparator",
                    {"--separator", "|", "OTHER", "FOLDER"},
                    0,
                    "Kalmoria.D02: 1 record\n",
                    ""},
        CommandCase{"NoArguments", {}, 2, "", "expected a table and a folder"},
        CommandCase{"UnknownOption", {"--fast", "TABLE", "FOLDER"}, 2, "", "unknown option"},
        CommandCase{"SeparatorOfTwoCharacters",
                    {"--separator=ab", "TABLE", "FOLDER"},
                    2,
                    "",
                    "--separator takes one"},
        CommandCase{"SeparatorWithoutValue",
                    {"TABLE", "FOLDER", "--separator"},
                    2,
                    "",
                    "needs a character"},
        CommandCase{"SeparatorIsTheCellSeparator",
                    {"--csv", "--separator", ",", "TABLE", "FOLDER"},
                    2,
                    "",
                    "also the table's cell separator"},
        CommandCase{"TableWithErrors", {"BAD", "FOLDER"}, 1, "", "bad.tsv:2:1: en:"},
        CommandCase{"MissingTable", {"nowhere.tsv", "FOLDER"}, 1, "", "File not found"},
        CommandCase{
            "MissingFolder", {"TABLE", "/nonexistent-kalmview-folder"}, 1, "", "Path not found"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
