// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/delimited_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace kalm {
namespace {

// The cells of every row joined by "|", rows by "/"; a cell's line follows it after "@"
// when it differs from its row's.
std::string Shape(const DelimitedTable& table) {
    std::string shape;
    for (const TableRow& row : table.Rows) {
        // Each row adds at least its line number and a colon, so the shape is empty only before
        // the first row, and a row of empty cells still gets its slash.
        if (!shape.empty()) shape += "/";
        shape += std::to_string(row.Line) + ":";
        for (size_t i = 0; i < row.Cells.size(); ++i) {
            if (i > 0) shape += "|";
            shape += row.Cells[i].Text;
            if (row.Cells[i].Line != row.Line) shape += "@" + std::to_string(row.Cells[i].Line);
        }
    }
    return shape;
}

// The table read through a reader that hands out `piece` bytes at a time.
DelimitedTable ParseInPieces(std::string_view text, char delimiter, size_t piece) {
    DelimitedTable table;
    // The position outlives each call because the lambda holds it by reference, so every read goes
    // on where the one before it stopped.
    size_t at = 0;
    const DelimitedTextReader read = [&](char* into, size_t size) {
        // The smallest of the piece, the room in the buffer and the text that remains, so the copy
        // overruns neither side. Once the text is used up this is 0, and the reader keeps
        // returning 0.
        const size_t count = std::min({piece, size, text.size() - at});
        text.copy(into, count, at);
        at += count;
        return count;
    };
    // Rows arrive one by one through the callback while the faults come back as the return value.
    // Putting both in one table lets the tests compare it directly with what ParseDelimitedText
    // gives.
    table.Faults = ForEachDelimitedRow(
        read, delimiter, [&table](TableRow&& row) { table.Rows.push_back(std::move(row)); });
    return table;
}

// The name becomes part of the googletest test name, so it must be unique within its suite and
// hold no spaces or punctuation.
struct ShapeCase {
    const char* name;
    std::string text;
    char delimiter;
    std::string shape;
};

// googletest finds this overload by argument-dependent lookup and prints the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class DelimitedTextShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(DelimitedTextShape, SplitsRowsAndCells) {
    const DelimitedTable table = ParseDelimitedText(GetParam().text, GetParam().delimiter);
    EXPECT_TRUE(table.Faults.empty());
    EXPECT_EQ(Shape(table), GetParam().shape);
}

TEST_P(DelimitedTextShape, ReadInPiecesSplitsTheSame) {
    // Pieces of 1 split every CR LF, doubled quote and byte order mark between two reads. With 2,
    // "a,b\r\n" is read as "a,", "b\r" and then "\n", which must still count as one line end. The
    // last size is longer than any case, so only the buffer limits the read.
    for (const size_t piece : {1, 2, 3, 1 << 20}) {
        const DelimitedTable table = ParseInPieces(GetParam().text, GetParam().delimiter, piece);
        EXPECT_TRUE(table.Faults.empty()) << piece;
        EXPECT_EQ(Shape(table), GetParam().shape) << piece;
    }
}

