// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spreadsheet tables saved as delimited text: CSV with RFC 4180 quoting, and TSV read by the
// same rules with a tab between the cells.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

struct TableCell {
    std::string Text;
    int Line = 0;  // physical line (from 1) where the cell begins
};

struct TableRow {
    std::vector<TableCell> Cells;
    int Line = 0;  // physical line where the row begins
};

// A fault in the table's quoting, with the line and cell (both from 1) where it was found.
struct DelimitedTextFault {
    int Line = 0;
    int Column = 0;
    std::string Message;
};

struct DelimitedTable {
    std::vector<TableRow> Rows;
    std::vector<DelimitedTextFault> Faults;
};

// Splits `text` into rows at CR LF, LF or CR and into cells at `delimiter`. A cell that
// begins with a double quote runs to the closing quote, may hold delimiters and line breaks,
// and writes a quote as two; a quote elsewhere in a cell is an ordinary character. A leading
// byte-order mark is dropped; a line end after the last row adds no empty row. Pure.
DelimitedTable ParseDelimitedText(std::string_view text, char delimiter);

// The same, handing each row to `onRow` as it is read instead of keeping the table; gives the
// faults.
std::vector<DelimitedTextFault> ForEachDelimitedRow(std::string_view text, char delimiter,
                                                    const std::function<void(TableRow&&)>& onRow);

// Fills up to `size` bytes at `into` with the next bytes of a text; 0 at its end.
using DelimitedTextReader = std::function<size_t(char* into, size_t size)>;

// The same for a text read piece by piece, so that only a row's worth of it is held at once.
std::vector<DelimitedTextFault> ForEachDelimitedRow(const DelimitedTextReader& read,
                                                    char delimiter,
                                                    const std::function<void(TableRow&&)>& onRow);

// The cell separator of a table: of the `candidates`, the one that stands most often between
// the cells of its first non-blank line (quoted cells not counted); `fallback` when none
// stands there more often than it. Pure.
char DetectCellSeparator(std::string_view text, std::string_view candidates, char fallback);

}  // namespace kalm
