// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_suggestions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "ordering/sort_key.h"

namespace kalm {
namespace {

// Checks how near headwords are found for a mistyped word, from the bounded edit distance up to
// the ordered list of offers. Small lists go through SuggestionsForWord, which takes the word as
// typed; the large list and the cancelled index go through SuggestionIndex and SuggestionsFor,
// which takes a finished sort key. A full distance table written here is the measure for the large
// list. Rows and index are drawn from the shared store, so the entries have to be in place before
// either is built.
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
    // The distance must not depend on which word comes first.
    EXPECT_EQ(OsaDistance(c.b, c.a, 2), c.expected);
}

// Anything beyond the limit comes back as the limit plus one: AB and ABCDEF are four insertions
// apart, yet the result is 3. HOUSE becomes OUSEE by dropping the H and adding an E, which makes
// 2.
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
        // Row counts from 0 and must point at the row that holds the offered headword.
        EXPECT_EQ(rows.Headwords[static_cast<size_t>(s.Row)], s.Headword) << s.Headword;
    }
    EXPECT_EQ(offered, c.expected);
}

// HUOSE is one swap from HOUSE; HOUSES needs an added S and MOUSE a changed letter besides, so
// both stand at 2. Nothing is offered for hou, although HOUSE is only two insertions away, because
// a row already begins with it. The literal of AccentsFolded is split because the f would
// otherwise be read as a further hex digit of the escape.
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

