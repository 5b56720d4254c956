// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of words beside the settings file (the study list, the history, the review file)
// share their lines' rules: LF ends a line (with a CR before it, CR LF), fields are parted by
// tabs, and a line that does not read as a word is kept exactly as it was, line end and all,
// in its place, so that no change of such a file ever loses a line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// The tab-separated fields of `line`.
std::vector<std::string_view> TabFields(std::string_view line);

// A field naming a language slot: its one digit.
std::optional<int> SlotField(std::string_view field);

// A word line of the study list or the history: slot A, another slot B, the escaped headword
// (not empty) and a last field that `lastValid` accepts, the line UTF-8 and without a CR.
struct KeptWordFields {
    int LangA = 0;
    int LangB = 0;
    std::string Headword;
    std::string Last;
};
std::optional<KeptWordFields> ParseKeptWordLine(std::string_view line,
                                                bool (*lastValid)(std::string_view));
std::string FormatKeptWordLine(int langA, int langB, std::string_view headword,
                               std::string_view last);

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

// The lines of `bytes` as a `List` (its Lines, each with Word, Damaged, LineNumber and LineEnd,
// and its LineEnd for new lines): `parse` reads each line's word, and a line it reads none from
// is kept as damaged.
template <typename List, typename Parse>
List ParseKeptList(std::string_view bytes, Parse parse) {
    List list;
    list.LineEnd = ForEachKeptLine(bytes, [&](std::string_view text, int number,
                                              std::string_view lineEnd) {
        typename decltype(list.Lines)::value_type line;
        line.LineNumber = number;
        line.LineEnd = std::string(lineEnd);
        line.Word = parse(text);
        if (!line.Word) line.Damaged = std::string(text);
        list.Lines.push_back(std::move(line));
    });
    return list;
}

// The bytes of `list`: each word as `format` writes it, each damaged line as it was read.
template <typename List, typename Format>
std::string FormatKeptList(const List& list, Format format) {
    using Line = typename decltype(list.Lines)::value_type;
    return JoinKeptLines(list.Lines, list.LineEnd, [&](const Line& line) {
        return line.Word ? format(*line.Word) : line.Damaged;
    });
}

// The lines of `lines` that were read without a word, in file order.
template <typename Line>
std::vector<const Line*> DamagedKeptLines(const std::vector<Line>& lines) {
    std::vector<const Line*> damaged;
    for (const Line& line : lines) {
        if (!line.Word && !line.Damaged.empty()) damaged.push_back(&line);
    }
    return damaged;
}

}  // namespace kalm
