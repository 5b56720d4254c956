// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of words beside the settings file (the study list, the history, the review file)
// share their lines' rules: LF ends a line (with a CR before it, CR LF), fields are parted by
// tabs, and a line that does not read as a word is kept exactly as it was, line end and all,
// in its place, so that no change of such a file ever loses a line.

#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// The tab-separated fields of `line`.
std::vector<std::string_view> TabFields(std::string_view line);

// Calls take(text, lineNumber, lineEnd) for each line of `bytes` in turn, lineNumber from 1,
// lineEnd "\n", "\r\n" or empty for a last line without one. Gives the line end new lines
// take: that of the first line, "\n" when it has none.
template <typename Take>
std::string ForEachKeptLine(std::string_view bytes, Take take) {
    std::string newLineEnd = "\n";
    int lineNumber = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t feed = bytes.find('\n', start);
        size_t end = feed == std::string_view::npos ? bytes.size() : feed;
        if (feed != std::string_view::npos && end > start && bytes[end - 1] == '\r') --end;
        const std::string_view text = bytes.substr(start, end - start);
        start = feed == std::string_view::npos ? bytes.size() : feed + 1;
        const std::string_view lineEnd = bytes.substr(end, start - end);
        if (++lineNumber == 1 && !lineEnd.empty()) newLineEnd = std::string(lineEnd);
        take(text, lineNumber, lineEnd);
    }
    return newLineEnd;
}

// The bytes of `lines` (each with LineNumber and LineEnd as read, 0 and empty for a new one):
// text(line) followed by its line end; a new line, or one that had none and is no longer the
// last, takes `newLineEnd`.
template <typename Line, typename Text>
std::string JoinKeptLines(const std::vector<Line>& lines, const std::string& newLineEnd,
                          Text text) {
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        bytes += text(line);
        // A line read without an end keeps none only while it stays the last.
        const bool keepsNoEnd = line.LineNumber != 0 && i + 1 == lines.size();
        bytes += !line.LineEnd.empty() || keepsNoEnd ? line.LineEnd : newLineEnd;
    }
    return bytes;
}

}  // namespace kalm