// The textbook table of the optimal-string-alignment distance, unbounded.
int FullOsa(const std::string& a, const std::string& b) {
    // d[i][j] is the number of edits that turn the first i characters of a into the first j of b.
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // A swap of two neighbours costs one edit on top of the table two steps back in both
            // words, so the swapped pair cannot be edited again: CA to ABC stays at 3. The bounds
            // on i and j keep the indices from wrapping below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// A list large enough to be searched in several pieces, of words over few letters, so that
// neighbours share long beginnings and many are near: the walk that shares and passes over
// them finds what comparing every key with the full table finds, in key order and out of it.
class SuggestionsOfALargeList : public testing::TestWithParam<bool> {};

TEST_P(SuggestionsOfALargeList, AsEveryKeyComparedInFull) {
    const bool shuffled = GetParam();
    ResetStore();
    ResetLanguages();
    std::mt19937 random(20260101u);
    std::uniform_int_distribution<int> length(1, 9);
    std::uniform_int_distribution<int> letter(0, 3);
    auto word = [&] {
        std::string w;
        for (int i = length(random); i > 0; --i) w += static_cast<char>('a' + letter(random));
        return w;
    };
    std::vector<std::string> words;
    for (int i = 0; i < 90000; ++i) words.push_back(word());
    std::sort(words.begin(), words.end());
    if (shuffled) std::shuffle(words.begin(), words.end(), random);
    std::vector<std::string> lines;
    // Every word twice, the second time capitalised: two headwords of one key.
    for (const std::string& w : words) {
        lines.push_back(w + "`1`````````#x");
        std::string upper = w;
        // The words hold only a to d, where ASCII capitals lie 32 lower.
        upper[0] = static_cast<char>(upper[0] - 32);
        lines.push_back(upper + "`1`````````#x");
    }
    Store().EntryLines[1] = lines;
    const WordListRows rows = BuildWordRows(1, 2, "");
    // Small and capitalised forms alternate, so no two neighbours are equal and each of the
    // 180,000 lines gives a row. The check stops the test if the list ever becomes too small to
    // prove anything about searching in pieces.
    ASSERT_GT(rows.RowMap.size(), size_t{1} << 16);
    const SuggestionIndex index(1, rows.RowMap);
    for (int typedWord = 0; typedWord < 12; ++typedWord) {
        // No word in the list contains an e, so the typed word is never a headword itself nor the
        // beginning of one.
        const std::string typed = SortKey(1, word() + "e");
        std::vector<std::pair<int, size_t>> near;
        for (size_t row = 0; row < rows.RowMap.size(); ++row) {
            const int distance = FullOsa(rows.RowKeys[row], typed);
            if (distance <= SuggestionDistance) near.emplace_back(distance, row);
        }
        // Pairs sort by distance first and row second, which is the order in which suggestions are
        // due.
        std::sort(near.begin(), near.end());
        std::vector<std::string> expected;
        for (const auto& [distance, row] : near) {
            const std::string headword = rows.Headwords[row];
            // A headword can stand in many rows; after the sort its first appearance is the
            // nearest and earliest, and later ones are dropped before the cap is counted.
            if (std::find(expected.begin(), expected.end(), headword) != expected.end()) continue;
            expected.push_back(headword);
            if (expected.size() == MaxSuggestions) break;
        }
        std::vector<std::string> offered;
        for (const Suggestion& s : SuggestionsFor(index, typed)) offered.push_back(s.Headword);
        EXPECT_EQ(offered, expected) << typed;
    }
    ResetStore();
}

INSTANTIATE_TEST_SUITE_P(Orders, SuggestionsOfALargeList, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Shuffled" : "Sorted"; });

TEST(SuggestionIndex, CancelledHoldsNoRows) {
    ResetStore();
    ResetLanguages();
    Store().EntryLines[1] = {"house`1`````````#x", "mouse`1`````````#x"};
    const WordListRows rows = BuildWordRows(1, 2, "");
    // Already set when the index is built, so the constructor must give up and leave the index
    // empty rather than partly filled.
    const std::atomic<bool> cancel{true};
    const SuggestionIndex index(1, rows.RowMap, 0, &cancel);
    EXPECT_EQ(index.size(), 0u);
    // HUOSE is one swap from HOUSE, so only the missing rows can explain an empty result.
    EXPECT_TRUE(SuggestionsFor(index, "HUOSE").empty());
    EXPECT_EQ(SuggestionIndex(1, rows.RowMap).size(), 2u);
    ResetStore();
}

TEST(HasPrefixRow, KeysOutOfOrder) {
    ResetStore();
    ResetLanguages();
    Store().EntryLines[1] = {"house`1`````````#x", "apple`1`````````#x", "hat`1`````````#x"};
    const WordListRows rows = BuildWordRows(1, 2, "");
    // The matching row stands after HOUSE, a larger key, and the one for HA comes last, so a
    // search that relied on ascending keys could miss them.
    EXPECT_TRUE(HasPrefixRow(rows, "AP"));
    EXPECT_TRUE(HasPrefixRow(rows, "HA"));
    EXPECT_TRUE(HasPrefixRow(rows, "HOUSE"));
    // The row's key has to begin with the text, not the other way round: HOUSE is shorter than
    // HOUSES.
    EXPECT_FALSE(HasPrefixRow(rows, "HOUSES"));
    EXPECT_FALSE(HasPrefixRow(rows, "B"));
    ResetStore();
}

TEST(WordOfPattern, WildcardsLeftOut) {
    EXPECT_EQ(WordOfPattern("hosue*"), "hosue");
    EXPECT_EQ(WordOfPattern("h?use"), "huse");
    // The brackets and the ^ go, but the letter inside the set stays, even though the pattern
    // excludes it.
    EXPECT_EQ(WordOfPattern("[^b]at"), "bat");
}

TEST(PatternOfHeadword, MatchesTheHeadwordAlone) {
    EXPECT_EQ(PatternOfHeadword("rock 'n' roll"), "rock 'n' roll");
    // A wildcard sign in a headword is put into a set of its own, where it stands for itself.
    EXPECT_EQ(PatternOfHeadword("what?"), "what[?]");
    // The opening bracket becomes ?, which matches one character, and the closing one stays as it
    // is, since outside a set it is plain text.
    EXPECT_EQ(PatternOfHeadword("a*b[c]"), "a[*]b?c]");
}

}  // namespace
}  // namespace kalm
