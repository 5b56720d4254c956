// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"

namespace kalm {
namespace {

// Looks up words as typed on a command line and compares the whole text that comes back, labels
// and line breaks included. The fixture fills the shared store and language tables of its own;
// each case then builds the rows of language A into slot 2 and hands them to LookedUpText with the
// typed word. Typed and expected text are UTF-8 while the store holds code page bytes, so the
// cases cover the conversion both ways.
struct LookupCase {
    const char* name;
    int langA;
    bool showGrammar;
    const char* word;      // UTF-8, as typed on the command line
    const char* expected;  // UTF-8
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LookedUpTextTest : public testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        ResetStore();
        ResetLanguages();
        // This marks slot 5 as Thai for the conversion. It has to follow ResetLanguages, which
        // would undo it.
        Languages().FontCharset[5] = 222;
        tables = std::make_unique<LanguageTables>();
        tables->Messages[56][1] = "Categories";
        tables->Messages[194][1] = "Gender";
        tables->WordTypeNames[1][1] = "noun";
        tables->WordTypeNames[2][1] = "verb";
        tables->GenderNames[3][1] = "neuter";
        // English (CP1252) in slot 1, Thai (CP874) in slot 5, both into Dutch in slot 2.
        Store().EntryLines[1] = {
            "bank`1`````````#bank",  "bank`2`````````#vertrouwen", "caf\xE9`1``3```````#caf\xE9",
            "House`1`````````#Huis", "house`1`````````#huis",      "houses`1`````````#huizen",
        };
        Store().EntryLines[5] = {"\xB9\xE9\xD3`1`````````#water"};
    }
    void TearDown() override {
        ResetStore();
        ResetLanguages();
    }
    std::unique_ptr<LanguageTables> tables;
};

TEST_P(LookedUpTextTest, RowsAndLines) {
    const LookupCase& c = GetParam();
    const WordListRows rows = BuildWordRows(c.langA, 2, "");
    EXPECT_EQ(LookedUpText(*tables, rows, BlockSlots{c.langA, 2, 1, c.showGrammar}, c.word),
              c.expected);
}

// Two rows, as for House and house, are set apart by an empty line. The two entries of bank share
// one row, so their blocks follow each other under a single headword, without the "*****" that
// AppendEntryBlock puts at the end of each.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookedUpTextTest,
    testing::Values(
        LookupCase{"OneRow", 1, false, "houses", "houses\nnoun:-\n    huizen\nCategories:-\n"},
        LookupCase{"CaseIgnoredEachRowApart", 1, false, "HOUSE",
                   "House\nnoun:-\n    Huis\nCategories:-\n\n"
                   "house\nnoun:-\n    huis\nCategories:-\n"},
        LookupCase{"AccentsIgnoredAndDecoded", 1, false, "cafe",
                   "caf\xC3\xA9\nnoun:-\n    caf\xC3\xA9\nCategories:-\n"},
        LookupCase{"GrammarLinesWhenAsked", 1, true, "caf\xC3\xA9",
                   "caf\xC3\xA9\nnoun:-\n    Gender: neuter\n    caf\xC3\xA9\nCategories:-\n"},
        LookupCase{"TwoEntriesOfOneHeadwordWithoutTheirClosingLines", 1, false, "bank",
                   "bank\nnoun:-\n    bank\nCategories:-\n"
                   "verb:-\n    vertrouwen\nCategories:-\n"},
        LookupCase{"PrefixIsNoMatch", 1, false, "hous", ""},
        LookupCase{"NoRowOfTheWord", 1, false, "mouse", ""},
        LookupCase{"CharacterOutsideTheCodePageMatchesNothing", 1, false, "hous\xC4\x93", ""},
        LookupCase{"ThaiWordInItsCodePage", 5, false, "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3",
                   "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3\nnoun:-\n    water\nCategories:-\n"}));

}  // namespace
}  // namespace kalm
