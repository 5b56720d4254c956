// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/freedict_import.h"
#include "program/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program/app_files.h"
#include "program/identity.h"
#include "dictionary/loader.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "dictd_support.h"
#include "gzip_support.h"
#include "import/dictd_index.h"
#include "import/import_error.h"
#include "import_command.h"
#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "platform/errors.h"
#include "platform/scratch_folder.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// Runs the import from dictd files to finished data files and compares the results byte for byte.
// Most tests write a small dictionary into one scratch folder, import it into another, and then
// read back the data files, the report or the error; some also load the files to prove that
// loading leaves them unchanged. Loading and record encoding work on program-wide state, so the
// tests that touch it must reset it before and after. A few tests at the level of single functions
// check parts of the import on their own, and the command tests drive the same path through its
// arguments and messages.
const std::string ConfigFolder = std::string(KALM_TEST_DATA_DIR) + "/import/";

// A canonical record line: fields 0 to 9, then the translation groups given by slot.
std::string Record(std::vector<std::string> fields,
                   const std::vector<std::pair<int, std::string>>& groups) {
    // Callers give just the leading fields they care about; the rest are padded with empty ones,
    // because a record line has a fixed number of fields.
    fields.resize(10);
    // Nine places let the slot number be the index directly; place 0 stays unused.
    std::vector<std::string> group(9);
    for (const auto& [slot, words] : groups) group[static_cast<size_t>(slot)] = words;
    std::string translations;
    // All eight groups are written, empty or not, with "#" between them, so a group is known by
    // its position. Record({"bank", "1"}, {{2, "bank^oever"}}) gives the translation field
    // "#bank^oever######": one mark before slot 2 and six after it.
    for (int slot = 1; slot <= 8; ++slot) translations += (slot > 1 ? "#" : "") + group[static_cast<size_t>(slot)];
    fields.push_back(translations);
    std::string line;
    // The backtick ends a field and does not merely separate two, so the line also ends with one.
    for (const std::string& field : fields) line += field + "`";
    return line;
}

// A data file as the import writes it.
std::string DataFile(const std::vector<std::string>& lines) {
    // The number after "#R:" counts records alone. An expected file that holds further comment
    // lines therefore has to be spelled out by hand in its test.
    std::string bytes = "#R:" + std::to_string(lines.size()) + "\r\n#source: mixed\r\n";
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// An English-Dutch dictionary: a duplicate headword, senses, tags, synonyms, an entry without
// translation and one whose headword a record cannot hold.
const std::vector<std::string> EngNld = {
    "house /haʊs/\nhuis, woning\n",
    "bank /bæŋk/ <n>\n1. bank, oever\n2. bank\n",
    "house /haʊs/\nhuis\n",
    "above /əbouv/\n\n",
    "coffee /kɒfi/\nkoffie, café\n         Note: a drink\n",
    "a^b /x/\nx\n",
    "walk /wɔːk/ <v>\nwandelen <v>\n   Synonyms: {stroll}\n",
};

// The two "house" entries share one record, and the repeated "bank" of the second sense is
// dropped. The tag <n> becomes word type 1 and <v> becomes 2. "above" and "a^b" have no record, as
// the first has no translation and the second holds a separator.
const std::string EngNldEnglish = DataFile({
    Record({"bank", "1"}, {{2, "bank^oever"}}),
    Record({"coffee", "0"}, {{2, "koffie^caf\xE9"}}),
    Record({"house", "0"}, {{2, "huis^woning"}}),
    Record({"walk", "2", "", "", "", "", "", "", "stroll"}, {{2, "wandelen"}}),
});

// Every translation becomes a headword that points back to the English word and takes over its
// word type, so "oever" is 1 like "bank". The synonym "stroll" does not appear on this side.
const std::string EngNldDutch = DataFile({
    Record({"bank", "1"}, {{1, "bank"}}),
    Record({"caf\xE9", "0"}, {{1, "coffee"}}),
    Record({"huis", "0"}, {{1, "house"}}),
    Record({"koffie", "0"}, {{1, "coffee"}}),
    Record({"oever", "1"}, {{1, "bank"}}),
    Record({"wandelen", "2"}, {{1, "walk"}}),
    Record({"woning", "0"}, {{1, "house"}}),
});

// Dictionaries and data files live in separate scratch folders, so listing the data folder shows
// exactly what an import left there.
class FreedictImportTest : public testing::Test {
protected:
    // The reset comes first because the store and settings are program-wide and an earlier test
    // may have filled them. Configuration files are copied for two slots only, yet tests also
    // import into slots 2 and 3, so an import must manage without one there.
    void SetUp() override {
        ResetProgram();
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C05"}) {
            fs::copy_file(ConfigFolder + name, m_folder.File(name));
        }
    }
    void TearDown() override {
        ResetProgram();
    }

    // Writes freedict-<name>.index and its data (gzip-compressed unless `plain`); gives the
    // index's path.
    std::string WriteDictionary(const std::string& name, const std::vector<std::string>& entries,
                                bool plain = false) const {
        const test::DictdFiles files = test::DictdDictionary(entries);
        // The name follows the pattern by which the import looks up a language pair, so "eng-nld"
        // is found as freedict-eng-nld.index with its data beside it.
        const std::string base = m_dictionaries.File("freedict-" + name);
        test::WriteRaw(base + ".index", files.Index);
        if (plain) {
            test::WriteRaw(base + ".dict", files.Data);
        } else {
            test::WriteRaw(base + ".dict.dz", test::Gzip(files.Data));
        }
        // The import takes either a pair name or the path of an index file; the path returned here
        // serves the second way.
        return base + ".index";
    }

    FreedictImportReport Import(const std::string& name, bool both = true) const {
        FreedictImportOptions options;
        options.Dictionary = name;
        options.Folder = m_folder.path();
        options.BothDirections = both;
        // Points the lookup of pair names at the scratch folder, so the result does not depend on
        // packages installed on the machine.
        options.DictionaryFolder = m_dictionaries.path();
        return ImportFreedict(options, nullptr);
    }

    std::string Data(int slot) const { return test::ReadRaw(DataFilePath(Folder(), slot)); }
    bool HasData(int slot) const { return fs::exists(DataFilePath(Folder(), slot)); }
    // DataFilePath is given the folder with its trailing slash, whereas the import options take it
    // without one.
    std::string Folder() const { return m_folder.path() + "/"; }
    std::string Dictionaries() const { return m_dictionaries.path() + "/"; }

    test::ScratchFolder m_folder;
    test::ScratchFolder m_dictionaries;
};

