// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/translation_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "ordering/sort_key.h"
#include "search/wildcard.h"

namespace kalm {
namespace {

// English headwords in slot 1 with German translations (group 3) and Thai ones (group 5,
// CP874, a font character set that keeps keys unfolded).
const EntryTable& EnglishWords() {
    // The number of '#' marks gives the slot: two put the words in slot 3, four in slot 5, and '^'
    // parts several translations. "nothing" has no '#' and so no translation at all. The two
    // entries for "bank" follow each other and share a row.
    static const EntryTable lines = {
        "anger`1`````````##\xC4rger",
        "bank`1`````````##Bank",
        "bank`2`````````##Ufer^Damm",
        "caf\xE9`1`````````##Caf\xE9",
        "cheese`1`````````##K\xE4se",
        "family doctor`1`````````##Hausarzt",
        "house`1`````````##Haus^Geb\xE4ude",
        "meeting`1`````````##Versammlung^Treffen",
        "nothing`1``````````",
        "opinion`1`````````##Meinung",
        "wash oneself`2`````````##sich waschen",
        "water`1`````````####\xB9\xE9\xD3",
    };
    return lines;
}

struct FindCase {
    const char* name;
    int langB;
    const char* word;     // as typed, in language B's code page
    const char* pattern;  // the search dialog's pattern
    bool whole;
    std::vector<std::string> headwords;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class TranslationIndexTest : public testing::TestWithParam<FindCase> {
protected:
    void SetUp() override {
        ResetStore();
        ResetLanguages();
        // Has to come after ResetLanguages(), which sets the charset back to 0, and before an
        // index is built, since the keys depend on it.
        Languages().FontCharset[5] = 222;
        Store().EntryLines[1] = EnglishWords();
    }
    void TearDown() override {
        ResetStore();
        ResetLanguages();
    }
};

std::vector<std::string> HeadwordsOf(const WordListRows& rows) {
    return std::vector<std::string>(rows.Headwords.begin(), rows.Headwords.end());
}

TEST_P(TranslationIndexTest, FindsTheRowsInListOrder) {
    const FindCase& c = GetParam();
    // The whole path of a search: the index is built from the store's lines, the query gives entry
    // numbers, and RowsOfEntries turns these into the rows shown.
    const TranslationIndex index = BuildTranslationIndex(1, c.langB);
    const std::vector<int32_t> entries = FindInTranslations(index, {c.word, c.pattern, c.whole});
    EXPECT_EQ(HeadwordsOf(RowsOfEntries(1, entries)), c.headwords);
}

// Both sides are compared as sort keys, so "kase" finds "K\xE4se", and "wasch" finds "sich
// waschen" without its marker. A pattern must fit the whole key: "h?us" finds Haus but not
// Hausarzt, for which "haus*" is needed. Typed word and dialog pattern must fit the same
// translation: "ver" with "*ung" leaves Versammlung and drops Meinung. An empty word lists every
// row, but "nothing" and "water" have none in German. In Thai no byte may be skipped, so the word
// without its middle byte finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationIndexTest,
    testing::Values(
        FindCase{
            "PrefixFindsTheWordAndLongerOnes", 3, "haus", "", false, {"family doctor", "house"}},
        FindCase{"CaseIgnored", 3, "HAUS", "", false, {"family doctor", "house"}},
        FindCase{"AccentedTranslationByPlainWord", 3, "kase", "", false, {"cheese"}},
        FindCase{"AccentedWordTyped", 3, "\xC4rg", "", false, {"anger"}},
        FindCase{"AccentsOnBothSides", 3, "caf\xE9", "", false, {"caf\xE9"}},
        FindCase{"LeadingMarkerOfTheTranslationIgnored", 3, "wasch", "", false, {"wash oneself"}},
        FindCase{"LeadingMarkerTypedIgnored", 3, "sich waschen", "", false, {"wash oneself"}},
        FindCase{"LaterTranslationAndSecondEntryOfARow", 3, "ufer", "", false, {"bank"}},
        FindCase{"PunctuationOfTheWordIgnored", 3, "Geb-\xE4u", "", false, {"house"}},
        FindCase{"EmptyWordListsEveryRow",
                 3,
                 "",
                 "",
                 false,
                 {"anger", "bank", "caf\xE9", "cheese", "family doctor", "house", "meeting",
                  "opinion", "wash oneself"}},
        FindCase{"NoTranslationStartsSo", 3, "zebra", "", false, {}},
        FindCase{"WholeKeyOnly", 3, "Haus", "", true, {"house"}},
        FindCase{"SuffixPatternInTheBox", 3, "*ung", "", false, {"meeting", "opinion"}},
        FindCase{
            "PrefixPatternMatchesWholeKeys", 3, "haus*", "", false, {"family doctor", "house"}},
        FindCase{"PatternWithoutStarIsTheWholeKey", 3, "h?us", "", false, {"house"}},
        FindCase{"AccentedSetFolded", 3, "[j-l]\xE4se", "", false, {"cheese"}},
        FindCase{
            "DialogPatternAndTypedPrefixOnOneTranslation", 3, "ver", "*ung", false, {"meeting"}},
        FindCase{"DialogPatternAlone", 3, "", "*ung", false, {"meeting", "opinion"}},
        FindCase{"MalformedPatternMatchesNothing", 3, "[", "", false, {}},
        FindCase{"ThaiWholeWord", 5, "\xB9\xE9\xD3", "", false, {"water"}},
        FindCase{"ThaiPrefixByItsOwnBytes", 5, "\xB9\xE9", "", false, {"water"}},
        FindCase{"ThaiKeyKeepsEveryByte", 5, "\xB9\xD3", "", false, {}}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(TranslationIndexTest, RowsAreThoseOfTheWholeList) {
    // A run whose first entry has no translation gets its row at the next one, and the same
    // headword after another run gets none: the rows the list builds.
    Store().EntryLines[1] = {
        "bank`1``````````",      "bank`2`````````##Ufer", "bark`1``````````",
        "bank`3`````````##Damm", "bee`1`````````##Biene",
    };
    const WordListRows whole = BuildWordRows(1, 3, "");
    const TranslationIndex index = BuildTranslationIndex(1, 3);
    // The rows are entries 2 and 5, counted from 1: entry 1 has no translation, "bark" has none
    // either, and entry 4 repeats a headword after another run.
    EXPECT_EQ(FindInTranslations(index, {"", "", false}), whole.RowMap);
    EXPECT_TRUE(FindInTranslations(index, {"damm", "", false}).empty());
    // Ufer and Biene; Damm belongs to no row and so isn't in the index.
    EXPECT_EQ(index.TranslationCount(), 2u);
}

// A list of several pieces' length, with runs of one headword, entries without a German
// translation, a headword again after another one, numbers (whose keys outgrow their words)
// and words longer than a key keeps: the index finds for every query the rows that looking
// at each row's translations in turn finds.
TEST_F(TranslationIndexTest, AsEveryTranslationLookedAt) {
    // The fixed seed gives the same list on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(20261231u);
    // Gives 0 up to below - 1, so `below` must be at least 1.
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    // \xE4, the capital and the dash make different words share a key.
    const std::string letters = "abcA\xE4-";
    auto word = [&] {
        if (pick(12) == 0) return std::to_string(pick(1000));
        std::string w;
        // Mostly 1 to 7 letters; about one word in forty may have up to 300, more than the 255
        // bytes a key keeps.
        for (int i = 1 + pick(pick(40) == 0 ? 300 : 7); i > 0; --i)
            w += letters[static_cast<size_t>(pick(static_cast<int>(letters.size())))];
        return w;
    };
    EntryTable lines;
    std::string headword = "a";
    for (int i = 0; i < 50000; ++i) {
        // One time in three the headword stays and the run grows. Otherwise it gets one more "b",
        // or now and then goes back to plain "b", which makes a headword return after other ones.
        if (pick(3) != 0) headword = pick(50) == 0 ? std::string("b") : headword + "b";
        if (headword.size() > 12) headword = word().substr(0, 3) + "x";
        std::string line = headword + "`1`````````#x";
        // One entry in five has just the slot 2 word "x" and no German, so some runs start without
        // a translation and some have none.
        if (pick(5) != 0) {
            line += "#";
            for (int t = 1 + pick(4); t > 0; --t) line += word() + (t > 1 ? "^" : "");
        }
        lines.push_back(line);
    }
    Store().EntryLines[1] = lines;
    const WordListRows whole = BuildWordRows(1, 3, "");
    const TranslationIndex index = BuildTranslationIndex(1, 3);

    // The keys of the translations each row shows: those of its entry and of the entries of
    // its headword after it, up to the next row or headword.
    std::vector<std::vector<std::string>> keysOfRow(whole.RowMap.size());
    for (size_t r = 0; r < whole.RowMap.size(); ++r) {
        // The row map counts entries from 1, the vector from 0.
        const size_t first = static_cast<size_t>(whole.RowMap[r]) - 1;
        const size_t next = r + 1 < whole.RowMap.size()
                                ? static_cast<size_t>(whole.RowMap[r + 1]) - 1
                                : lines.size();
        // The headword is compared too, since entries without a row of their own may stand before
        // the next row: another word without translations, or a repeated headword.
        for (size_t e = first; e < next && HeadwordOf(lines[e]) == HeadwordOf(lines[first]); ++e) {
            Store().WordRecord[1].RecordLine = lines[e];
            DecodeRecord(1);
            // The right list shows the words up to the first blank one.
            for (const std::string& t : Store().WordRecord[1].Translations[3]) {
                if (t.empty()) break;
                // Cut like the keys in the index, or long words would compare differently on the
                // two sides.
                keysOfRow[r].push_back(SortKey(3, t).substr(0, 255));
            }
        }
    }
    struct Query {
        std::string word;
        bool whole;
    };
    std::vector<Query> queries = {{"", false},       {"*b", false}, {"a?c*", false},
                                  {"[b-c]*", false}, {"7", true},   {"7", false}};
    for (int q = 0; q < 40; ++q) {
        const std::string w = word();
        // The first 1 to 3 bytes of a word, short enough to find many rows; the whole word below
        // finds few or none.
        queries.push_back({w.substr(0, 1 + static_cast<size_t>(pick(3))), false});
        queries.push_back({w, true});
    }
    for (const Query& query : queries) {
        // Not cut to 255 here: a whole word whose key is longer than that equals none of the cut
        // keys.
        const std::string prefix = SortKey(3, query.word);
        const bool isPattern = IsWildcardPattern(query.word);
        const WildcardPattern pattern(KeyPattern(3, query.word));
        std::vector<int32_t> expected;
        for (size_t r = 0; r < keysOfRow.size(); ++r) {
            const bool found =
                std::any_of(keysOfRow[r].begin(), keysOfRow[r].end(), [&](const std::string& k) {
                    // A pattern goes first, and `whole` then has no effect, since a pattern is
                    // matched against the whole key anyway.
                    if (isPattern) return pattern.Matches(k);
                    return query.whole ? k == prefix : k.starts_with(prefix);
                });
            if (found) expected.push_back(whole.RowMap[r]);
        }
        EXPECT_EQ(FindInTranslations(index, {query.word, "", query.whole}), expected)
            << query.word << (query.whole ? " (whole)" : "");
    }
}

TEST_F(TranslationIndexTest, CancelledGivesAnEmptyIndex) {
    // Set before the build starts; a cancelled build has to give an empty index and not a part of
    // one, which would look like a list with missing words.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(BuildTranslationIndex(1, 3, &cancel).TranslationCount(), 0u);
}

}  // namespace
}  // namespace kalm
