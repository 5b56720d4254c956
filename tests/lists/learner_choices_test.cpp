// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The decisions behind the learner's controls: the pair a menu choice gives and what it
// loads, the desktop's language, zoom steps, the spoken entry text and what following a line
// shows.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/store.h"
#include "lists/entry_reading.h"
#include "lists/language_choice.h"
#include "lists/zoom.h"

namespace kalm {
namespace {

// Runs each decision as a plain function call on given values, so no window is needed. The pair,
// load and locale cases depend on their arguments alone; the tests that look up rows put entry
// lines in the shared store and empty it before and after. Following a line takes two steps: the
// line gives a word and a side, and the word is then looked up among that side's rows. Input that
// can't be used gives a neutral result instead of a failure: the same pair, slot 0, a zoom of 100
// or no row.
struct PairCase {
    const char* name;
    int langA, langB;
    ListSide side;
    int slot;
    // In the order LangA, LangB, Changed, Swapped.
    PairChange expected;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ChoosePairLanguageTest : public testing::TestWithParam<PairCase> {};

TEST_P(ChoosePairLanguageTest, Decides) {
    const PairCase& c = GetParam();
    const PairChange change = ChoosePairLanguage(c.langA, c.langB, c.side, c.slot);
    EXPECT_EQ(change.LangA, c.expected.LangA);
    EXPECT_EQ(change.LangB, c.expected.LangB);
    EXPECT_EQ(change.Changed, c.expected.Changed);
    EXPECT_EQ(change.Swapped, c.expected.Swapped);
}

// Choosing the other side's language swaps the two: with the pair 1 and 2, slot 2 for A gives 2
// and 1, not 2 and 2, so both sides never show one language. A swap also counts as a change. Slots
// 0 and 9 lie outside the table and leave the pair alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChoosePairLanguageTest,
    testing::Values(PairCase{"NewLanguageForA", 1, 2, ListSide::A, 3, {3, 2, true, false}},
                    PairCase{"NewLanguageForB", 1, 2, ListSide::B, 5, {1, 5, true, false}},
                    PairCase{"LanguageOfBForASwaps", 1, 2, ListSide::A, 2, {2, 1, true, true}},
                    PairCase{"LanguageOfAForBSwaps", 1, 2, ListSide::B, 1, {2, 1, true, true}},
                    PairCase{
                        "OwnLanguageChangesNothing", 1, 2, ListSide::A, 1, {1, 2, false, false}},
                    PairCase{"OwnLanguageOfB", 1, 2, ListSide::B, 2, {1, 2, false, false}},
                    PairCase{"SlotOutsideIgnored", 1, 2, ListSide::A, 9, {1, 2, false, false}},
                    PairCase{"SlotZeroIgnored", 1, 2, ListSide::B, 0, {1, 2, false, false}}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    int langA, langB;
    std::vector<std::pair<int, int>> loaded;  // slot, how it is held
    // Slots to load, filled from the front; 0 marks a place not used.
    std::array<int, 2> expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SlotsToLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(SlotsToLoadTest, Decides) {
    const LoadCase& c = GetParam();
    LoadedAgainst loaded;
    // Has to come before the loop: a 0 would say that the slot is already held in full.
    loaded.fill(NotLoaded);
    for (const auto& [slot, held] : c.loaded) loaded[static_cast<size_t>(slot)] = held;
    EXPECT_EQ(SlotsToLoad(c.langA, c.langB, loaded), c.expected);
}

// Held as 0 serves any pair; another number is the language B that the list was loaded against. In
// ALeftOutForOldB slot 1 is held against 2 but the pair is now 1 and 3, so 1 is loaded again and 3
// for the first time. With B still 2 nothing is loaded. The tie matters only for the slot used as
// language A: with the pair 2 and 1 the same holding will do.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotsToLoadTest,
    testing::Values(LoadCase{"BothLoaded", 1, 2, {{1, 0}, {2, 0}}, {0, 0}},
                    LoadCase{"NewB", 1, 3, {{1, 0}, {2, 0}}, {3, 0}},
                    LoadCase{"NewA", 3, 2, {{1, 0}, {2, 0}}, {3, 0}},
                    LoadCase{"NeitherLoadedAInOrder", 5, 3, {}, {5, 3}},
                    LoadCase{"ALeftOutForOldB", 1, 3, {{1, 2}, {2, 0}}, {1, 3}},
                    LoadCase{"ALeftOutForThisB", 1, 2, {{1, 2}, {2, 0}}, {0, 0}},
                    LoadCase{"BLeftOutIsNoMatter", 2, 1, {{1, 2}, {2, 0}}, {0, 0}},
                    LoadCase{"SameSlotTwiceOnce", 4, 4, {}, {4, 0}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct LocaleCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int expected;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class DesktopLanguageTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopLanguageTest, ChoosesASlotWithALanguageFile) {
    const LocaleCase& c = GetParam();
    // Indexed by slot, so place 0 is left unused; the braces start all places at false.
    std::array<bool, LanguageCount + 1> files{};
    for (int slot : {1, 2, 3, 4, 5, 7}) files[slot] = true;  // no Italian file
    // Two steps: the first picks one of the three settings, the second turns that name into a
    // slot, or 0 if it has no slot or no file.
    EXPECT_EQ(DesktopInterfaceSlot(DesktopLocaleName(c.lcAll, c.lcMessages, c.lang), files),
              c.expected);
}

// The first setting that isn't empty decides alone: "C.UTF-8" in the first place gives 0 and
// doesn't fall through to the Dutch one behind it. Country, encoding and "@euro" are ignored, and
// so is the case of the code. The language code must fit as a whole, so "nds" gives no slot.
// Italian has a slot but no file in this test, which also gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopLanguageTest,
    testing::Values(LocaleCase{"LangOnly", "", "", "nl_NL.UTF-8", 2},
                    LocaleCase{"LcAllFirst", "de_DE.UTF-8", "fr_FR", "nl_NL", 3},
                    LocaleCase{"LcMessagesBeforeLang", "", "fr_BE@euro", "nl_NL", 4},
                    LocaleCase{"ThaiWithoutCountry", "", "", "th", 5},
                    LocaleCase{"UpperCaseCode", "", "", "ES_es", 7},
                    LocaleCase{"NoFileForTheSlot", "", "", "it_IT.UTF-8", 0},
                    LocaleCase{"CLocale", "C.UTF-8", "", "nl_NL", 0},
                    LocaleCase{"Posix", "POSIX", "", "", 0},
                    LocaleCase{"LanguageWithoutSlot", "", "", "pt_BR.UTF-8", 0},
                    LocaleCase{"ThreeLetterCode", "", "", "nds_DE", 0},
                    LocaleCase{"NothingSet", "", "", "", 0}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

TEST(Zoom, StoredValuesStepsAndPointSizes) {
    // A stored value must be one of the zoom steps; others become 100 and aren't rounded to a near
    // step, as 120 shows.
    const std::pair<int, int> stored[] = {{0, 100},   {125, 125}, {300, 300}, {120, 100},
                                          {-50, 100}, {50, 50},   {1000, 100}};
    for (const auto& [value, expected] : stored)
        EXPECT_EQ(ZoomFromSetting(value), expected) << value;

    struct Step {
        int from, direction, to;
    };
    // A value between two steps goes to the next one in the direction asked: 105 gives 110 up and
    // 100 down. At 50 and 300 it stays where it is, and direction 0 goes back to 100.
    const Step steps[] = {{100, 1, 110}, {100, -1, 90}, {300, 1, 300}, {50, -1, 50},
                          {175, 0, 100}, {67, 1, 80},   {105, 1, 110}, {105, -1, 100}};
    for (const Step& s : steps) EXPECT_EQ(NextZoom(s.from, s.direction), s.to) << s.from;

    struct Size {
        int system, percent, points;
    };
    // A system size under 9, or the -1 for none, is raised to 9 first and then scaled. The limit
    // doesn't hold for the result: 9 at 50 percent is 4.5, rounded to 5.
    const Size sizes[] = {{9, 100, 9},  {10, 100, 10}, {16, 100, 16}, {8, 100, 9},
                          {-1, 100, 9}, {9, 200, 18},  {16, 125, 20}, {9, 50, 5}};
    for (const Size& s : sizes) {
        EXPECT_EQ(ListPointSize(s.system, s.percent), s.points) << s.system << " " << s.percent;
    }
}

TEST(SpokenEntryText, DropsTheMarksAndMakesSentences) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string spoken;
    };
    // A heading loses its '-', the lines under it are joined by commas, and a full stop ends the
    // group. A heading with nothing under it is still spoken, as "Categories:.", but one without a
    // name is dropped. A grammar line is an item like the others, although it has a colon of its
    // own. The row of stars is not spoken.
    const Case cases[] = {
        {"OneBlock",
         {"noun:-", "    bank", "    oever", "Categories:-", "    money", "English-Synonyms:-",
          "    bench", "*****"},
         "noun: bank, oever. Categories: money. English-Synonyms: bench."},
        {"TwoBlocks",
         {"noun:-", "    bank", "Categories:-", "*****", "verb:-", "    vertrouwen", "Categories:-",
          "*****"},
         "noun: bank. Categories:. verb: vertrouwen. Categories:."},
        {"UnnamedWordType", {":-", "    appel", "Categories:-", "*****"}, "appel. Categories:."},
        {"GrammarLine",
         {"noun:-", "    Gender: neuter", "    huis", "*****"},
         "noun: Gender: neuter, huis."},
        {"Nothing", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SpokenEntryText(c.lines), c.spoken) << c.name;
}

TEST(FollowTargetOf, TranslationsLeadToBSynonymsAndAntonymsToA) {
    // The first value is true for language B's list and false for A's; the word comes without its
    // indent.
    EXPECT_EQ(FollowTargetOf({"    oever", 2, LineRole::Translation}),
              (FollowTarget{true, "oever"}));
    EXPECT_EQ(FollowTargetOf({"    bench", 1, LineRole::Synonym}), (FollowTarget{false, "bench"}));
    EXPECT_EQ(FollowTargetOf({"    debt", 1, LineRole::Antonym}), (FollowTarget{false, "debt"}));
    // Indented like a word, but without a role that can be followed: the role decides, not the
    // indent.
    EXPECT_EQ(FollowTargetOf({"    money", 1}), std::nullopt);
    EXPECT_EQ(FollowTargetOf({"noun:-", 1}), std::nullopt);
    // A blank translation has the right role but no word to look up.
    EXPECT_EQ(FollowTargetOf({"    ", 2, LineRole::Translation}), std::nullopt);
}

struct FollowRowCase {
    const char* name;
    std::vector<std::string> lines;  // of slot 1, translated into slot 2
    std::string word;
    // Counted from 0; nullopt when no row has the word's key.
    std::optional<int32_t> row;
};

void PrintTo(const FollowRowCase& c, std::ostream* os) { *os << c.name; }

class FollowRowOfTest : public testing::TestWithParam<FollowRowCase> {
protected:
    void SetUp() override { ResetStore(); }
    void TearDown() override { ResetStore(); }
};

TEST_P(FollowRowOfTest, OnlyARowWithTheWordsKey) {
    const FollowRowCase& c = GetParam();
    // Must be set before BuildWordRows, which makes the rows from these lines.
    Store().EntryLines[1] = c.lines;
    EXPECT_EQ(FollowRowOf(BuildWordRows(1, 2, ""), 1, c.word), c.row);
}

// The "#x" is a translation in slot 2. Without one the entry would get no row in the list from 1
// to 2.
std::string Entry(const std::string& headword) { return headword + "`1`````````#x"; }

// The place where a missing word would stand holds a neighbour, such as "banker" for "banke", and
// that must not be taken. Among rows with one key the exact spelling wins: "turkey" gives row 1,
// while "TURKEY" matches neither spelling and gives the first, row 0. In the last case the rows
// aren't sorted, so a search that trusts their order would miss "apple" at row 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowRowOfTest,
    testing::Values(
        FollowRowCase{"SameSpelling", {Entry("bank"), Entry("bench"), Entry("debt")}, "bench", 1},
        FollowRowCase{"SameKeyOtherCase", {Entry("bank"), Entry("bench")}, "Bench", 1},
        FollowRowCase{
            "NeighbourAfterIsNotTaken", {Entry("supper"), Entry("surprised")}, "sup", std::nullopt},
        FollowRowCase{
            "LongerKeyIsNotTaken", {Entry("bank"), Entry("banker")}, "banke", std::nullopt},
        FollowRowCase{"PastTheLastRow", {Entry("bank")}, "zebra", std::nullopt},
        FollowRowCase{"BlankWord", {Entry("bank")}, " ", std::nullopt},
        FollowRowCase{
            "SpellingFirstAmongEqualKeys", {Entry("Turkey"), Entry("turkey")}, "turkey", 1},
        FollowRowCase{
            "FirstOfEqualKeysForAnotherSpelling", {Entry("Turkey"), Entry("turkey")}, "TURKEY", 0},
        FollowRowCase{"RowsOutOfOrder", {Entry("cat"), Entry("bank"), Entry("apple")}, "apple", 2}),
    [](const testing::TestParamInfo<FollowRowCase>& info) { return std::string(info.param.name); });

TEST(ListHoldsWord, TheOtherPairsRowsUnderTheSearchText) {
    ResetStore();
    Store().EntryLines[2] = {"bank`1`````````bank", "boek`1`````````book", "kat`1`````````"};
    // A mark to see that the lookup leaves the shared record buffer as it found it.
    Store().WordRecord[2].RecordLine = "kept";
    EXPECT_TRUE(ListHoldsWord(2, 1, "", "Boek"));
    EXPECT_FALSE(ListHoldsWord(2, 1, "", "oever"));
    EXPECT_FALSE(ListHoldsWord(2, 1, "", "kat"));  // no translation into slot 1: no row
    // The search text "ba*" keeps "boek" out of the list, so the word isn't there although the
    // entry is.
    EXPECT_FALSE(ListHoldsWord(2, 1, "ba*", "boek"));
    EXPECT_EQ(Store().WordRecord[2].RecordLine, "kept");
    // A plain TEST has no fixture to empty the store, so it does so itself.
    ResetStore();
}

TEST(HoldsRecordLines, OnlyRecordsBeforeTheAlternativeIndexCount) {
    // Lines starting with '#' and empty lines are no records. Nothing counts after "#ALTINDEX" or
    // after a 0x1A byte, even if it looks like a record.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"#R:0\r\n", false},
        {"#R:1\r\n# a comment\r\n\r\n", false},
        {"#R:1\r\nhuis`1`\r\n", true},
        {"#ALTINDEX\r\nhuis`1`\r\n", false},
        {"\x1A"
         "huis`1`\r\n",
         false},
        {" \r\nhuis", true},
    };
    for (const auto& [bytes, holds] : cases) EXPECT_EQ(HoldsRecordLines(bytes), holds) << bytes;
}

}  // namespace
}  // namespace kalm
