// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled sample: its merged records are what loading makes of the table's rows, every
// language pair loads from its data files in order, and every language file carries the whole
// interface. (That the data files are what kalmimport makes of the table is a test of tools/.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/delimited_text.h"
#include "dictionary/load_test_support.h"
#include "dictionary/loader.h"
#include "dictionary/progress.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "dictionary/table_import.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/program.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// The trailing slash is part of the value because paths here are made by plain concatenation. This
// line has to stay above VocabularyPath, which is built from it when the file's constants are
// initialised in order of definition.
const std::string SampleFolder = std::string(KALM_SAMPLE_DATA_DIR) + "/";
const std::string VocabularyPath = SampleFolder + "vocabulary.tsv";
// Slot 6 is left out, so loops over the sample's languages must use this list and not a range from
// 1 to 8.
const std::vector<int> SampleSlots = {1, 2, 3, 4, 5, 7, 8};

class SampleDataTest : public testing::Test {
protected:
    // The scratch folder is a member, so it already exists when this runs. The settings follow the
    // reset, and the log goes to the same folder that the tests later check for an event log.
    void SetUp() override {
        testing_support::ResetProcessState();
        App().AppDir = m_folder.path() + "/";
        App().SettingsIdentity = "Kalmviewennl";
        SetLogDirectory(App().AppDir);
    }
    // Runs before the fixture is destroyed, so the program state is reset while the scratch folder
    // member is still alive.
    void TearDown() override {
        ResetProgram();
    }

    // Copies the sample files whose names begin with `prefix` into the scratch folder.
    void CopySample(const std::string& prefix) {
        // The prefix is matched with case. A file already in the scratch folder is replaced, and a
        // failed copy throws and so fails the test.
        for (const auto& entry : fs::directory_iterator(SampleFolder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) {
                fs::copy_file(entry.path(), m_folder.File(name),
                              fs::copy_options::overwrite_existing);
            }
        }
    }

    std::string Folder() const { return m_folder.path() + "/"; }

private:
    test::ScratchFolder m_folder;
};

// The records of every row on its own, in identity-key order: what the file would hold if
// the tool did not merge.
std::vector<std::string> UnmergedRecords(int slot) {
    const DelimitedTable table = ParseDelimitedText(ReadFileBytes(VocabularyPath), '\t');
    std::vector<std::string> lines;
    // Row 0 is the header, which goes along with each data row. Every call therefore sees a table
    // with one data row and has no second row to merge it with.
    for (size_t i = 1; i < table.Rows.size(); ++i) {
        const ImportedDictionary one = BuildDictionary({table.Rows[0], table.Rows[i]}, ';');
        for (const std::string& line : one.Slots[static_cast<size_t>(slot)].Lines) {
            lines.push_back(line);
        }
    }
    // Rows with equal identity keys keep their order in the table, so the lines handed to the
    // loader do not depend on how the sort treats ties.
    std::stable_sort(lines.begin(), lines.end(), [slot](const auto& a, const auto& b) {
        return IdentityKey(slot, a) < IdentityKey(slot, b);
    });
    return lines;
}

// Writes the unmerged records to a data file in the scratch folder, lets LoadDictionary read them,
// and compares the entries in the store with the sample's own data file for that slot.
TEST_F(SampleDataTest, MergedRecordsAreThoseLoadingMakesOfTheRowsAlone) {
    LoadLanguageConfig(SampleFolder, Store().GroupCount);
    int merges = 0;
    for (int slot : SampleSlots) {
        const std::vector<std::string> unmerged = UnmergedRecords(slot);
        const std::string path = DataFilePath(Folder(), slot);
        ReplaceFileLines(path, unmerged);
        Store().DataFileName[slot] = path;
        LoadDictionary(slot);
        std::vector<std::string> sample = ReadTextLines(DataFilePath(SampleFolder, slot));
        // Lines starting with # are no records and have no counterpart in EntryLines.
        std::erase_if(sample, [](const std::string& line) { return line.starts_with('#'); });
        EXPECT_EQ(Store().EntryLines[slot], sample) << "slot " << slot;
        // Counts the records that loading folded into others: 500 lines written and 490 entries
        // kept would add 10. A total of zero would mean that the comparison above never exercised
        // merging.
        merges += static_cast<int>(unmerged.size() - Store().EntryLines[slot].size());
    }
    // The sample holds words that two concepts share (Uhr for clock and watch, and more).
    EXPECT_GT(merges, 0);
    EXPECT_FALSE(fs::exists(EventLogPath(Folder())));
}

