// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table import of kalmimport and of the window: reads the folder's language configuration and a vocabulary
// table, builds the records, and replaces the data file of every language with words.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/table_import.h"
#include "import/existing_data_file.h"
#include "import/import_control.h"

namespace kalm {

enum class TableFormat { FromFileName, Tsv, Csv };

// What becomes of the records of a data file that neither came from the sample or this table
// nor is empty.
enum class ExistingRecords {
    Keep,     // the import writes nothing and names the file
    Replace,  // replaced by the table's records
    Merge,    // the table's records join them, as a FreeDict import's do
};

struct ImportOptions {
    std::string TablePath;
    std::string Folder;      // holds the Kalmoria.C0n files; receives the Kalmoria.D0n files
    char WordSeparator = 0;  // 0: ";", or "," in a table whose cells ";" separates
    char CellSeparator = 0;  // 0: found from the table's first line
    TableFormat Format = TableFormat::FromFileName;
    bool CheckOnly = false;
    ExistingRecords Existing = ExistingRecords::Keep;
    // The caller has loaded the folder's language files already (the window shows their
    // texts): they are read, not loaded again under it.
    bool LanguagesLoaded = false;
    ImportControl* Control = nullptr;  // asked between the passes; may be null
};

struct SlotCount {
    size_t Records = 0;
    int MergedRows = 0;  // rows that went into the record of an earlier row
    size_t RecordsBefore = 0;  // records the file held
    bool Merged = false;       // the table's records joined those
    bool BackedUp = false;     // the file it replaced is kept as "<file>.bak"
};

// A data file the import did not replace: it holds records from elsewhere.
struct KeptFile {
    int Slot = 0;
    size_t Records = 0;
    DataFileSource Source;
};

struct ImportReport {
    std::vector<ImportProblem> Problems;  // when there are any, nothing was written
    std::array<SlotCount, LanguageCount + 1> Records;  // per slot; 0 for a slot without words
    std::vector<std::string> WrittenFiles;
    std::vector<KeptFile> Kept;  // when there are any, nothing was written
    char CellSeparator = 0;  // the separators the table was read with
    char WordSeparator = 0;
    bool SeparatorClash = false;  // both were the same character; nothing was read further
};

// The cell separator of a table that begins with `firstBytes`: the one given; a tab for
// --tsv; else whichever of tab, comma and semicolon (only the latter two for --csv) its first
// line holds most, a tie going to the file name's (a comma for ".csv", else a tab).
char TableDelimiter(const ImportOptions& options, std::string_view firstBytes);

// The separator between the words of a cell: the one given, else ";", or "," when ";"
// separates the cells.
char WordSeparatorFor(const ImportOptions& options, char cellSeparator);

// Runs the import. When no problem was found and not only checking, the data files of all
// languages with words are replaced together, all or nothing. A file that holds records and
// came neither from the sample nor from a table of the same file name is replaced or merged
// into only as `options.Existing` says; otherwise nothing is written and the report names
// such files. A replaced file that held records is kept as "<file>.bak". Throws InOutError /
// ConvertError for files that cannot be read or written, ImportCancelled when `Control`
// stops it; then no file has changed.
ImportReport ImportTable(const ImportOptions& options);

// Tests only: `hook` runs in every pass over a table that is a regular file, once as the pass
// begins (before the table is checked, with 0 bytes read) and after each window of it is
// read, with the pass (0 the check of all rows, then one per language built) and the bytes
// the pass has read so far: the moments another program could change the table. An empty
// function removes it.
void SetTableReadHookForTesting(std::function<void(int pass, size_t bytesRead)> hook);

}  // namespace kalm
