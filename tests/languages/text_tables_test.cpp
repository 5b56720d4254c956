// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/text_tables.h"

#include <gtest/gtest.h>

namespace kalm {
namespace {

// Checks the text helpers and the shared language tables. Placeholder replacement and line-break
// expansion run over tables of cases, while the lookups, the reset and the record defaults have
// tests of their own. The table tests write straight into the one object that Languages() returns
// and read it back through the lookup functions or its fields. That object outlives a single test,
// so the fixture resets it before and after each one, and no test depends on the order they run
// in.
struct ReplaceCase {
    const char* name;
    const char* text;
    const char* placeholder;
    const char* value;
    const char* expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplacePlaceholderTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacePlaceholderTest, ReplacesEveryOccurrenceIgnoringCase) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplacePlaceholder(c.text, c.placeholder, c.value), c.expected);
}

// NestedBrackets matches from the second '<', so the outer pair stays: "<" + "x" + ">".
// ValueHoldsPlaceholder needs the search to go on behind the inserted value; searching the value
// again would never end. An empty placeholder would match at every position, so it has to leave
// the text alone. Case is ignored for ASCII letters only: the placeholder \xE4 replaces that byte
// and leaves \xC4 as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplacePlaceholderTest,
    testing::Values(
        ReplaceCase{"LowerCase", "Switch to <lang>", "<lang>", "Dutch", "Switch to Dutch"},
        ReplaceCase{"UpperCase", "Switch to <LANG>", "<lang>", "Dutch", "Switch to Dutch"},
        ReplaceCase{"MixedCaseInPlaceholderArgument", "<lang>!", "<LaNg>", "Thai", "Thai!"},
        ReplaceCase{"EveryOccurrence", "<Lang> or <lang>", "<lang>", "de", "de or de"},
        ReplaceCase{"ProductName", "Get <ProdName> now", "<prodname>", "Kalmduoennl",
                    "Get Kalmduoennl now"},
        ReplaceCase{"NoOccurrence", "nothing here", "<lang>", "x", "nothing here"},
        ReplaceCase{"CutPlaceholderAtEnd", "ends with <lan", "<lang>", "x", "ends with <lan"},
        ReplaceCase{"NestedBrackets", "<<lang>>", "<lang>", "x", "<x>"},
        ReplaceCase{"ValueHoldsPlaceholder", "<lang>", "<lang>", "<lang>", "<lang>"},
        ReplaceCase{"EmptyValue", "a<lang>b", "<lang>", "", "ab"},
        ReplaceCase{"EmptyPlaceholderChangesNothing", "abc", "", "x", "abc"},
        ReplaceCase{"NonAsciiBytesNotFolded", "\xC4<lang>\xE4", "<lang>", "x", "\xC4x\xE4"},
        ReplaceCase{"NonAsciiPlaceholderByteExact", "\xC4 \xE4", "\xE4", "x", "\xC4 x"}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

struct LineBreakCase {
    const char* name;
    const char* text;
    const char* expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LineBreakCase& c, std::ostream* os) { *os << c.name; }

class ExpandLineBreaksTest : public testing::TestWithParam<LineBreakCase> {};

TEST_P(ExpandLineBreaksTest, BackslashNBecomesCrLf) {
    EXPECT_EQ(ExpandLineBreaks(GetParam().text), GetParam().expected);
}

// In the C++ literals "\\n" is two characters, a backslash and a letter, and these become CR LF;
// "\n" is one real line feed and stays as it is. A backslash in last place has no letter after it
// to look at and is kept.
INSTANTIATE_TEST_SUITE_P(Cases, ExpandLineBreaksTest,
                         testing::Values(LineBreakCase{"One", "Search\\nwords", "Search\r\nwords"},
                                         LineBreakCase{"Two", "a\\nb\\nc", "a\r\nb\r\nc"},
                                         LineBreakCase{"UpperCaseN", "a\\Nb", "a\r\nb"},
                                         LineBreakCase{"None", "plain text", "plain text"},
                                         LineBreakCase{"LoneBackslashAtEnd", "a\\", "a\\"},
                                         LineBreakCase{"BackslashOtherLetter", "a\\tb", "a\\tb"},
                                         LineBreakCase{"RealLineFeedUntouched", "a\nb", "a\nb"}),
                         [](const testing::TestParamInfo<LineBreakCase>& info) {
                             // googletest makes this a part of the test's name, so case names must
                             // be unique within a suite and can't hold spaces or punctuation.
                             return std::string(info.param.name);
                         });

class TextTablesTest : public testing::Test {
protected:
    void SetUp() override { ResetLanguages(); }
    void TearDown() override { ResetLanguages(); }
};

TEST_F(TextTablesTest, MessageOutsideTheTableIsEmpty) {
    Languages().Messages[1][1] = "first";
    // MessageRows and LanguageCount are themselves valid indexes: rows and slots count from 1.
    Languages().Messages[MessageRows][LanguageCount] = "last";
    EXPECT_EQ(Message(1, 1), "first");
    EXPECT_EQ(Message(MessageRows, LanguageCount), "last");
    // Each pair has one index out of range and a valid one beside it, so a missing check on either
    // index shows up.
    const int outside[][2] = {{0, 1}, {-1, 1}, {MessageRows + 1, 1}, {1, 0}, {1, 9}, {1, -3}};
    for (const auto& nSlot : outside) {
        EXPECT_EQ(Message(nSlot[0], nSlot[1]), "") << nSlot[0] << "," << nSlot[1];
    }
}

TEST_F(TextTablesTest, CategoryExclusionOnlyInsideTheTable) {
    // Row 0 is valid here, unlike in the message table.
    Languages().CategoryExcluded[0][2] = 1;
    Languages().CategoryExcluded[CategoryRows][2] = 1;
    EXPECT_TRUE(IsCategoryExcluded(0, 2));
    EXPECT_TRUE(IsCategoryExcluded(CategoryRows, 2));
    // Only slot 2 was marked in this row, so this shows that the slot is looked at and not just
    // the row.
    EXPECT_FALSE(IsCategoryExcluded(CategoryRows, 1));
    EXPECT_FALSE(IsCategoryExcluded(CategoryRows + 1, 2));
    EXPECT_FALSE(IsCategoryExcluded(-1, 2));
    EXPECT_FALSE(IsCategoryExcluded(1, 9));
    EXPECT_FALSE(IsCategoryExcluded(1, -1));
}

TEST_F(TextTablesTest, ResetRestoresFontDefaultsAndEmptiesTables) {
    // The reference is taken before the reset and read after it, so ResetLanguages() has to refill
    // the object in place.
    LanguageTables& t = Languages();
    t.FontName[3] = "Tahoma";
    t.FontCharset[3] = 222;
    t.TransLang[3] = 4;
    t.Messages[7][3] = "text";
    t.CategoryNames[5][3] = "name";
    t.CategoryExcluded[5][3] = 1;
    t.TranRecs[3].push_back(TranRec{});
    t.MessageCount = 7;
    t.LanguageConfigLoaded = true;

    ResetLanguages();

    // Goes over all slots, not just the changed slot 3, since the font name has a default that
    // isn't empty and must be set for each.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        EXPECT_EQ(t.FontName[slot], "MS Sans Serif") << slot;
        EXPECT_EQ(t.FontCharset[slot], 0) << slot;
        EXPECT_EQ(t.TransLang[slot], 0) << slot;
        EXPECT_TRUE(t.TranRecs[slot].empty()) << slot;
    }
    EXPECT_EQ(t.Messages[7][3], "");
    EXPECT_EQ(t.CategoryNames[5][3], "");
    EXPECT_FALSE(IsCategoryExcluded(5, 3));
    EXPECT_EQ(t.MessageCount, 0);
    EXPECT_FALSE(t.LanguageConfigLoaded);
}

TEST(TranRecDefaults, ValueTwoIsOneOthersZero) {
    // A const object without an initialiser compiles only while the type gives its plain numbers a
    // default itself.
    const TranRec rec;
    EXPECT_EQ(rec.Number, 0);
    EXPECT_EQ(rec.Value1, 0);
    EXPECT_EQ(rec.Value2, 1);
    EXPECT_EQ(rec.Value3, 0);
    // The joined text is empty only if all three are.
    EXPECT_EQ(rec.Text1 + rec.Text2 + rec.Text3, "");
}

}  // namespace
}  // namespace kalm