struct Pair {
    int a;
    int b;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Pair. A
// failure then shows 3-5 instead of raw bytes.
void PrintTo(const Pair& pair, std::ostream* os) { *os << pair.a << "-" << pair.b; }

class SamplePairs : public SampleDataTest, public testing::WithParamInterface<Pair> {};

// The two sides are checked differently: language a keeps only the records that have a translation
// in b, while b keeps all of its records.
TEST_P(SamplePairs, LoadWithoutErrorAndWithoutDisorder) {
    CopySample("Kalmoria.");
    LoadLanguageConfig(Folder(), Store().GroupCount);
    const auto [a, b] = GetParam();
    App().LangA = a;
    App().LangB = b;
    // The record lines, without the header and the comments.
    const auto recordLines = [this](int slot) {
        std::vector<std::string> lines = ReadTextLines(DataFilePath(Folder(), slot));
        std::erase_if(lines, [](const std::string& line) { return line.starts_with('#'); });
        return lines;
    };
    const std::vector<std::string> linesA = recordLines(a);
    // Both file names and both languages are set before the first load, since the entries expected
    // for a depend on which language b is.
    for (int slot : {a, b}) Store().DataFileName[slot] = DataFilePath(Folder(), slot);
    ASSERT_NO_THROW(LoadDictionary(a));
    ASSERT_NO_THROW(LoadDictionary(b));

    // A pair out of order would have been written to the event log.
    EXPECT_FALSE(fs::exists(EventLogPath(Folder())));
    const size_t withoutB = static_cast<size_t>(
        std::count_if(linesA.begin(), linesA.end(), [b](const std::string& line) {
            // DecodeRecord works on the slot's buffer, so RecordLine has to be filled first. With
            // 400 record lines in a, of which 12 have a blank first translation in b, the expected
            // count is 388.
            WordRecordBuffer& record = Store().WordRecord[ScratchSlot];
            record.RecordLine = line;
            DecodeRecord(ScratchSlot);
            return IsBlank(record.Translations[static_cast<size_t>(b)][0]);
        }));
    EXPECT_EQ(static_cast<size_t>(Store().EntryCount(a)), linesA.size() - withoutB);
    EXPECT_EQ(Store().EntryCount(b), static_cast<int>(recordLines(b).size()));
    // Guards against a nearly empty sample, for which the two equalities above could hold with
    // nothing loaded.
    EXPECT_GT(Store().EntryCount(a), 300);
}

// Pairs are ordered, so 1-2 and 2-1 are both tested, because only the first language is filtered
// by the other. Seven slots give 7 times 6, or 42 pairs.
std::vector<Pair> AllPairs() {
    std::vector<Pair> pairs;
    for (int a : SampleSlots) {
        for (int b : SampleSlots) {
            if (a != b) pairs.push_back({a, b});
        }
    }
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguagePair, SamplePairs, testing::ValuesIn(AllPairs()),
                         [](const testing::TestParamInfo<Pair>& info) {
                             // Test names may not contain a hyphen, so the pair 3-5 becomes A3B5.
                             // The names must also be unique.
                             return "A" + std::to_string(info.param.a) + "B" +
                                    std::to_string(info.param.b);
                         });

// The headword is held in the bytes of the data file, not in UTF-8, and entries is the exact
// number of lines expected to begin with it.
struct MarkedWord {
    int slot;
    std::string headword;
    int entries;
};

TEST_F(SampleDataTest, KeepsTheWordsWhoseSortKeysSkipOrFoldCharacters) {
    // Two literals are split after a hex escape because the next letter, e or a, is itself a hex
    // digit and would be read as part of the escape.
    const MarkedWord words[] = {
        {2, "zich vergissen", 1},
        {3, "sich waschen", 1},
        {4, "se laver", 1},
        {4, "s'asseoir", 1},
        {1, "be hungry", 1},
        {1, "(to) go", 1},
        {3,
         "Stra\xDF"
         "e",
         1},
        {7,
         "ma\xF1"
         "ana",
         2},
        {1, "o'clock", 1},
        {2, "'s morgens", 1},
        {1, "100", 1},
        {4, "\xE0 droite", 1},
        {1, "bank", 2},
        {2, "bank", 3},
    };
    // Slots count from 1, hence the extra element. Index 0 and the slots outside the sample stay
    // empty.
    std::vector<std::vector<std::string>> lines(LanguageCount + 1);
    for (int slot : SampleSlots)
        lines[static_cast<size_t>(slot)] = ReadTextLines(DataFilePath(SampleFolder, slot));
    for (const MarkedWord& word : words) {
        const auto& file = lines[static_cast<size_t>(word.slot)];
        const auto count = std::count_if(file.begin(), file.end(), [&](const std::string& line) {
            // The delimiter after the headword is part of the match, so bank does not also count
            // longer words that begin with it.
            return line.starts_with(word.headword + "`") || line.starts_with(word.headword + "^");
        });
        EXPECT_EQ(count, word.entries) << word.slot << " " << word.headword;
    }
}

TEST_F(SampleDataTest, EveryLanguageFileCarriesTheWholeInterface) {
    LoadLanguageConfig(SampleFolder, Store().GroupCount);
    const LanguageTables& t = Languages();
    EXPECT_EQ(t.MessageCount, MessageRows);
    for (int slot : SampleSlots) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const std::string bytes = ReadFileBytes(ConfigFilePath(SampleFolder, slot));
        // The code page follows from the charset that the configuration gave this slot, so the
        // configuration must be loaded first.
        const int codePage = CodePageForCharset(t.FontCharset[slot]);
        // These three bytes are U+FFFD in UTF-8, the replacement character that marks bytes the
        // code page cannot decode.
        EXPECT_EQ(DecodeToUtf8(codePage, bytes).find("\xEF\xBF\xBD"), std::string::npos);
        // Every line ends with CR LF, and no message comes from another language's file.
        size_t messages = 0;
        for (const std::string& line : SplitLines(bytes)) messages += line.starts_with("M");
        EXPECT_EQ(messages, static_cast<size_t>(MessageRows));
        // A single line ending in a bare LF makes the two totals differ.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
                  std::count(bytes.begin(), bytes.end(), '\r'));

