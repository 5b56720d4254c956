// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/messages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "languages/builtin_texts.h"
#include "languages/captions.h"
#include "languages/language_config.h"
#include "languages/older_language_file.h"
#include "languages/text_tables.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// The documented table lists what Kalmview adds to the viewer's base set, which ends here.
constexpr int LastBaseMessage = 130;

// A file that cannot be opened gives an empty text and no error, so the callers have to check that
// they found something.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips blanks but not tabs. For " 12 " the first other character is at 1 and the last at 2, so 2
// - 1 + 1 = 2 characters are kept. A text of nothing but blanks needs the early return, as it has
// no such position.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct DocumentedMessage {
    std::string english;
    std::string shown;
};

// The rows "| number | English | where shown |" of the documented message table
// (docs/messages.md) that name a text the program shows: not the dashes of unused numbers,
// not the reserved ones.
std::map<int, DocumentedMessage> DocumentedMessages() {
    std::map<int, DocumentedMessage> rows;
    std::istringstream text(ReadFile(fs::path(KALM_SOURCE_DIR) / "docs/messages.md"));
    bool inTable = false;
    std::string line;
    while (std::getline(text, line)) {
        // The table starts at its heading row and ends at the first line without a leading bar, so
        // other tables in the document are passed over.
        if (line.rfind("| message |", 0) == 0) inTable = true;
        if (line.rfind("|", 0) != 0) inTable = false;
        if (!inTable) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the number the first cell: "| 150 | Text | menu |" splits
        // into "150", "Text" and "menu".
        std::istringstream parts(line.substr(1));
        std::string cell;
        while (std::getline(parts, cell, '|')) cells.push_back(Trimmed(cell));
        // Demanding digits drops the heading and the dashed line under it, and keeps stoi below
        // from meeting a text that is no number.
        if (cells.size() < 3 || cells[0].empty() ||
            !std::all_of(cells[0].begin(), cells[0].end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        if (cells[1] == "-" || cells[2].rfind("reserved", 0) == 0) continue;
        rows[std::stoi(cells[0])] = {cells[1], cells[2]};
    }
    return rows;
}

// Returns a pointer into MessageTable, or null for a number without a row, which is how the tests
// tell unused numbers.
const MessageInfo* RowOf(int number) {
    for (const MessageInfo& row : MessageTable)
        if (row.id == number) return &row;
    return nullptr;
}

// Starting from 0 and demanding a strict rise proves in one pass that the numbers are positive and
// that none occurs twice.
TEST(MessageTableTest, NumbersAscendInsideTheTables) {
    int previous = 0;
    for (const MessageInfo& row : MessageTable) {
        EXPECT_GT(row.id, previous) << "row " << row.id << " out of order or twice";
        EXPECT_LE(row.id, MessageRows) << row.id;
        EXPECT_FALSE(row.english.empty()) << row.id;
        EXPECT_FALSE(row.shown.empty()) << row.id;
        previous = row.id;
    }
}

TEST(MessageTableTest, RangesAscendWithoutOverlapInsideTheTables) {
    int previousLast = 0;
    for (const MessageRange& range : MessageRanges) {
        // Gaps between ranges are allowed; a range may just not start at or before the end of the
        // one before it.
        EXPECT_GT(range.first, previousLast) << range.first;
        EXPECT_LE(range.first, range.last) << range.first;
        EXPECT_LE(range.last, MessageRows) << range.last;
        previousLast = range.last;
    }
}

TEST(MessageTableTest, EveryNumberLiesInTheViewersSetOrTheRangeOfItsPurpose) {
    for (const MessageInfo& row : MessageTable) {
        // Numbers up to 199 are exempt, whatever their purpose.
        if (row.id >= 1 && row.id <= 199) continue;
        const auto range =
            std::find_if(MessageRanges.begin(), MessageRanges.end(),
                         [&](const MessageRange& r) { return r.purpose == row.purpose; });
        // Asserted because the next check reads through the iterator, which must not be the end.
        ASSERT_NE(range, MessageRanges.end()) << row.id;
        EXPECT_TRUE(row.id >= range->first && row.id <= range->last)
            << row.id << " lies outside " << range->first << ".." << range->last;
    }
}

TEST(MessageTableTest, BuiltInTextsAreTheTablesEnglish) {
    // Starts below and ends above the table, so numbers out of range are shown to give an empty
    // text, just like unused ones inside it.
    for (int n = -1; n <= MessageRows + 1; ++n) {
        const MessageInfo* row = RowOf(n);
        EXPECT_EQ(BuiltInMessage(n), row != nullptr ? std::string(row->english) : std::string())
            << n;
    }
}

TEST(MessageTableTest, DocumentedTableAgreesWithTheTable) {
    const std::map<int, DocumentedMessage> documented = DocumentedMessages();
    // ReadFile gives an empty text for a missing document, so this reports the lost table itself
    // instead of a single undocumented message.
    ASSERT_FALSE(documented.empty());
    for (const MessageInfo& row : MessageTable) {
        if (row.id <= LastBaseMessage) continue;
        const auto doc = documented.find(row.id);
        ASSERT_NE(doc, documented.end()) << "message " << row.id << " is not documented";
        EXPECT_EQ(doc->second.english, row.english) << row.id;
        EXPECT_EQ(doc->second.shown, row.shown) << row.id;
    }
    // The other direction: a documented number whose row has been removed or renumbered is found
    // here.
    for (const auto& [number, doc] : documented)
        EXPECT_NE(RowOf(number), nullptr) << "documented message " << number << " has no row";
}

// A language file written before the later messages existed (140 of them, as the viewer's
// files have) shows its own texts and the built-in English for every later one.
TEST(MessageTableTest, OlderLanguageFileShowsTheBuiltInEnglishForLaterMessages) {
    const test::OlderLanguageFile older(140);
    ASSERT_TRUE(older.Made());
    for (const MessageInfo& row : MessageTable) {
        // The limit is inclusive: message 140 shows "own 140", and a row numbered 141 would show
        // its English.
        const std::string expected =
            row.id <= 140 ? "own " + std::to_string(row.id) : std::string(row.english);
        EXPECT_EQ(ShownMessage(Languages(), row.id, 1), expected) << row.id;
    }
}

// Every name of messages.h has its row.
TEST(MessageTableTest, EveryMessageIdHasARow) {
    const std::string header = ReadFile(fs::path(KALM_SOURCE_DIR) / "src/languages/messages.h");
    // Finds enumerators that stand on a line of their own with an explicit number and a comma
    // after it. One written otherwise is not matched, and the count at the end then disagrees with
    // the table.
    const std::regex name(R"(\n\s*(Msg\w+) = (\d+),)");
    int names = 0;
    // The iterator keeps pointing to the header text and the regex, so both are named variables
    // that outlive the loop.
    for (auto it = std::sregex_iterator(header.begin(), header.end(), name);
         it != std::sregex_iterator(); ++it) {
        ++names;
        EXPECT_NE(RowOf(std::stoi((*it)[2])), nullptr) << (*it)[1];
    }
    EXPECT_EQ(names, static_cast<int>(MessageTable.size()));
}

// Code names a message by its MessageId: a bare number where a message is asked for, or a
// message number given outside messages.h, is reported with its file and line.
TEST(MessageTableTest, CodeNamesEveryMessage) {
    struct BareNumber {
        std::regex pattern;
        std::string onlyIn;  // a file below src/, or every file when empty
    };
    // The first pattern allows one level of brackets in the first argument, so
    // ShownMessage(Languages(), 12, 1) is caught by its second. Patterns with [1-9] let 0 pass.
    // The last three are tied to one file, because their shapes are too general to mean a message
    // elsewhere.
    const BareNumber bare[] = {
        {std::regex(R"(\b(ShownMessage|TableMessage|BuiltInMessage)\(([^(),]|\([^()]*\))*,\s*\d+)"),
         ""},
        {std::regex(R"(\b(Message|message|M)\(\s*\d+)"), ""},
        {std::regex(R"(\b\w*Message\s*=\s*[1-9])"), ""},
        {std::regex(R"(^\s*Msg\w*\s*=\s*\d)"), ""},
        {std::regex(R"(\bappendList\([^,]*,\s*\d+)"), "lists/word_list.cpp"},
        {std::regex(R"(\{\s*"\w+",\s*[1-9]\d*\s*,)"), "app/commands.cpp"},         // a command
        {std::regex(R"(\{\s*\w+,\s*"\w+",\s*[1-9]\d*\s*,)"), "app/commands.cpp"},  // a menu
    };
    const fs::path src = fs::path(KALM_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        // The one header where the numbers are given to their names.
        if (path.filename() == "messages.h") continue;
        // Written with forward slashes on every platform, so it can be compared with onlyIn.
        const std::string file = fs::relative(path, src).generic_string();
        std::istringstream text(ReadFile(path));
        std::string line;
        for (int number = 1; std::getline(text, line); ++number) {
            const size_t comment = line.find("//");
            // Cut from the first "//" on, so numbers in comments are not reported. The line is
            // then matched by itself, without its neighbours.
            if (comment != std::string::npos) line.resize(comment);
            for (const BareNumber& b : bare) {
                if (!b.onlyIn.empty() && b.onlyIn != file) continue;
                EXPECT_FALSE(std::regex_search(line, b.pattern))
                    << file << ":" << number << ": " << line;
            }
        }
    }
}

}  // namespace
}  // namespace kalm
