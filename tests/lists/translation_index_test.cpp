// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/translation_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"

namespace kalm {
namespace {

// English headwords in slot 1 with German translations (group 3) and Thai ones (group 5,
// CP874, a font character set that keeps keys unfolded).
const EntryTable& EnglishWords() {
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
    const TranslationIndex index = BuildTranslationIndex(1, c.langB);
    const std::vector<int32_t> entries = FindInTranslations(index, {c.word, c.pattern, c.whole});
    EXPECT_EQ(HeadwordsOf(RowsOfEntries(1, entries)), c.headwords);
}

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
    EXPECT_EQ(FindInTranslations(index, {"", "", false}), whole.RowMap);
    EXPECT_TRUE(FindInTranslations(index, {"damm", "", false}).empty());
    EXPECT_EQ(index.TranslationCount(), 2u);
}

TEST_F(TranslationIndexTest, CancelledGivesAnEmptyIndex) {
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(BuildTranslationIndex(1, 3, &cancel).TranslationCount(), 0u);
}

}  // namespace
}  // namespace kalm
