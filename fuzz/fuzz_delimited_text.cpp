// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table reader of the import tool, with a comma and with a tab. Without any quote the
// rows and cells are those of a plain split; whatever the text, line numbers only grow, and
// writing the cells back quoted and reading them again gives the same cells without faults.

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/delimited_text.h"
#include "fuzz_support.h"

namespace {

using kalm::fuzz::Quote;

std::vector<std::vector<std::string>> Cells(const kalm::DelimitedTable& table) {
    std::vector<std::vector<std::string>> cells;
    for (const kalm::TableRow& row : table.Rows) {
        cells.emplace_back();
        for (const kalm::TableCell& cell : row.Cells) cells.back().push_back(cell.Text);
    }
    return cells;
}

// Rows end at CR LF, LF or CR (a last line end adds no row), cells at the delimiter; a
// leading byte-order mark goes.
std::vector<std::vector<std::string>> PlainSplit(std::string_view text, char delimiter) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row{""};
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.push_back(row);
            row = {""};
        } else if (c == delimiter) {
            row.emplace_back();
        } else {
            row.back().push_back(c);
        }
    }
    if (row.size() > 1 || !row[0].empty()) rows.push_back(row);
    return rows;
}

std::string Quoted(const std::vector<std::vector<std::string>>& rows, char delimiter) {
    std::string text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) text += "\r\n";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) text.push_back(delimiter);
            text.push_back('"');
            for (char ch : rows[r][c]) text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            text.push_back('"');
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char delimiter : {',', '\t'}) {
        const kalm::DelimitedTable table = kalm::ParseDelimitedText(text, delimiter);
        const std::string what =
            std::string("delimiter ") + Quote(std::string(1, delimiter)) + " text " + Quote(text);
        int line = 0;
        for (const kalm::TableRow& row : table.Rows) {
            KALM_FUZZ_CHECK(row.Line > line && !row.Cells.empty(), "row lines grow: " + what);
            int cellLine = row.Line;
            for (const kalm::TableCell& cell : row.Cells) {
                KALM_FUZZ_CHECK(cell.Line >= cellLine, "cell lines grow: " + what);
                cellLine = cell.Line;
            }
            line = cellLine;
        }
        const auto cells = Cells(table);
        if (text.find('"') == std::string_view::npos) {
            KALM_FUZZ_CHECK(table.Faults.empty() && cells == PlainSplit(text, delimiter),
                            "a text without quotes splits plainly: " + what);
        }
        const std::string again = Quoted(cells, delimiter);
        const kalm::DelimitedTable reread = kalm::ParseDelimitedText(again, delimiter);
        KALM_FUZZ_CHECK(reread.Faults.empty() && Cells(reread) == cells,
                        "quoted cells read back: " + what + " written as " + Quote(again));
    }
    return 0;
}
