#pragma once
// kalmimport's table import: reads the folder's language configuration and a vocabulary
// table, builds the records, and replaces the data file of every language with words.

#include <array>
#include <cstddef>
#include <functional>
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

// Tests only: `hook` runs in every pass over a table that is a regular file, once as the pass
// begins (before the table is checked, with 0 bytes read) and after each window of it is
// read, with the pass (0 the check of all rows, then one per language built) and the bytes
// the pass has read so far: the moments another program could change the table. An empty
// function removes it.
void SetTableReadHookForTesting(std::function<void(int pass, size_t bytesRead)> hook);

}  // namespace kalm