TEST_F(FreedictImportTest, EntriesBecomeSortedRecordsInBothDirections) {
    WriteDictionary("eng-nld", EngNld);
    const FreedictImportReport report = Import("eng-nld");
    EXPECT_EQ(Data(1), EngNldEnglish);
    EXPECT_EQ(Data(2), EngNldDutch);

    // Entries counts what was read, including the two entries that give no record.
    EXPECT_EQ(report.Entries, 7u);
    EXPECT_EQ(report.Slots[0].Slot, 1);
    // Seven entries less the two left out make five records; merging the two for "house" leaves
    // four.
    EXPECT_EQ(report.Slots[0].RecordsMade, 5u);
    EXPECT_EQ(report.Slots[0].Merged, 1u);
    EXPECT_EQ(report.Slots[0].RecordsWritten, 4u);
    EXPECT_EQ(report.Slots[1].Slot, 2);
    // The five usable entries give 2 + 2 + 2 + 1 + 1 translations, which makes eight reverse
    // records. "huis" occurs twice, so seven remain.
    EXPECT_EQ(report.Slots[1].RecordsMade, 8u);
    EXPECT_EQ(report.Slots[1].RecordsWritten, 7u);
    EXPECT_EQ(report.LeftOut.Total(), 2u);
    EXPECT_EQ(report.LeftOut.Count[static_cast<size_t>(LeftOutReason::NoTranslation)], 1u);
    ASSERT_EQ(report.LeftOut.Examples.size(), 2u);
    EXPECT_EQ(report.LeftOut.Examples[0].Word, "above");
    EXPECT_EQ(report.LeftOut.Examples[0].IndexLine, 5);  // after the database line
    EXPECT_EQ(report.LeftOut.Examples[1].Reason, LeftOutReason::Separator);
}

// Headwords that differ in any byte stay apart in both directions, in the order of their
// bytes, and the files load without a merge, a sort or a log.
TEST_F(FreedictImportTest, DistinctSpellingsStayApartInBothLanguages) {
    // "turkey" is given twice with different translations, so the same input shows both that equal
    // spellings merge and that "turkey" and "Turkey" do not.
    WriteDictionary("eng-nld",
                    {"turkey /x/\nkalkoen\n", "Turkey /x/\nTurkije\n", "dolphin /x/\ndolfijn\n",
                     "Dolphin /x/\nDolfijn\n", "turkey /x/\nkalkoentje\n"});
    Import("eng-nld");
    // Case decides the order only between words that are otherwise equal: "dolphin" precedes
    // "Turkey", but "Dolphin" precedes "dolphin". In a merge the later record's translations lead,
    // hence "kalkoentje" before "kalkoen".
    EXPECT_EQ(Data(1), DataFile({
                           Record({"Dolphin", "0"}, {{2, "Dolfijn"}}),
                           Record({"dolphin", "0"}, {{2, "dolfijn"}}),
                           Record({"Turkey", "0"}, {{2, "Turkije"}}),
                           Record({"turkey", "0"}, {{2, "kalkoentje^kalkoen"}}),
                       }));
    EXPECT_EQ(Data(2), DataFile({
                           Record({"Dolfijn", "0"}, {{1, "Dolphin"}}),
                           Record({"dolfijn", "0"}, {{1, "dolphin"}}),
                           Record({"kalkoen", "0"}, {{1, "turkey"}}),
                           Record({"kalkoentje", "0"}, {{1, "turkey"}}),
                           Record({"Turkije", "0"}, {{1, "Turkey"}}),
                       }));
    // Loading uses the application's folder and identity and writes its logs to the log directory,
    // so these are set before the first LoadDictionary and keep the logs inside the scratch
    // folder.
    App().AppDir = Folder();
    App().SettingsIdentity = "Kalmviewennl";
    SetLogDirectory(Folder());
    // Each file is read before loading and again after it, because loading may rewrite a file
    // whose records it had to merge or sort.
    for (int slot : {1, 2}) {
        const std::string written = Data(slot);
        Store().DataFileName[slot] = DataFilePath(Folder(), slot);
        LoadDictionary(slot);
        EXPECT_EQ(Data(slot), written) << slot;
    }
    CloseEventLog();
    // A sort log would mean that loading found records out of order, so its absence confirms that
    // the import and the loader agree on the order.
    EXPECT_FALSE(fs::exists(SortLogPath(Folder())));
}

