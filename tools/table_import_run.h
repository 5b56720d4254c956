#pragma once
// kalmimport's table import: reads the folder's language configuration and a vocabulary
// table, builds the records, and replaces the data file of every language with words.

#include <array>
#include <string>
#include <vector>

#include "dictionary/table_import.h"

namespace kalm {

enum class TableFormat { FromFileName, Tsv, Csv };

struct ImportOptions {
    std::string TablePath;
    std::string Folder;  // holds the Kalmoria.C0n files; receives the Kalmoria.D0n files
    char WordSeparator = ';';
    TableFormat Format = TableFormat::FromFileName;
    bool CheckOnly = false;
};

struct SlotCount {
    size_t Records = 0;
    int MergedRows = 0;  // rows that went into the record of an earlier row
};

struct ImportReport {
    std::vector<ImportProblem> Problems;  // when there are any, nothing was written
    std::array<SlotCount, LanguageCount + 1> Records;  // per slot; 0 for a slot without words
    std::vector<std::string> WrittenFiles;
};

// The cell separator of the table: the format's, or by the file name's ending.
char TableDelimiter(const ImportOptions& options);

// Runs the import. When no problem was found and not only checking, the data files of all
// languages with words are replaced together, all or nothing. Throws InOutError /
// ConvertError for files that cannot be read or written; then no file has changed.
ImportReport ImportTable(const ImportOptions& options);

}  // namespace kalm
