// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "search/wildcard.h"

namespace kalm {
namespace {

// Record line of slot 1 with the given headword, word type and translation into slot 2.
std::string Line(const std::string& head, const std::string& toSlot2,
                 const std::string& type = "1") {
    // The translations come last, one group per slot with '#' between them. Slot 1's group stays
    // empty here, so the text after the '#' belongs to slot 2.
    return head + "`" + type + "`````````#" + toSlot2;
}

TEST(UpperAscii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(UpperAscii("house"), "HOUSE");
    EXPECT_EQ(UpperAscii("caf\xE9 [a-z]*?"), "CAF\xE9 [A-Z]*?");
}

TEST(TrimControls, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(TrimControls(" \t hou \r\n"), "hou");
    EXPECT_EQ(TrimControls("a b"), "a b");
    EXPECT_EQ(TrimControls("\x01\x02"), "");
    // A0 is the no-break space of CP1252; it counts neither as a blank nor as a control character
    // and stays.
    EXPECT_EQ(TrimControls("\xA0x\xA0"), "\xA0x\xA0");
}

// One headword and search text with the expected verdict. The name becomes part of the test's
// name, so it must be unique in its table and hold only letters, digits and underscores.
struct SearchCase {
    const char* name;
    const char* headword;
    const char* search;
    bool passes;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class PassesSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(PassesSearchTest, Decides) {
    EXPECT_EQ(PassesSearch(GetParam().headword, GetParam().search), GetParam().passes);
}

// A single blank means no search, while a blank in front of other text is matched like a letter,
// so " hou*" turns house down. Without wildcards the whole word has to agree: house does not let
// houses through. A set left open matches nothing, even where the text after the bracket would
// fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassesSearchTest,
    testing::Values(SearchCase{"EmptySearchPassesAll", "house", "", true},
                    SearchCase{"SingleBlankCountsAsNone", "house", " ", true},
                    SearchCase{"StarPassesAll", "house", "*", true},
                    SearchCase{"LowerPatternFoldsCase", "House", "hou*", true},
                    SearchCase{"UpperPatternFoldsCase", "house", "HOU*", true},
                    SearchCase{"PlainTextMustEqualWholeWord", "houses", "house", false},
                    SearchCase{"PlainTextEqualInOtherCase", "HOUSE", "house", true},
                    SearchCase{"AccentsAreNotFolded", "caf\xE9", "CAF\xC9", false},
                    SearchCase{"LoneBracketMatchesNothing", "house", "[", false},
                    SearchCase{"UnclosedSetMatchesNothing", "house", "[hou*", false},
                    SearchCase{"LeadingBlankIsPartOfPattern", "house", " hou*", false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

struct RowsCase {
    const char* name;
    std::vector<std::string> lines;
    std::string search;
    // Positions in lines counted from 1, one for each row: {1, 3} means that the first and the
    // third entry give rows.
    std::vector<int32_t> rowMap;
    std::vector<std::string> headwords;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

// The store and the language tables empty around each test.
class StoreTest : public testing::Test {
protected:
    // Both are shared by the whole test program, so a test must not find entries or digests left
    // by an earlier one.
    void SetUp() override {
        ResetStore();
        ResetLanguages();
    }
    void TearDown() override {
        ResetStore();
        ResetLanguages();
    }
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one of StoreTest.
class BuildWordRowsTest : public StoreTest, public testing::WithParamInterface<RowsCase> {};

TEST_P(BuildWordRowsTest, Rows) {
    const RowsCase& c = GetParam();
    Store().EntryLines[1] = c.lines;
    const WordListRows rows = BuildWordRows(1, 2, c.search);
    EXPECT_EQ(rows.RowMap, c.rowMap);
    EXPECT_EQ(rows.Headwords, c.headwords);
    ASSERT_EQ(rows.RowKeys.size(), rows.RowMap.size());
}

// In the first case entry 2 repeats bank and is passed over, which leaves 1 and 3. Where entry 1
// has no translation, entry 2 of the same headword supplies the row instead, so the map holds 2.
// Bank and bank differ in letter case and are therefore two runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildWordRowsTest,
    testing::Values(RowsCase{"OneRowPerHeadwordRun",
                             {Line("bank", "bank"), Line("bank", "oever", "2"), Line("cat", "kat")},
                             "",
                             {1, 3},
                             {"bank", "cat"}},
                    RowsCase{"RunsAreCaseSensitive",
                             {Line("Bank", "bank"), Line("bank", "bank")},
                             "",
                             {1, 2},
                             {"Bank", "bank"}},
                    RowsCase{"NoTranslationGivesNoRowButTheRunGoesOn",
                             {Line("bank", ""), Line("bank", "oever", "2"), Line("cat", "")},
                             "",
                             {2},
                             {"bank"}},
                    RowsCase{"BlankHeadwordBeforeAnyRowGivesNone",
                             {Line("", "leeg"), Line("cat", "kat")},
                             "",
                             {2},
                             {"cat"}},
                    RowsCase{
                        "SearchFiltersWithFoldedCase",
                        {Line("house", "huis"), Line("Houses", "huizen"), Line("mouse", "muis")},
                        "hou*",
                        {1, 2},
                        {"house", "Houses"}},
                    RowsCase{"SearchWithoutWildcardsIsWholeWord",
                             {Line("house", "huis"), Line("houses", "huizen")},
                             "HOUSE",
                             {1},
                             {"house"}},
                    RowsCase{"MalformedPatternGivesEmptyList",
                             {Line("house", "huis"), Line("mouse", "muis")},
                             "[",
                             {},
                             {}},
                    RowsCase{"BlankSearchTextListsAll",
                             {Line("house", "huis"), Line("mouse", "muis")},
                             " ",
                             {1, 2},
                             {"house", "mouse"}},
                    RowsCase{"NoEntriesNoRows", {}, "", {}, {}}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

// The rows as the word list is defined: every entry decoded, its upper-cased headword matched,
// one row per run of equal headwords with a first translation into language B.
WordListRows ReferenceRows(int langA, int langB, const std::string& search,
                           std::vector<std::string>& headwords, std::vector<std::string>& keys) {
    // Only RowMap is filled in. Headwords and keys are appended to the two output vectors, which
    // must be empty on entry.
    WordListRows rows;
    WordRecordBuffer& record = Store().WordRecord[langA];
    // Starting empty makes a blank headword ahead of the first row look like a repeat, so it gives
    // no row.
    std::string last;
    for (size_t i = 0; i < Store().EntryLines[langA].size(); ++i) {
        // DecodeRecord takes its input from the buffer, so the line has to be put there first.
        // Every entry is decoded, matched or not, which leaves the last one in the buffer for the
        // caller to compare.
        record.RecordLine = Store().EntryLines[langA][i];
        DecodeRecord(langA);
        if (IsPresent(search) && !MatchWildcard(UpperAscii(record.Headword), UpperAscii(search)))
            continue;
        // The variable last changes only when a row is added, so entries dropped for the search or
        // for want of a translation do not end a run: bank, an untranslated cat and bank again
        // give one row.
        if (record.Headword == last) continue;
        // A language B outside 1 to LanguageCount reads group 0; the test gets here with langB 0.
        const int group = langB >= 1 && langB <= LanguageCount ? langB : 0;
        if (IsBlank(record.Translations[group][0])) continue;
        rows.RowMap.push_back(static_cast<int32_t>(i + 1));
        headwords.push_back(record.Headword);
        keys.push_back(SortKey(langA, record.Headword));
        last = record.Headword;
    }
    return rows;
}

// Random entries: few headwords in runs, letter case, variants and marks, blank, spaced and
// missing first translations, long words that share their first thirty letters; in file
// order or sorted by headword key.
std::vector<std::string> RandomEntries(std::mt19937& random, bool sorted) {
    auto pick = [&random](const auto& choices) {
        return choices[std::uniform_int_distribution<size_t>(0, std::size(choices) - 1)(random)];
    };
    // The last two agree in their first 32 characters and differ in the 33rd, so a key cut short
    // before that cannot tell them apart.
    const std::string heads[] = {"house",
                                 "House",
                                 "hou se",
                                 "mouse",
                                 "abc",
                                 "",
                                 "(to) go",
                                 "be it",
                                 "bank",
                                 "tion",
                                 "action",
                                 "caring",
                                 "h\xE9use",
                                 "abcdefghijklmnopqrstuvwxyzabcdefz",
                                 "abcdefghijklmnopqrstuvwxyzabcdefa"};
    const std::string tails[] = {"", "", "^var", "#1", "^v#1"};
    const std::string firsts[] = {"", " ", "  ", " x", "w", "\x01w", "^w"};
    std::vector<std::string> lines;
    const int count = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < count; ++i) {
        std::string translations;
        for (int g = 1; g <= 3; ++g) {
            if (g > 1) translations += '#';
            translations += pick(firsts);
        }
        lines.push_back(pick(heads) + pick(tails) + "`1`````````" + translations);
        // About one entry in four is repeated at once, which gives runs of equal headwords even in
        // unsorted lists.
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) lines.push_back(lines.back());
    }
    if (sorted) {
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return SortKey(1, a) < SortKey(1, b);
        });
    }
    return lines;
}

// The rows read from the entries' digest are the rows of the definition, the buffer of
// language A ends holding the last entry as though every entry had been decoded, and the
// start-word lookup finds the row the plain scan finds.
TEST_F(StoreTest, WordRowsAgreeWithDecodingEveryEntry) {
    std::mt19937 random(13);
    const char* searches[] = {"",      " ",         "*",    "HOU*", "h?use",
                              "*tion", "[a-c]*ing", "*s*e", "[",    "abc"};
    // The long word differs from two of the headwords only in its 33rd character, b against a and
    // z.
    const char* startWords[] = {"",  "a",    "ABC", "abcdefghijklmnopqrstuvwxyzabcdefb",
                                "h", "hous", "z",   "go"};
    for (int round = 0; round < 200; ++round) {
        ResetStore();
        // Even rounds are sorted and every third one plants a digest, so both kinds of list occur
        // with and without it: rounds 0 and 3 have one, rounds 2 and 1 do not.
        Store().EntryLines[1] = RandomEntries(random, round % 2 == 0);
        if (round % 3 == 0) {
            // As after a sort: the order of the keys is to be found again.
            Store().EntryDigests[1] = DigestOfEntries(1, Store().EntryLines[1]);
            Store().EntryDigests[1].KeysOrderedUpTo = SIZE_MAX;
            Store().EntryDigests[1].KeyOrderKnown = false;
            // Emptied so that, where headwords repeat, the comparison with a fresh digest below
            // holds only if BuildWordRows has filled it in again.
            Store().EntryDigests[1].SameHeadword.clear();
        }
        for (const int langB : {2, 3, 0}) {
            for (const char* search : searches) {
                std::vector<std::string> headwords;
                std::vector<std::string> keys;
                const WordListRows expected = ReferenceRows(1, langB, search, headwords, keys);
                // Both ways of building rows write to this one buffer, so the reference runs first
                // and its decoded fields are copied out.
                const RecordFields lastDecoded = Store().WordRecord[1];
                // Cleared so that fields left by the reference cannot pass for the work of
                // BuildWordRows.
                Store().WordRecord[1] = WordRecordBuffer{};
                const WordListRows rows = BuildWordRows(1, langB, search);
                ASSERT_EQ(rows.RowMap, expected.RowMap) << round << " " << search;
                ASSERT_EQ(rows.Headwords, headwords) << round << " " << search;
                ASSERT_EQ(rows.RowKeys, keys) << round << " " << search;
                // The pass that found the order again found the repeated headwords, too.
                ASSERT_EQ(Store().EntryDigests[1].SameHeadword,
                          DigestOfEntries(1, Store().EntryLines[1]).SameHeadword)
                    << round;
                // This holds for the search "[" too, which finds no row: the buffer must not
                // depend on which entries match.
                ASSERT_EQ(Store().WordRecord[1].Headword, lastDecoded.Headword) << round;
                ASSERT_EQ(Store().WordRecord[1].Translations, lastDecoded.Translations) << round;
                for (const char* word : startWords) {
                    const std::string key = SortKey(1, word);
                    // FindStartRow gets the plain keys and serves as the measure for StartRowOf,
                    // in sorted and unsorted lists alike.
                    ASSERT_EQ(StartRowOf(rows, key), FindStartRow(keys, key))
                        << round << " " << search << " " << word;
                }
            }
        }
    }
}

// A search over many entries is matched in pieces on several threads: its rows are those of
// matching every entry in turn, in the same order, for a table of patterns and random ones.
TEST_F(StoreTest, SearchOverManyEntriesGivesTheRowsOfMatchingInTurn) {
    std::mt19937 random(26);
    auto pick = [&random](std::string_view alphabet) {
        return alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 30000; ++i) {
        std::string headword(std::uniform_int_distribution<size_t>(0, 9)(random), ' ');
        for (char& c : headword) c = pick("aBcghinostuEw \xE9");
        // Length 0 comes up in about a third of the entries, which then have no translation and
        // give no row.
        std::string translation(std::uniform_int_distribution<size_t>(0, 2)(random), 'w');
        lines.push_back(Line(headword, translation));
        if (pick("abcd") == 'a') lines.push_back(lines.back());
    }
    std::vector<std::string> searches = {"*tion", "h?use", "[a-c]*ing", "*", "*a*", "[^a]*",
                                         "?",     "abc",   "*\xE9",     "[", "* *"};
    for (int i = 0; i < 12; ++i) {
        std::string search(std::uniform_int_distribution<size_t>(1, 6)(random), ' ');
        // The star stands twice among the 15 signs to come up more often, and brackets may fall
        // anywhere, so a pattern can be malformed.
        for (char& c : search) c = pick("aBcinost*?*[]^-");
        searches.push_back(search);
    }
    Store().EntryLines[1] = lines;
    for (const std::string& search : searches) {
        std::vector<std::string> headwords;
        std::vector<std::string> keys;
        const WordListRows expected = ReferenceRows(1, 2, search, headwords, keys);
        const WordListRows rows = BuildWordRows(1, 2, search);
        // The order counts as well: pieces joined in the wrong sequence fail even when they hold
        // the right rows.
        ASSERT_EQ(rows.RowMap, expected.RowMap) << search;
        ASSERT_EQ(rows.Headwords, headwords) << search;
    }
}

class EntryBlockTest : public testing::Test {
protected:
    void SetUp() override {
        tables = std::make_unique<LanguageTables>();
        // The second index is the slot of the language the labels are written in. It goes with the
        // third value of BlockSlots, which is 1 in these tests.
        tables->Messages[56][1] = "Categories";
        tables->Messages[62][1] = "Synonyms";
        tables->Messages[65][1] = "Antonyms";
        tables->LanguageNames[1][1] = "English";
        tables->WordTypeNames[1][1] = "noun";
        tables->CategoryNames[5][1] = "money";
    }
    std::vector<DisplayLine> Block(const RecordFields& entry) {
        std::vector<DisplayLine> lines;
        AppendEntryBlock(*tables, entry, BlockSlots{1, 2, 1}, lines);
        return lines;
    }
    std::unique_ptr<LanguageTables> tables;
};

TEST_F(EntryBlockTest, FullBlockInOrderWithEachLineInItsSlot) {
    RecordFields entry;
    entry.WordType = 1;
    entry.Translations[2][0] = "bank";
    entry.Translations[2][1] = "oever";
    // Index 2 is left empty and ends the list, so this text must not appear.
    entry.Translations[2][3] = "after a gap";
    // Zero ends the list: 5 is shown by its name, money, and 42, which has none, by its number,
    // while 7 behind the zero is left out.
    entry.Categories = {5, 42, 0, 7, 0};
    entry.Synonyms[0] = "bench";
    entry.Synonyms[1] = "shore";
    entry.Antonyms[0] = "debt";
    const std::vector<DisplayLine> expected = {
        {"noun:-", 1},
        {"    bank", 2},
        {"    oever", 2},
        {"Categories:-", 1},
        {"    money", 1},
        {"    42", 1},
        {"English-Synonyms:-", 1},
        {"    bench", 1},
        {"    shore", 1},
        {"English-Antonyms:-", 1},
        {"    debt", 1},
        {"*****", 1},
    };
    EXPECT_EQ(Block(entry), expected);
}

TEST_F(EntryBlockTest, LabelsOnlyWhenPresentButCategoriesAlways) {
    RecordFields entry;
    entry.WordType = 1;
    // With the first synonym empty the list counts as empty, so not even its label appears.
    entry.Synonyms[1] = "second without first";
    const std::vector<DisplayLine> expected = {{"noun:-", 1}, {"Categories:-", 1}, {"*****", 1}};
    EXPECT_EQ(Block(entry), expected);
}

TEST_F(EntryBlockTest, CodesWithoutNames) {
    struct Case {
        const char* name;
        // Streams treat this type as a character, so the digits expected below also show that the
        // code is formatted as a number.
        int8_t wordType;
        std::string firstLine;
    } cases[] = {
        {"ZeroIsNoWordType", 0, ":-"},
        {"UnnamedRowShowsNumber", 15, "15:-"},
        {"BeyondTableShowsNumber", 99, "99:-"},
        {"NegativeShowsNumber", -3, "-3:-"},
    };
    for (const Case& c : cases) {
        RecordFields entry;
        entry.WordType = c.wordType;
        EXPECT_EQ(Block(entry).front().Text, c.firstLine) << c.name;
    }
}

struct StartCase {
    const char* name;
    std::string startKey;
    // Counted from 0, unlike the positions in RowMap.
    std::optional<int32_t> row;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FindStartRowTest : public testing::TestWithParam<StartCase> {};

TEST_P(FindStartRowTest, Finds) {
    const std::vector<std::string> keys = {"APPLE", "BANK", "BARK", "CAT"};
    EXPECT_EQ(FindStartRow(keys, GetParam().startKey), GetParam().row);
}

// The row expected is the first whose key is not below the start key. BAP lies after BANK and
// before BARK, so it gives row 2; BANKS is longer than BANK, thus also above it, and lands on the
// same row. D is above CAT and finds none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindStartRowTest,
    testing::Values(StartCase{"EmptyKeySelectsFirstRow", "", 0},
                    StartCase{"BeforeEveryRow", "0", 0}, StartCase{"PrefixOfARow", "BA", 1},
                    StartCase{"BetweenRows", "BAP", 2},
                    StartCase{"LongerThanTheRowKey", "BANKS", 2}, StartCase{"ExactRow", "CAT", 3},
                    StartCase{"BeyondTheLastRow", "D", std::nullopt}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The empty key selects row 0 only when there is a row to select.
TEST(FindStartRow, NoRows) { EXPECT_EQ(FindStartRow({}, ""), std::nullopt); }

TEST(StartTopRow, FoundRowIsTheSixthVisible) {
    // The top row is the found row less 5, but not below 0: row 40 gives 35, while row 5 is
    // already the sixth from the top.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {4, 0}, {5, 0}, {6, 1}, {40, 35}};
    for (auto [row, top] : cases) EXPECT_EQ(StartTopRow(row), top) << row;
}

}  // namespace
}  // namespace kalm