TEST_F(FreedictImportTest, PlainDataAndOneWay) {
    WriteDictionary("eng-nld", EngNld, true);
    Import("eng-nld", false);
    EXPECT_EQ(Data(1), EngNldEnglish);
    // With one direction the file of the second language is still written, but with a count of 0
    // and no records.
    EXPECT_EQ(Data(2), DataFile({}));
}

TEST_F(FreedictImportTest, ASecondIdenticalImportChangesNothing) {
    WriteDictionary("eng-nld", EngNld);
    Import("eng-nld");
    const FreedictImportReport again = Import("eng-nld");
    EXPECT_EQ(Data(1), EngNldEnglish);
    EXPECT_EQ(Data(2), EngNldDutch);
    // The four records already there meet the same records from the dictionary and absorb them, so
    // the count stays at four.
    EXPECT_EQ(again.Slots[0].RecordsBefore, 4u);
    EXPECT_EQ(again.Slots[0].RecordsWritten, 4u);
}

// The import says where the records came from, and keeps the file it replaced when that
// held records.
TEST_F(FreedictImportTest, TheReplacedFileStaysAsBak) {
    WriteDictionary("eng-nld", EngNld);
    // The old file names a different source, which lets the test see that the new header replaces
    // that line and does not add a second one.
    const std::string table =
        "#R:1\r\n#source: table words.tsv\r\n" + Record({"tree", "1"}, {{2, "boom"}}) + "\r\n";
    test::WriteRaw(DataFilePath(Folder(), 1), table);
    Import("eng-nld");
    EXPECT_EQ(test::ReadRaw(DataFilePath(Folder(), 1) + ".bak"), table);
    // Five records are the one already in the file plus the four from the dictionary.
    EXPECT_TRUE(Data(1).starts_with("#R:5\r\n#source: mixed\r\n")) << Data(1);
    EXPECT_EQ(Data(1).find("#source: table"), std::string::npos) << Data(1);
    EXPECT_FALSE(fs::exists(DataFilePath(Folder(), 2) + ".bak")) << "no file before";
    // The first import created this file, so it had no predecessor to keep. The second replaces
    // it, and the backup must equal these bytes.
    const std::string first = Data(2);
    Import("eng-nld");
    EXPECT_EQ(test::ReadRaw(DataFilePath(Folder(), 2) + ".bak"), first);
}

TEST_F(FreedictImportTest, TheReversePackageMergesIntoTheSameRecords) {
    WriteDictionary("eng-nld", EngNld);
    // This package is written now but imported last, once the Dutch record for "huis" already
    // exists.
    WriteDictionary("nld-deu", {"huis /hœys/\nHaus\n"});
    WriteDictionary("nld-eng", {"huis /hœys/\nhome, house\n", "fiets /fits/\nbicycle\n"});
    Import("eng-nld");
    Import("nld-eng");
    const std::string dutch = Data(2);
    // The file's record comes first and the import's later, as loading merges neighbours.
    EXPECT_NE(dutch.find("\r\n" + Record({"huis", "0"}, {{1, "home^house"}}) + "\r\n"),
              std::string::npos)
        << dutch;
    // Record lines are searched with the line ends around them, so a match must be a complete line
    // and not part of a longer one.
    EXPECT_NE(dutch.find("\r\n" + Record({"fiets", "0"}, {{1, "bicycle"}}) + "\r\n"),
              std::string::npos);
    // The reverse direction of the Dutch package adds "home" to the English file, which the first
    // import had filled without it.
    EXPECT_NE(Data(1).find("\r\n" + Record({"home", "0"}, {{2, "huis"}}) + "\r\n"),
              std::string::npos);

    // Another pair adds its own group to the same Dutch record: German is slot 3.
    Import("nld-deu");
    // The English group is untouched by the German import, as a merge works on each translation
    // group by itself.
    EXPECT_NE(Data(2).find("\r\n" + Record({"huis", "0"}, {{1, "home^house"}, {3, "Haus"}}) + "\r\n"),
              std::string::npos)
        << Data(2);
    EXPECT_NE(Data(3).find(Record({"Haus", "0"}, {{2, "huis"}})), std::string::npos)
        << Data(3);
}

