#pragma once
// Building the dictionary data files of a folder from a vocabulary table: one row per
// concept, a column per language holding its words, optional columns for the details of
// each language's word, and the word type and categories the row shares.

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "dictionary/delimited_text.h"
#include "dictionary/store.h"

namespace kalm {

enum class TableFormat { FromFileName, Tsv, Csv };

struct ImportOptions {
    std::string TablePath;
    std::string Folder;  // holds the Kalmoria.C0n files; receives the Kalmoria.D0n files
    char WordSeparator = ';';
    TableFormat Format = TableFormat::FromFileName;
    bool CheckOnly = false;
};

// One fault of the input: the line and the cell (both from 1; 0 when not tied to one).
struct ImportProblem {
    int Line = 0;
    int Column = 0;
    std::string Message;
};

// "table.tsv:12:4: message"; the line and column are left out where they are 0.
std::string FormatProblem(const std::string& fileName, const ImportProblem& problem);

struct SlotRecords {
    std::vector<std::string> Lines;  // canonical record lines in identity-key order
    std::vector<int> RowLines;       // for each record the table line of its first row
    int MergedRows = 0;              // rows that went into the record of an earlier row
};

struct ImportedDictionary {
    std::array<SlotRecords, LanguageCount + 1> Slots;  // slots 1..8; empty without words
    std::vector<ImportProblem> Problems;
};

// The records of every slot built from a parsed table whose first non-blank row names the
// columns. Words are converted into the code page of their own language's slot; names of
// word types, categories, genders and auxiliary verbs are read from the English (slot 1)
// language tables. Uses the store's WordRecord buffers; needs LoadLanguageConfig first.
ImportedDictionary BuildDictionary(const std::vector<TableRow>& rows, char wordSeparator);

// The bytes of a data file: "#R:" with the count, then the lines, each ending with CR LF.
std::string DataFileBytes(const std::vector<std::string>& lines);

struct ImportReport {
    std::vector<ImportProblem> Problems;  // when there are any, nothing was written
    ImportedDictionary Dictionary;
    std::vector<std::string> WrittenFiles;
};

// Reads the folder's language configuration and the table, builds the records and, when no
// problem was found and not only checking, replaces the data file of every slot that has
// words. Throws InOutError / ConvertError for files that cannot be read or written.
ImportReport ImportTable(const ImportOptions& options);

// The command line of kalmimport (arguments after the program name): exit code 0 when the
// files were written (or checked), 1 on faults of the input or of reading and writing,
// 2 on a usage error.
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of --help.
std::string ImportHelpText();

}  // namespace kalm
