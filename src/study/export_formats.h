#pragma once
// The text exports of a sheet: Anki's importable text (UTF-8, tab-separated, with the header
// lines Anki reads) and CSV (RFC 4180, UTF-8, header row, CR LF). Pure functions.

#include <optional>
#include <string>
#include <string_view>

#include "study/study_rows.h"

namespace kalm {

enum class ExportFormat { Anki, Csv, Pdf };

// The format of a name of the command line ("anki", "csv", "pdf"); nothing for another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// A name as one Anki tag: tags are separated by spaces, so blanks inside become "_".
std::string AnkiTag(std::string_view name);

// One Anki field: quoted (inner quotes doubled) when it holds a tab, a quote or a line break.
std::string AnkiField(std::string_view text);

// The Anki text of `sheet`: "#separator:tab", "#html:false", "#columns:" with the column names,
// "#tags column:" naming the column of the categories, "#tags:" with the pair; then one line
// per row: headword, translations joined by "; ", word types, genders, variants, categories.
std::string AnkiText(const ExportSheet& sheet);

// One CSV field: quoted (inner quotes doubled) when it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);

// The CSV text of `sheet` with a header row, lines ended by CR LF.
std::string CsvText(const ExportSheet& sheet);

}  // namespace kalm