TEST_F(FreedictImportTest, TheFolderKeepsItsRecordsCommentsAndAlternativeIndex) {
    const std::string tree = Record({"tree", "1"}, {{2, "boom"}});
    // The string is split after \x1A because the letters a and f are hexadecimal digits and would
    // otherwise be read as part of the escape.
    test::WriteRaw(DataFilePath(Folder(), 1),
                   "#R:1\r\n# my own words\r\n" + tree + "\r\n#ALTINDEX\r\nalt`line\r\n\x1A" "after");
    WriteDictionary("eng-nld", EngNld);
    Import("eng-nld");
    const std::string english = Data(1);
    // The source line goes straight after the count and the user's own comment follows it. The
    // count of five covers "tree" and the four new records, not the lines of the alternative
    // index.
    EXPECT_TRUE(english.starts_with("#R:5\r\n#source: mixed\r\n# my own words\r\n")) << english;
    EXPECT_NE(english.find("\r\n" + tree + "\r\n"), std::string::npos);
    // Everything from #ALTINDEX on is carried over as it stands, including the bytes behind the 1A
    // character.
    EXPECT_TRUE(english.ends_with("\r\n#ALTINDEX\r\nalt`line\r\n\x1A" "after")) << english;
}

TEST_F(FreedictImportTest, AValueTheDictionaryReplacesStaysAsAComment) {
    // Fields 5 and 6 hold "goed", while the dictionary gives the forms "went" and "gone", so both
    // fields conflict with the import.
    const std::string mine = Record({"go", "2", "", "", "", "goed", "goed"}, {{2, "gaan"}});
    test::WriteRaw(DataFilePath(Folder(), 1), DataFile({mine}));
    WriteDictionary("eng-nld", {"go /ɡəʊ/ (went /wɛnt/ <>, gone /ɡɒn/ <>) <v>\ngaan, weggaan\n"});
    const FreedictImportReport report = Import("eng-nld");
    // The whole former record is kept in a comment directly above the merged one, so nothing the
    // user wrote is lost. The translations conflict with nothing and are simply joined.
    const std::string expected =
        "#R:1\r\n#source: mixed\r\n#merged: " + mine + "\r\n" +
        Record({"go", "2", "", "", "", "went", "gone"}, {{2, "gaan^weggaan"}}) + "\r\n";
    EXPECT_EQ(Data(1), expected);
    // One, although two fields changed: the count goes up once for the record.
    EXPECT_EQ(report.Slots[0].ReplacedValues, 1u);
    // After the first import the record already holds the dictionary's values, so nothing is
    // replaced and no comment is due.
    Import("eng-nld");
    EXPECT_EQ(Data(1), expected) << "a second import adds no comment";
}

TEST_F(FreedictImportTest, WordsOutsideTheCodePageAreLeftOutAndNamed) {
    // One "café" is a translation into Thai, which code page 874 cannot hold; the other is an
    // English headword, which can be written. That is why just one word is counted as left out.
    WriteDictionary("eng-tha", {"egg /ɛɡ/\nไข่, café\n", "café /x/\nร้านกาแฟ\n"});
    const FreedictImportReport report = Import("eng-tha");
    // Thai keys are the bytes as they stand: ร (C3) before ไ (E4).
    EXPECT_EQ(Data(5), DataFile({Record({"\xC3\xE9\xD2\xB9\xA1\xD2\xE1\xBF", "0"}, {{1, "caf\xE9"}}),
                                 Record({"\xE4\xA2\xE8", "0"}, {{1, "egg"}})}));
    EXPECT_EQ(report.LeftOut.Count[static_cast<size_t>(LeftOutReason::OutsideCodePage)], 1u);
    ASSERT_EQ(report.LeftOut.Examples.size(), 1u);
    EXPECT_EQ(report.LeftOut.Examples[0].Word, "café");
    EXPECT_EQ(report.LeftOut.Examples[0].IndexLine, 2);
}

TEST_F(FreedictImportTest, AFailedRenameLeavesEveryFileAsItWas) {
    test::WriteRaw(DataFilePath(Folder(), 1), "#R:0\r\n");
    // A directory in the place of the second data file makes replacing it fail after the new
    // contents have been prepared, which tests that the change to the first file does not survive
    // on its own.
    fs::create_directory(DataFilePath(Folder(), 2));  // cannot be replaced by a file
    WriteDictionary("eng-nld", EngNld);
    EXPECT_THROW(Import("eng-nld"), InOutError);
    EXPECT_EQ(Data(1), "#R:0\r\n");
    // The list is exact, so a leftover temporary or backup file would fail the test. Kalmoria.D02
    // is the directory made above.
    EXPECT_EQ(test::NamesIn(m_folder.path()),
              (std::vector<std::string>{"Kalmoria.C01", "Kalmoria.C05", "Kalmoria.D01",
                                        "Kalmoria.D02"}));
}

