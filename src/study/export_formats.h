// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export formats, declared once in ExportFormatsTable (their names on the command line,
// the suffixes and dialog texts of their files, their writers), and the text exports of a
// sheet: Anki's importable text (UTF-8, tab-separated, with the header lines Anki reads) and
// CSV (RFC 4180, UTF-8, header row, CR LF). Pure functions.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "program/command_line.h"
#include "study/study_rows.h"
#include "study/study_texts.h"

namespace kalm {

enum class ExportFormat { Anki, AnkiBasic, Csv, Pdf };

// A name as one Anki tag: tags are separated by spaces, so blanks inside become "_".
std::string AnkiTag(std::string_view name);

// One Anki field: quoted (inner quotes doubled) when it holds a tab, a quote or a line break.
std::string AnkiField(std::string_view text);

// The Anki text of `sheet`: "#separator:tab", "#html:false", "#columns:" with the column names,
// "#tags column:" naming the column of the categories, "#tags:" with the pair; then one line
// per row: headword, translations joined by "; ", word types, genders, variants, categories.
std::string AnkiText(const ExportSheet& sheet);

// The Anki text of `sheet` for Anki's Basic note type, so it imports without mapping fields:
// "#separator:tab", "#html:false", "#notetype:Basic", "#deck:Kalmview::" with the pair in
// English names, "#columns:Front<tab>Back<tab>Tags", "#tags column:3"; then one line per row:
// the headword with its word types and genders in brackets, the translations joined by "; ",
// the categories as tags.
std::string AnkiBasicText(const ExportSheet& sheet);

// The Front field of a row: "headword (word type, gender)", the headword alone when it has
// neither.
std::string AnkiBasicFront(const ExportRow& row);

// One CSV field: quoted (inner quotes doubled) when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// The CSV text of `sheet` with a header row, lines ended by CR LF.
std::string CsvText(const ExportSheet& sheet);

// One export format: how the command line, the save dialog and the writers know it.
struct ExportFormatInfo {
    ExportFormat format;
    std::string_view name;      // its FORMAT of --export
    std::string_view helpNote;  // what --help says of it after its name, or nothing
    std::string_view suffix;    // of its files, without the dot; the Anki texts share "txt"
    int filterMessage;          // the message number of its file type in the save dialog
    // Its bytes; none for the PDF, which only the Qt side can paint (WriteExportFile).
    std::string (*text)(const ExportSheet& sheet);
};

// Every export format; the command line, the save dialog and the writers are built from it.
// The first row is the save dialog's default.
inline constexpr std::array<ExportFormatInfo, 4> ExportFormatsTable{{
    {ExportFormat::Anki, "anki", "Anki's text import", "txt",
     static_cast<int>(StudyText::AnkiFiles), &AnkiText},
    {ExportFormat::AnkiBasic, "anki-basic", "Anki's Basic note type", "txt",
     static_cast<int>(StudyText::AnkiBasicFiles), &AnkiBasicText},
    {ExportFormat::Csv, "csv", "", "csv", static_cast<int>(StudyText::CsvFiles), &CsvText},
    {ExportFormat::Pdf, "pdf", "", "pdf", static_cast<int>(StudyText::PdfFiles), nullptr},
}};

// The row of `format` in ExportFormatsTable.
const ExportFormatInfo& ExportFormatOf(ExportFormat format);

// The format of a name of the command line ("anki", "anki-basic", "csv", "pdf"); nothing for
// another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// The formats' names and help notes in the table's order, for the command line.
std::span<const ExportFormatName> ExportFormatNames();

}  // namespace kalm