// A line end after the last row adds no row, while a blank line between rows does. A CR LF inside
// quotes is expected as a single "\n" in the cell. The byte order mark stands in a literal of its
// own because a hex escape takes in every hex digit that follows, and the "e" of "en" is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedTextShape,
    testing::Values(ShapeCase{"TabsAndLf", "a\tb\nc\td\n", '\t', "1:a|b/2:c|d"},
                    ShapeCase{"CrLfAndBareCr", "a,b\r\nc,d\re,f", ',', "1:a|b/2:c|d/3:e|f"},
                    ShapeCase{"EmptyCellsKept", "a,,\n,b,\n", ',', "1:a||/2:|b|"},
                    ShapeCase{"BlankLineIsOneEmptyCell", "a\n\nb\n", ',', "1:a/2:/3:b"},
                    ShapeCase{"ByteOrderMarkDropped",
                              "\xEF\xBB\xBF"
                              "en,nl\n",
                              ',', "1:en|nl"},
                    ShapeCase{"QuotedDelimiterAndQuote", "\"a,b\",\"say \"\"hi\"\"\"\n", ',',
                              "1:a,b|say \"hi\""},
                    ShapeCase{"QuotedLineBreakCountsLines", "\"one\r\ntwo\",x\ny,z\n", ',',
                              "1:one\ntwo|x@2/3:y|z"},
                    ShapeCase{"QuoteInsideACellIsPlain", "rock \"n\" roll\tx\n", '\t',
                              "1:rock \"n\" roll|x"},
                    ShapeCase{"CommaIsTextInTsv", "a, b\tc\n", '\t', "1:a, b|c"},
                    ShapeCase{"EmptyQuotedCell", "\"\",x\n", ',', "1:|x"},
                    ShapeCase{"NoTrailingLineEnd", "a\tb", '\t', "1:a|b"}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Line and column count from 1, and the column counts cells, not characters: in c,"d the quote
// opens at the third character but in cell 2.
struct FaultCase {
    const char* name;
    std::string text;
    int line;
    int column;
    std::string messagePart;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class DelimitedTextFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(DelimitedTextFaults, NameLineAndCell) {
    const DelimitedTable table = ParseDelimitedText(GetParam().text, ',');
    // This has to end the test on failure, since the lines below index the first fault.
    ASSERT_EQ(table.Faults.size(), 1u);
    EXPECT_EQ(table.Faults[0].Line, GetParam().line);
    EXPECT_EQ(table.Faults[0].Column, GetParam().column);
    EXPECT_NE(table.Faults[0].Message.find(GetParam().messagePart), std::string::npos)
        << table.Faults[0].Message;
    // The case holds no expected rows, so the rows from the whole text serve as the measure: a
    // fault must leave the same rows behind however the text is cut.
    for (const size_t piece : {1, 2, 3}) {
        const DelimitedTable pieces = ParseInPieces(GetParam().text, ',', piece);
        ASSERT_EQ(pieces.Faults.size(), 1u) << piece;
        EXPECT_EQ(pieces.Faults[0].Line, GetParam().line) << piece;
        EXPECT_EQ(pieces.Faults[0].Column, GetParam().column) << piece;
        EXPECT_EQ(Shape(pieces), Shape(table)) << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DelimitedTextFaults,
                         testing::Values(FaultCase{"UnclosedQuoteNamesItsStart",
                                                   "a,b\nc,\"d\ne\nf\n", 2, 2, "no closing quote"},
                                         FaultCase{"TextAfterClosingQuote", "a,\"b\"c,d\n", 1, 2,
                                                   "follows the closing quote"}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// The quotes go and the stray "c" joins the quoted "b", so the comma after it still starts the
// second cell.
TEST(DelimitedText, TextAfterClosingQuoteStaysInTheCell) {
    const DelimitedTable table = ParseDelimitedText("\"b\"c,d\n", ',');
    EXPECT_EQ(Shape(table), "1:bc|d");
}

// Unlike a blank line, which gives a row with one empty cell, a text with nothing in it gives no
// row at all.
TEST(DelimitedText, EmptyTextHasNoRows) { EXPECT_TRUE(ParseDelimitedText("", '\t').Rows.empty()); }

// Each character of the candidates is one possible separator, and the fallback is the answer when
// the counts settle nothing.
struct SeparatorCase {
    const char* name;
    std::string text;
    std::string candidates;
    char fallback;
    char expected;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class CellSeparatorOfHeader : public testing::TestWithParam<SeparatorCase> {};

TEST_P(CellSeparatorOfHeader, IsTheMostFrequentCandidateOfTheFirstLine) {
    EXPECT_EQ(DetectCellSeparator(GetParam().text, GetParam().candidates, GetParam().fallback),
              GetParam().expected);
}

// Where a count must decide, the fallback is a different character, so merely falling back would
// fail the case. In QuotedCellsDoNotCount the two commas win only if the two quoted semicolons are
// ignored; counting them would make a tie and give the fallback ";". In OnlyTheFirstLine the
// header "en" has no candidate, so the tab is returned despite the semicolons below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellSeparatorOfHeader,
    testing::Values(
        SeparatorCase{"Tabs", "en\tnl\tde\nhouse\thuis\tHaus\n", "\t,;", ',', '\t'},
        SeparatorCase{"Commas", "en,nl,de\n", "\t,;", '\t', ','},
        SeparatorCase{"Semicolons", "en;nl;de\r\nhouse;huis,woning;Haus\r\n", "\t,;", ',', ';'},
        SeparatorCase{"MostFrequentWins", "en;nl;#a, b\n", "\t,;", ',', ';'},
        SeparatorCase{"QuotedCellsDoNotCount", "\"a;b;c\",en,nl\n", "\t,;", ';', ','},
        SeparatorCase{"BlankLinesAndMarkBeforeTheHeader", "\xEF\xBB\xBF\n\r\nen;nl\n", "\t,;", ',',
                      ';'},
        SeparatorCase{"OnlyTheFirstLine", "en\nhouse;huis;woning\n", "\t,;", '\t', '\t'},
        SeparatorCase{"TieGoesToTheFallback", "en,nl;de\n", "\t,;", ';', ';'},
        SeparatorCase{"OnlyCandidatesCount", "en\tnl\n", ",;", ',', ','},
        SeparatorCase{"EmptyText", "", "\t,;", '\t', '\t'}),
    [](const testing::TestParamInfo<SeparatorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