// An empty index or data string means that the file is not created, which is how the cases of
// missing files are expressed.
struct FaultCase {
    const char* name;
    std::string dictionary;  // the name given to the import
    std::string index;       // written as freedict-eng-nld.index unless empty
    std::string data;        // written as freedict-eng-nld.dict.dz unless empty
    std::string messagePart;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter,
// so messages show the name and not a dump of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FreedictImportFaults : public FreedictImportTest,
                             public testing::WithParamInterface<FaultCase> {};

TEST_P(FreedictImportFaults, ClearErrorAndNothingWritten) {
    const FaultCase& c = GetParam();
    if (!c.index.empty()) test::WriteRaw(Dictionaries() + "freedict-eng-nld.index", c.index);
    if (!c.data.empty()) test::WriteRaw(Dictionaries() + "freedict-eng-nld.dict.dz", c.data);
    // The second record line has "3^" where a number is expected after the caret, which makes it
    // unreadable.
    const std::string before = "#R:1\r\nx`1`3^`\r\n";
    test::WriteRaw(DataFilePath(Folder(), 1), before);
    std::string message;
    try {
        // Only this case keeps the bad record and gets a valid dictionary. The others have the
        // file replaced by an empty one, so the error they report must come from the dictionary or
        // its name.
        if (c.name == std::string("BadRecordInTheFolder")) {
            test::WriteRaw(Dictionaries() + "freedict-eng-nld.index", "a\tA\tI\n");
            test::WriteRaw(Dictionaries() + "freedict-eng-nld.dict.dz", test::Gzip("a /a/\neen\n"));
        } else {
            test::WriteRaw(DataFilePath(Folder(), 1), "#R:0\r\n");
        }
        Import(c.dictionary);
        FAIL() << "imported";
    } catch (const std::exception& e) {
        message = e.what();
    }
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    // A failed import may leave no second data file, no backup and no temporary file behind.
    EXPECT_EQ(test::NamesIn(m_folder.path()),
              (std::vector<std::string>{"Kalmoria.C01", "Kalmoria.C05", "Kalmoria.D01"}));
}

// The text is 19 bytes long. Index numbers are written in base 64 with A as 0, so "A" and "S" mean
// offset 0 and length 18, which is the entry without its final newline.
const std::string GoodData = test::Gzip("house /haʊs/\nhuis\n");

// "B" and "/" are 1 and 63, so that entry would end at byte 64, past the 19 there are. "BAAAAA" is
// 64 to the fifth power, 1073741824, and with the length of 18 gives the 1073741842 bytes in the
// message. The corrupt file has bytes 12 to 14 overwritten, behind gzip's fixed ten-byte header,
// so that the damage is in the compressed data. For the pair without slots the index of eng-nld is
// present, which is why the message can offer it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreedictImportFaults,
    testing::Values(
        FaultCase{"MissingPackage", "eng-nld", "", "",
                  "freedict-eng-nld.index: not found; install it with: apt-get install "
                  "dict-freedict-eng-nld"},
        FaultCase{"MissingData", "eng-nld", "house\tA\tS\n", "", "no data beside the index"},
        FaultCase{"CorruptData", "eng-nld", "house\tA\tS\n",
                  GoodData.substr(0, 12) + "\xFF\xFF\xFF" + GoodData.substr(15),
                  "freedict-eng-nld.dict.dz: the compressed data is corrupt"},
        FaultCase{"TruncatedData", "eng-nld", "house\tA\tS\n", GoodData.substr(0, 20),
                  "the compressed data ends early"},
        FaultCase{"IndexPastTheData", "eng-nld", "house\tA\tS\nhome\tB\t/\n", GoodData,
                  "freedict-eng-nld.index:2: the entry lies past the end of the data"},
        FaultCase{"IndexNeedsOverOneGibibyte", "eng-nld", "house\tA\tS\nhuge\tBAAAAA\tS\n",
                  GoodData,
                  "freedict-eng-nld.dict.dz: the index needs 1073741842 bytes of this data, more "
                  "than the 1 GiB a dictionary may have"},
        FaultCase{"MalformedIndexLine", "eng-nld", "house\tA\tS\nhome B S\n", GoodData,
                  "freedict-eng-nld.index:2: not an index line"},
        FaultCase{"PairWithoutSlots", "eng-rus", "house\tA\tS\n", GoodData,
                  "are not two of Kalmview's: eng nld deu fra tha spa ita (English, Dutch, German, "
                  "French, Thai, Spanish, Italian); installed pairs that fit: eng-nld"},
        FaultCase{"SameLanguageTwice", "eng-eng", "house\tA\tS\n", GoodData, "are not two of"},
        FaultCase{"NotAnIndex", "/tmp/words.txt", "", "", "not a dictd index"},
        FaultCase{"BadRecordInTheFolder", "eng-nld", "", "",
                  "Kalmoria.D01:2: '' is not a valid integer value"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A data file of many records gets its keys on several threads; the first record that cannot
// be read is still the one named, whichever piece of the file holds it.
TEST_F(FreedictImportTest, TheFirstBadRecordOfALargeFileIsNamed) {
    WriteDictionary("eng-nld", EngNld);
    std::string file = "#R:40000\r\n";
    for (int line = 2; line <= 40001; ++line) {
        const bool bad = line == 30002 || line == 35002;
        file += "w" + std::to_string(line) + (bad ? "`1`3^`" : "`1``") + "\r\n";
    }
    test::WriteRaw(DataFilePath(Folder(), 1), file);
    try {
        Import("eng-nld");
        FAIL() << "imported";
    } catch (const ImportFileError& e) {
        EXPECT_NE(std::string(e.what()).find("Kalmoria.D01:30002: "), std::string::npos) << e.what();
    }
    // The bad record is found before anything is replaced, so the file must keep its exact bytes.
    EXPECT_EQ(Data(1), file);
}

// The import takes a language exactly when the slot table names it by those three letters.
TEST(SlotForFreedictCode, AcceptsExactlyTheCodesOfTheSlotTable) {
    // An empty code must be refused even though a slot in the table may have no code of its own.
    EXPECT_EQ(SlotForFreedictCode(""), 0);
    int accepted = 0;
    std::string code = "aaa";
    // All 17576 codes of three lower-case letters are tried, so a code accepted by mistake is
    // found as surely as one that is missing.
    for (code[0] = 'a'; code[0] <= 'z'; ++code[0]) {
        for (code[1] = 'a'; code[1] <= 'z'; ++code[1]) {
            for (code[2] = 'a'; code[2] <= 'z'; ++code[2]) {
                // Zero stands for "not a language of the table", which is also what the function
                // must return then.
                int expected = 0;
                for (int slot = 1; slot <= LanguageCount; ++slot) {
                    if (LanguageSlot(slot).freedictCode == code) expected = slot;
                }
                EXPECT_EQ(SlotForFreedictCode(code), expected) << code;
                if (expected != 0) ++accepted;
            }
        }
    }
    int named = 0;
    for (int slot = 1; slot <= LanguageCount; ++slot)
        named += LanguageSlot(slot).code.empty() ? 0 : 1;
    // Equal counts mean that each slot with a code has its own three-letter dictionary code: if
    // two shared one, or one had none, fewer codes would be accepted than slots are named.
    EXPECT_EQ(accepted, named);
}

// Words left out of entries read apart join as though the entries had been read in the order
// of their index lines: the counts add up, and the examples are the first three of each reason.
TEST(LeftOutCounts, JoinInTheOrderOfTheIndexLines) {
    // Fills the counts and the examples by hand, one example for each word, so the join can be
    // tested without reading any entries.
    const auto counts = [](std::vector<std::pair<LeftOutReason, int>> words) {
        LeftOutCounts counted;
        for (const auto& [reason, line] : words) {
            ++counted.Count[static_cast<size_t>(reason)];
            counted.Examples.push_back({reason, "w" + std::to_string(line), line});
        }
        return counted;
    };
    constexpr LeftOutReason Long = LeftOutReason::TooLong;
    constexpr LeftOutReason None = LeftOutReason::NoTranslation;
    LeftOutCounts joined = counts({{Long, 4}, {None, 4}, {Long, 9}, {Long, 12}});
    joined.Count[static_cast<size_t>(Long)] += 5;  // more than the examples kept
    // The added words lie partly before and partly between those already there, so appending them
    // would give the wrong examples. The count for Long becomes 3 + 5 + 2 = 10.
    joined.Add(counts({{Long, 2}, {None, 3}, {None, 7}, {Long, 10}}));
    EXPECT_EQ(joined.Count[static_cast<size_t>(Long)], 10u);
    EXPECT_EQ(joined.Count[static_cast<size_t>(None)], 3u);
    std::vector<std::string> words;
    for (const LeftOutWord& word : joined.Examples) {
        words.push_back(word.Word + (word.Reason == Long ? " long" : " none"));
    }
    EXPECT_EQ(words, (std::vector<std::string>{"w2 long", "w3 none", "w4 long", "w4 none",
                                               "w7 none", "w9 long"}));
}

// A dictzip file is read by its chunks, the entries in the order of their data; the files and
// the summary are those of the same dictionary as plain data, which is read whole in the order
// of the index.
TEST_F(FreedictImportTest, ADictzipFileReadByChunksGivesWhatPlainDataGives) {
    // Enough entries for several pieces; repeated headwords and translations, entries without
    // a translation, and the data in another order than the index.
    std::vector<std::string> entries;
    for (int i = 0; i < 20000; ++i) {
        // 7919 and 3000 have no common factor, so all 3000 headwords occur, each six or seven
        // times, and there is much to merge. Every 997th entry, starting with entry 5, has no
        // translation.
        const std::string word = "w" + std::to_string((i * 7919) % 3000);
        entries.push_back(i % 997 == 5 ? word + " /x/\n\n"
                                       : word + " /x/\nt" + std::to_string(i % 4000) + ", t" +
                                             std::to_string((i * 31) % 4000) + "\n");
    }
    std::vector<size_t> place(entries.size());
    // 6007 shares no factor with 20000, so each entry gets a place of its own; entry 1, for
    // example, lies at place 6007 of the data.
    for (size_t i = 0; i < place.size(); ++i) place[i] = (i * 6007) % entries.size();
    std::vector<uint64_t> offsets(entries.size());
    std::string data;
    std::vector<size_t> byPlace(entries.size());
    // Turns the mapping round, from place to entry, so the data can be written from front to back.
    for (size_t i = 0; i < place.size(); ++i) byPlace[place[i]] = i;
    for (const size_t i : byPlace) {
        // The offset is taken before the text is appended, since it is where the entry begins.
        offsets[i] = data.size();
        data += entries[i];
    }
    std::string index = "00databaseshort\tA\tB\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        index += entries[i].substr(0, entries[i].find(' ')) + "\t" + EncodeDictdNumber(offsets[i]) +
                 "\t" + EncodeDictdNumber(entries[i].size()) + "\n";
    }
    const std::string base = Dictionaries() + "freedict-eng-nld";
    test::WriteRaw(base + ".index", index);

    const auto importWith = [&](const std::string& suffix, const std::string& bytes) {
        // Both forms of the data are removed first, so the import can find only the one written
        // below.
        fs::remove(base + ".dict");
        fs::remove(base + ".dict.dz");
        // Without this the second run would merge into the records of the first, and its counts
        // would differ for that reason alone.
        for (int slot : {1, 2}) fs::remove(DataFilePath(Folder(), slot));
        test::WriteRaw(base + suffix, bytes);
        const FreedictImportReport report = Import("eng-nld");
        // The report is put into text so that one comparison covers the counts and the examples as
        // well as the two files.
        std::ostringstream summary;
        for (const FreedictSlotSummary& slot : report.Slots) {
            summary << slot.RecordsMade << " " << slot.Merged << " " << slot.FullMerges << " "
                    << slot.ReplacedValues << " " << slot.RecordsWritten << "\n";
        }
        for (const size_t n : report.LeftOut.Count) summary << n << " ";
        summary << "\n";
        for (const LeftOutWord& word : report.LeftOut.Examples) {
            summary << word.IndexLine << " " << word.Word << "\n";
        }
        return std::vector<std::string>{Data(1), Data(2), summary.str()};
    };
    const std::vector<std::string> plain = importWith(".dict", data);
    EXPECT_EQ(importWith(".dict.dz", test::Dictzip(data, 1000)), plain);
    // Ordinary gzip has no table of chunks to read from, so this covers compressed data without
    // one.
    EXPECT_EQ(importWith(".dict.dz", test::Gzip(data)), plain);
    // The leading line end makes sure that 7 is the whole line number. The check also shows that
    // the compared summaries do contain words left out.
    EXPECT_NE(plain[2].find("\n7 w"), std::string::npos) << plain[2];  // entry 5, after the database line
}

TEST(ReverseRecordLine, IsWhatEncodingTheRecordGives) {
    struct Case {
        std::string headword;
        int wordType;
        int gender;
        int group;
        std::string translation;
    };
    // The cases cover groups 1 to 8 at both ends, a headword that begins with a parenthesis and
    // bytes outside ASCII.
    const Case cases[] = {{"huis", 0, 0, 1, "house"},   {"Haus", 1, 3, 2, "huis"},
                          {"(sich) waschen", 2, 0, 1, "wash"}, {"x", 15, 5, 8, "y z"},
                          {"caf\xE9", 0, 0, 4, "caf\xE9"}};
    ResetStore();
    // One string serves all cases, so the function must replace its contents; appending would fail
    // from the second case on.
    std::string line;
    for (const Case& c : cases) {
        WordRecordBuffer& record = Store().WordRecord[3];
        // The same record buffer is used for each case, and without clearing it the translation of
        // the previous group would be encoded too.
        ClearRecord(3);
        record.Headword = c.headword;
        record.WordType = static_cast<int8_t>(c.wordType);
        record.Gender = static_cast<int8_t>(c.gender);
        record.Translations[static_cast<size_t>(c.group)][0] = c.translation;
        EncodeRecord(3);
        ReverseRecordLine(c.headword, c.wordType, c.gender, c.group, c.translation, line);
        EXPECT_EQ(line, record.RecordLine) << c.headword;
    }
    ResetStore();
}

TEST_F(FreedictImportTest, AMissingFolderIsAnError) {
    WriteDictionary("eng-nld", EngNld);
    FreedictImportOptions options;
    // The index is given by its path, so the dictionary is found and the missing target folder is
    // what causes the error.
    options.Dictionary = Dictionaries() + "freedict-eng-nld.index";
    options.Folder = m_folder.path() + "/nowhere";
    EXPECT_THROW(ImportFreedict(options, nullptr), InOutError);
}

struct CommandCase {
    const char* name;
    // Placeholders are needed because the case table is built before the fixture has created its
    // folders.
    std::vector<std::string> args;  // "DICT" stands for the fixture's index, "FOLDER" for the folder
    int exitCode;
    std::string outPart;
    std::string errPart;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class FreedictCommand : public FreedictImportTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(FreedictCommand, ExitCodeAndMessages) {
    const std::string index = WriteDictionary("eng-nld", EngNld);
    // The file name holds a raw escape sequence, which tests what the command prints when a name
    // comes from outside.
    WriteDictionary("eng-\x1b[2Jxx", EngNld);
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        // This searches within the argument so that "--freedict=DICT" works too; the search
        // respects case, so the option's own name is not touched.
        if (const size_t at = arg.find("DICT"); at != std::string::npos) arg.replace(at, 4, index);
        if (arg == "BADNAME") arg = Dictionaries() + "freedict-eng-\x1b[2Jxx.index";
        if (arg == "FOLDER") arg = m_folder.path();
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunImportCommand(args, out, err), GetParam().exitCode) << err.str();
    EXPECT_NE(out.str().find(GetParam().outPart), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(GetParam().errPart), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
    // Data is expected only after a successful import. --version and --help also end with 0, but
    // they are single arguments and write nothing.
    EXPECT_EQ(HasData(1), GetParam().exitCode == 0 && args.size() > 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreedictCommand,
    testing::Values(
        CommandCase{"Summary", {"--freedict", "DICT", "FOLDER"}, 0,
                    "freedict-eng-nld.index: 7 entries read (eng to nld, both directions)\n"
                    "Kalmoria.D01: 4 records written (0 there before, 5 from the dictionary, 1 "
                    "merged into another)\n"
                    "Kalmoria.D02: 7 records written (0 there before, 8 from the dictionary, 1 "
                    "merged into another)\n"
                    "Left out: 2 words\n",
                    ""},
        CommandCase{"LeftOutNamed", {"--freedict=DICT", "--one-way", "FOLDER"}, 0,
                    "  index line 7: \"a^b\" (holds ` ^ or #", ""},
        CommandCase{"Version", {"--version"}, 0, "kalmimport (Kalmview) 1.0\n", ""},
        CommandCase{"HelpNamesFreedict", {"--help"}, 0, "--freedict DICT", ""},
        CommandCase{"FreedictWithoutFolder", {"--freedict", "DICT"}, 2, "",
                    "--freedict expects a folder after the dictionary"},
        CommandCase{"FreedictWithoutDictionary", {"--freedict"}, 2, "", "--freedict needs a"},
        CommandCase{"OneWayWithATable", {"--one-way", "t.tsv", "FOLDER"}, 2, "",
                    "--one-way goes with --freedict"},
        CommandCase{"TableOptionWithFreedict", {"--check", "--freedict", "DICT", "FOLDER"}, 2, "",
                    "are for tables"},
        CommandCase{"ControlBytesAreShownEscaped", {"--freedict", "BADNAME", "FOLDER"}, 1, "",
                    "eng-\\x1b[2Jxx"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// The installed English-Dutch package, when there is one: the files it gives are what loading
// makes of them, so the program starts on them without merging or sorting anything.
TEST(FreedictRealPackage, EnglishDutchImportsAndLoadsUnchanged) {
    const std::string index = std::string(FreedictFolder) + "/freedict-eng-nld.index";
    // The package is optional, so its absence skips the test and does not fail it.
    if (!fs::exists(index)) {
        GTEST_SKIP() << index << " is not installed (apt-get install dict-freedict-eng-nld)";
    }
    test::ScratchFolder folder;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const std::string config = ConfigFilePath(KALM_SAMPLE_DATA_DIR "/", slot);
        if (fs::exists(config)) fs::copy_file(config, ConfigFilePath(folder.path() + "/", slot));
    }
    ResetStore();
    FreedictImportOptions options;
    options.Dictionary = "eng-nld";
    options.Folder = folder.path();
    const FreedictImportReport report = ImportFreedict(options, nullptr);
    // Lower bounds are used because the number of entries depends on the installed release of the
    // package.
    EXPECT_GT(report.Entries, 7000u);
    EXPECT_GT(report.Slots[0].RecordsWritten, 7000u);
    EXPECT_GT(report.Slots[1].RecordsWritten, 10000u);
    const std::string english = test::ReadRaw(DataFilePath(folder.path() + "/", 1));
    // The ligature ĳ of the dictionary arrives as the two letters ij. The first "#" closes the
    // empty English group, so the Dutch words stand in group 2.
    EXPECT_NE(english.find("\r\nalways`0`````````#altijd^immer^steeds######`\r\n"),
              std::string::npos);

    // The application state is cleared before its folder and identity are set; done later, the
    // reset would wipe them.
    ResetApp();
    App().AppDir = folder.path() + "/";
    App().SettingsIdentity = "Kalmviewennl";
    SetLogDirectory(folder.path() + "/");
    for (int slot : {1, 2}) {
        const std::string path = DataFilePath(folder.path() + "/", slot);
        const std::string written = test::ReadRaw(path);
        Store().DataFileName[slot] = path;
        LoadDictionary(slot);
        EXPECT_EQ(test::ReadRaw(path), written) << "loading changed " << path;
    }
    CloseEventLog();
    EXPECT_FALSE(fs::exists(SortLogPath(folder.path() + "/"))) << "loading found disorder";
    // This test has no fixture to clean up after it, so it resets the store, the application and
    // the languages itself.
    ResetStore();
    ResetApp();
    ResetLanguages();
}

}  // namespace
}  // namespace kalm
