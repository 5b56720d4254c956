// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/grammar_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"

namespace kalm {
namespace {

// Checks how the grammar fields of an entry become display lines: which fields give a line, in
// what order, and which language slot the label and the value belong to. The table of cases puts a
// record line in the shared store, lets DecodeRecord split it and hands the buffer to
// AppendGrammarLines. The other tests fill a RecordFields by hand and leave the store alone; the
// last goes through AppendEntryBlock to see where the lines land in a whole block.
struct GrammarCase {
    const char* name;
    const char* recordLine;  // a record of slot 3
    std::vector<DisplayLine> expected;
};

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

class GrammarLinesTest : public testing::TestWithParam<GrammarCase> {
protected:
    void SetUp() override {
        ResetStore();
        // A new object for each test, apart from the one Languages() returns, so only the store
        // needs a reset.
        tables = std::make_unique<LanguageTables>();
        // The interface in Dutch (slot 2) over German words (slot 3).
        tables->Messages[193][2] = "Variant";
        tables->Messages[194][2] = "Geslacht";
        tables->Messages[195][2] = "Hulpwerkwoord";
        tables->Messages[196][2] = "Verleden tijd";
        tables->Messages[197][2] = "Voltooid deelwoord";
        tables->Messages[198][2] = "Niveau";
        // Just two genders and two auxiliary verbs get a name; the case with gender 5 and
        // auxiliary 3 relies on the others having none.
        tables->GenderNames[1][2] = "mannelijk";
        tables->GenderNames[3][2] = "onzijdig";
        tables->AuxVerbNames[1][2] = "hebben";
        tables->AuxVerbNames[2][2] = "zijn";
    }
    void TearDown() override { ResetStore(); }
    std::unique_ptr<LanguageTables> tables;
};

TEST_P(GrammarLinesTest, OneLinePerFieldPresent) {
    WordRecordBuffer& record = Store().WordRecord[3];
    // The line must be in place before DecodeRecord(3), which splits it into the fields of this
    // same buffer.
    record.RecordLine = GetParam().recordLine;
    DecodeRecord(3);
    std::vector<DisplayLine> lines;
    // The slots are those of the words (3), the translations (2) and the labels (2); the flag asks
    // for grammar lines.
    AppendGrammarLines(*tables, record, BlockSlots{3, 2, 2, true}, lines);
    EXPECT_EQ(lines, GetParam().expected);
}

// Fields are split at the backticks. In the noun, "Haus^H\xE4user" gives the variant after '^',
// the fourth field 3 the gender and the eighth field 2 the level. Words from the record keep slot
// 3, while names and numbers take the interface's slot 2. A code without a name, -2 included, is
// shown as a number and must not be used as an index. A field holding just a space counts as
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrammarLinesTest,
    testing::Values(
        GrammarCase{"NothingToShow", "Haus`1`7``````````#huis", {}},
        GrammarCase{"NounWithPluralAndGender",
                    "Haus^H\xE4user`1`7`3````2```#huis",
                    {{"    Variant: ", 2, "H\xE4user", 3},
                     {"    Geslacht: ", 2, "onzijdig", 2},
                     {"    Niveau: ", 2, "2", 2}}},
        GrammarCase{"VerbForms",
                    "abfahren`2`13``2`fuhr ab`abgefahren`1```#vertrekken",
                    {{"    Hulpwerkwoord: ", 2, "zijn", 2},
                     {"    Verleden tijd: ", 2, "fuhr ab", 3},
                     {"    Voltooid deelwoord: ", 2, "abgefahren", 3},
                     {"    Niveau: ", 2, "1", 2}}},
        GrammarCase{"CodesWithoutNamesShowTheirNumber",
                    "X`1``5`3````",
                    {{"    Geslacht: ", 2, "5", 2}, {"    Hulpwerkwoord: ", 2, "3", 2}}},
        GrammarCase{
            "NegativeCodeShowsItsNumber", "X`1``-2``````", {{"    Geslacht: ", 2, "-2", 2}}},
        GrammarCase{"BlankWordsLeftOut", "X^ `2```` `` ```", {}}),
    [](const testing::TestParamInfo<GrammarCase>& info) { return std::string(info.param.name); });

TEST(GrammarLabels, EnglishWhenTheTablesHoldNone) {
    LanguageTables tables;
    RecordFields entry;
    entry.Variant = "houses";
    // The tables are empty, so this code has no name and comes out as "1".
    entry.Gender = 1;
    std::vector<DisplayLine> lines;
    AppendGrammarLines(tables, entry, BlockSlots{1, 2, 1, true}, lines);
    const std::vector<DisplayLine> expected = {{"    Variant: ", 1, "houses", 1},
                                               {"    Gender: ", 1, "1", 1}};
    EXPECT_EQ(lines, expected);
}

TEST(GrammarLines, BlockShowsThemBelowTheWordTypeOnlyWhenAsked) {
    LanguageTables tables;
    tables.WordTypeNames[1][1] = "noun";
    tables.Messages[56][1] = "Categories";
    RecordFields entry;
    entry.WordType = 1;
    entry.Variant = "houses";
    entry.Translations[2][0] = "huis";
    std::vector<DisplayLine> plain;
    // Without the fourth value the grammar lines are off, so the variant leaves no trace although
    // it is filled in.
    AppendEntryBlock(tables, entry, BlockSlots{1, 2, 1}, plain);
    const std::vector<DisplayLine> expectedPlain = {
        {"noun:-", 1}, {"    huis", 2}, {"Categories:-", 1}, {"*****", 1}};
    EXPECT_EQ(plain, expectedPlain);
    // The expected lines name no role, so the translation's role is checked by itself.
    EXPECT_EQ(plain[1].Role, LineRole::Translation);

    std::vector<DisplayLine> withGrammar;
    AppendEntryBlock(tables, entry, BlockSlots{1, 2, 1, true}, withGrammar);
    // The grammar line goes between the word type and the first translation; the rest of the block
    // stays the same.
    const std::vector<DisplayLine> expectedGrammar = {{"noun:-", 1},
                                                      {"    Variant: ", 1, "houses", 1},
                                                      {"    huis", 2},
                                                      {"Categories:-", 1},
                                                      {"*****", 1}};
    EXPECT_EQ(withGrammar, expectedGrammar);
}

}  // namespace
}  // namespace kalm