        EXPECT_EQ(t.FontCharset[slot], slot == 5 ? 222 : 0);
        EXPECT_EQ(t.FontName[slot], slot == 5 ? "Loma" : "DejaVu Sans");
        for (int n = 1; n <= MessageRows; ++n) EXPECT_TRUE(IsPresent(t.Messages[n][slot])) << n;
        for (int k = 1; k <= LanguageNameRows; ++k)
            EXPECT_TRUE(IsPresent(t.LanguageNames[k][slot]));
        for (int k = 1; k <= WordTypeRows; ++k) EXPECT_TRUE(IsPresent(t.WordTypeNames[k][slot]));
        // The sample fills categories 1 to 27 and leaves 28 blank, so adding a category means
        // changing this bound and the blank check together.
        for (int c = 1; c <= 27; ++c) {
            EXPECT_TRUE(IsPresent(t.CategoryNames[c][slot])) << c;
            EXPECT_EQ(t.CategoryExcluded[c][slot], 0) << c;
        }
        EXPECT_TRUE(IsBlank(t.CategoryNames[28][slot]));
        // The placeholders must survive translation literally, or there is nothing in the message
        // to replace.
        for (int n : {125, 126}) EXPECT_NE(t.Messages[n][slot].find("<lang>"), std::string::npos);
        for (int n : {129, 130}) {
            EXPECT_NE(t.Messages[n][slot].find("<ProdName>"), std::string::npos);
        }
        // Looks for a backslash followed by the letter n, two characters in the stored text, and
        // not for a real line break.
        EXPECT_NE(t.Messages[128][slot].find("\\n"), std::string::npos);
        EXPECT_EQ(t.Messages[138][slot], "-");
    }
}

}  // namespace
}  // namespace kalm
