// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/export_formats.h"

#include <array>

namespace kalm {

namespace {

// The order is that of the array Cells returns; both exports with a header row pair names and
// cells by index alone.
constexpr std::array<std::string_view, 6> ColumnNames = {"Headword", "Translations", "Word type",
                                                         "Gender",   "Variant",      "Categories"};

// Doubling each inner quote lets a reader tell it from the closing one: a"b becomes "a""b".
// Whether a text needs quoting is left to the caller.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

// Blanks separate the tags, which works because AnkiTag leaves none inside a name. Empty names are
// skipped, so no stray separator appears.
std::string TagsOf(const std::vector<std::string>& names) {
    std::string tags;
    for (const std::string& name : names) {
        const std::string tag = AnkiTag(name);
        if (tag.empty()) continue;
        if (!tags.empty()) tags += ' ';
        tags += tag;
    }
    return tags;
}

// The sixth cell stays empty here because the formats join categories differently; each caller
// fills cells[5] itself.
std::array<std::string, 6> Cells(const ExportRow& row) {
    return {row.Headword,
            JoinWords(row.Translations, "; "),
            JoinWords(row.WordTypes, ", "),
            JoinWords(row.Genders, ", "),
            JoinWords(row.Variants, ", "),
            {}};
}

}  // namespace

// Rows are found by their format value, not by position, so the order of the table may change
// freely.
const ExportFormatInfo& ExportFormatOf(ExportFormat format) {
    for (const ExportFormatInfo& info : ExportFormatsTable) {
        if (info.format == format) return info;
    }
    return ExportFormatsTable.front();  // every ExportFormat has a row; a test checks it
}

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    for (const ExportFormatInfo& info : ExportFormatsTable) {
        if (info.name == name) return info.format;
    }
    return std::nullopt;
}

std::span<const ExportFormatName> ExportFormatNames() {
    // The array is built at compile time and has static storage, so the returned span stays valid
    // after the call.
    static constexpr auto names = [] {
        std::array<ExportFormatName, ExportFormatsTable.size()> out{};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = {ExportFormatsTable[i].name, ExportFormatsTable[i].helpNote};
        return out;
    }();
    return names;
}

// Each blank becomes one underscore, without merging runs: "Food and drink" gives
// "Food_and_drink". The bytes tested are ASCII, which never occur inside a multi-byte UTF-8
// character.
std::string AnkiTag(std::string_view name) {
    std::string tag;
    for (char c : name) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        tag += blank ? '_' : c;
    }
    return tag;
}

// Only the tab separator, a quote or a line end forces quotes; a comma stays bare in this format.
std::string AnkiField(std::string_view text) {
    return text.find_first_of("\t\"\r\n") == std::string_view::npos ? std::string(text)
                                                                    : Quoted(text);
}

std::string AnkiText(const ExportSheet& sheet) {
    std::string out = "#separator:tab\n#html:false\n#columns:";
    for (size_t c = 0; c < ColumnNames.size(); ++c) {
        if (c != 0) out += '\t';
        // The last column carries the categories as tags, so it is headed "Tags" instead of the
        // name the CSV header uses.
        out += c + 1 == ColumnNames.size() ? std::string_view("Tags") : ColumnNames[c];
    }
    // Anki counts columns from 1, so the number of columns is also the number of the last one, 6.
    out += "\n#tags column:" + std::to_string(ColumnNames.size()) + "\n";
    // This header line gives every imported note a tag for the language pair; with languages "en"
    // and "de" it is "en-de".
    out += "#tags:" + TagsOf({sheet.LanguageA + "-" + sheet.LanguageB}) + "\n";
    for (const ExportRow& row : sheet.Rows) {
        std::array<std::string, 6> cells = Cells(row);
        cells[5] = TagsOf(row.Categories);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c != 0) out += '\t';
            // A line that begins with "#" would be read as a header or comment line.
            const bool hash = c == 0 && !cells[c].empty() && cells[c][0] == '#';
            // Only the first cell can begin a line. Once quoted, the line starts with a quote
            // character and the row is read as data.
            out += hash ? Quoted(cells[c]) : AnkiField(cells[c]);
        }
        out += '\n';
    }
    return out;
}

// Word types come before genders in one pair of brackets: "Haus" with "noun" and "neuter" gives
// "Haus (noun, neuter)". Without either, the headword stands alone.
std::string AnkiBasicFront(const ExportRow& row) {
    std::vector<std::string> notes = row.WordTypes;
    notes.insert(notes.end(), row.Genders.begin(), row.Genders.end());
    return notes.empty() ? row.Headword : row.Headword + " (" + JoinWords(notes, ", ") + ")";
}

std::string AnkiBasicText(const ExportSheet& sheet) {
    std::string out = "#separator:tab\n#html:false\n#notetype:Basic\n";
    // Anki reads "::" as the step to a subdeck, so each language pair gets its own deck below a
    // common parent.
    out += "#deck:Kalmview::" + sheet.EnglishPair + "\n";
    out += "#columns:Front\tBack\tTags\n#tags column:3\n";
    for (const ExportRow& row : sheet.Rows) {
        const std::string front = AnkiBasicFront(row);
        // A line that begins with "#" would be read as a header or comment line.
        out += !front.empty() && front[0] == '#' ? Quoted(front) : AnkiField(front);
        out += '\t' + AnkiField(JoinWords(row.Translations, "; "));
        out += '\t' + TagsOf(row.Categories) + '\n';
    }
    return out;
}

// Here the comma is the separator, so two word types joined by ", " get quotes, while translations
// joined by "; " need none for that reason.
std::string CsvField(std::string_view text) {
    return text.find_first_of(",\"\r\n") == std::string_view::npos ? std::string(text)
                                                                   : Quoted(text);
}

// Every record, the header included, ends with CR LF, the line end that RFC 4180 describes for
// CSV. An empty sheet still yields the header.
std::string CsvText(const ExportSheet& sheet) {
    std::string out;
    for (size_t c = 0; c < ColumnNames.size(); ++c) {
        if (c != 0) out += ',';
        out += ColumnNames[c];
    }
    out += "\r\n";
    for (const ExportRow& row : sheet.Rows) {
        std::array<std::string, 6> cells = Cells(row);
        cells[5] = JoinWords(row.Categories, "; ");
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c != 0) out += ',';
            out += CsvField(cells[c]);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace kalm
