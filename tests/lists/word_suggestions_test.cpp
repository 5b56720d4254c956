#include "lists/word_suggestions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"

namespace kalm {
namespace {

struct DistanceCase {
    const char* name;
    const char* a;
    const char* b;
    int expected;  // with the limit 2
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }

class OsaDistanceTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(OsaDistanceTest, BoundedDistance) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(OsaDistance(c.a, c.b, 2), c.expected);
    EXPECT_EQ(OsaDistance(c.b, c.a, 2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OsaDistanceTest,
    testing::Values(DistanceCase{"Equal", "HOUSE", "HOUSE", 0},
                    DistanceCase{"Transposition", "HOUSE", "HUOSE", 1},
                    DistanceCase{"TwoTranspositions", "ABCD", "BADC", 2},
                    DistanceCase{"Substitution", "HOUSE", "MOUSE", 1},
                    DistanceCase{"InsertionAndDeletion", "HOUSE", "OUSEE", 2},
                    // Damerau-Levenshtein gives 2; an edited transposed pair is not allowed.
                    DistanceCase{"NoEditInsideASwap", "CA", "ABC", 3},
                    DistanceCase{"AboveTheLimit", "KITTEN", "SITTING", 3},
                    DistanceCase{"LengthsFarApart", "AB", "ABCDEF", 3},
                    DistanceCase{"EmptyAndShort", "", "AB", 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct SuggestCase {
    const char* name;
    int langA;
    const char* word;  // in the code page of langA
    std::vector<std::string> expected;
};

void PrintTo(const SuggestCase& c, std::ostream* os) { *os << c.name; }

class SuggestionsTest : public testing::TestWithParam<SuggestCase> {
protected:
    void SetUp() override {
        ResetStore();
        ResetLanguages();
        Languages().FontCharset[5] = 222;
        // English (CP1252) in slot 1 and Thai (CP874) in slot 5, both into Dutch in slot 2,
        // in the order of their keys.
        Store().EntryLines[1] = {
            "be able`1`````````#kunnen", "bank`1`````````#bank",     "Bank`2`````````#oever",
            "bank`3`````````#rij",       "ca`1`````````#x",          "caf\xE9`1`````````#caf\xE9",
            "cb`1`````````#x",           "cc`1`````````#x",          "cd`1`````````#x",
            "ce`1`````````#x",           "cf`1`````````#x",          "cg`1`````````#x",
            "ch`1`````````#x",           "ci`1`````````#x",          "House`1`````````#Huis",
            "house`1`````````#huis",     "houses`1`````````#huizen", "mouse`1`````````#muis",
        };
        Store().EntryLines[5] = {"\xB9\xE9\xD3`1`````````#water"};
    }
    void TearDown() override {
        ResetStore();
        ResetLanguages();
    }
};

TEST_P(SuggestionsTest, HeadwordsOffered) {
    const SuggestCase& c = GetParam();
    const WordListRows rows = BuildWordRows(c.langA, 2, "");
    std::vector<std::string> offered;
    for (const Suggestion& s : SuggestionsForWord(rows, c.langA, c.word)) {
        offered.push_back(s.Headword);
        EXPECT_EQ(rows.Headwords[static_cast<size_t>(s.Row)], s.Headword) << s.Headword;
    }
    EXPECT_EQ(offered, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionsTest,
    testing::Values(
        // House and house share a key but are two headwords; houses and mouse are one edit
        // further.
        SuggestCase{"Transposition", 1, "huose", {"House", "house", "houses", "mouse"}},
        SuggestCase{"CaseIgnored", 1, "HUOSE", {"House", "house", "houses", "mouse"}},
        SuggestCase{"AccentsFolded",
                    1,
                    "k\xE1"
                    "fe",
                    {"caf\xE9"}},
        SuggestCase{"LeadingMarkerSkipped", 1, "be abel", {"be able"}},
        SuggestCase{"MarkerOfTheTypedWordToo", 1, "abel", {"be able"}},
        // bank stands in two rows, around Bank: offered once, at its first row.
        SuggestCase{"DistinctHeadwords", 1, "bnak", {"bank", "Bank"}},
        // Nine two-letter words at distance 1: the first eight in list order.
        SuggestCase{
            "CapOfEightInListOrder", 1, "cz", {"ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch"}},
        SuggestCase{"ThaiUnfoldedBytes", 5, "\xE9\xB9\xD3", {"\xB9\xE9\xD3"}},
        SuggestCase{"NothingNear", 1, "zebrafish", {}},
        SuggestCase{"PrefixMatchOffersNothing", 1, "hou", {}},
        SuggestCase{"WholeWordOffersNothing", 1, "caf\xE9", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SuggestionsOrder, NearestFirstThenListOrder) {
    ResetStore();
    ResetLanguages();
    Store().EntryLines[1] = {
        "abcdx`1`````````#x",  // 1 from ABCDE
        "abcx`1`````````#x",   // 2
        "abdce`1`````````#x",  // 1
        "bcde`1`````````#x",   // 1
        "bcdf`1`````````#x",   // 2
    };
    const WordListRows rows = BuildWordRows(1, 2, "");
    std::vector<std::pair<std::string, int>> offered;
    for (const Suggestion& s : SuggestionsForWord(rows, 1, "abcde"))
        offered.emplace_back(s.Headword, s.Distance);
    const std::vector<std::pair<std::string, int>> expected{
        {"abcdx", 1}, {"abdce", 1}, {"bcde", 1}, {"abcx", 2}, {"bcdf", 2}};
    EXPECT_EQ(offered, expected);
    ResetStore();
}

TEST(WordOfPattern, WildcardsLeftOut) {
    EXPECT_EQ(WordOfPattern("hosue*"), "hosue");
    EXPECT_EQ(WordOfPattern("h?use"), "huse");
    EXPECT_EQ(WordOfPattern("[^b]at"), "bat");
}

TEST(PatternOfHeadword, MatchesTheHeadwordAlone) {
    EXPECT_EQ(PatternOfHeadword("rock 'n' roll"), "rock 'n' roll");
    EXPECT_EQ(PatternOfHeadword("what?"), "what[?]");
    EXPECT_EQ(PatternOfHeadword("a*b[c]"), "a[*]b?c]");
}

}  // namespace
}  // namespace kalm
