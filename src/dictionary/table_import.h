// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of the dictionary data files built from a vocabulary table: one row per
// concept, a column per language holding its words, optional columns for the details of
// each language's word, and the word type and categories the row shares. Pure: the caller
// reads the table and writes the files.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/delimited_text.h"
#include "dictionary/record_collection.h"
#include "dictionary/store.h"

namespace kalm {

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

// A table read row by row: calls `take` with every row in order. May run several times.
using TableRowSource = std::function<void(const std::function<void(const TableRow&)>& take)>;

struct TablePassResult {
    std::vector<ImportProblem> Problems;
    std::array<bool, LanguageCount + 1> SlotsWithWords{};  // CheckTable
    std::optional<RecordCollection> Records;               // BuildTableSlot, in order
    int MergedRows = 0;                                    // BuildTableSlot
};

// The same builder in passes over a table read row by row, so a large table needs in memory
// only the records of one language: CheckTable finds every fault of the rows (and which
// languages have words), then BuildTableSlot, once for each of those languages, gives its
// records as BuildDictionary would, with the faults of their order.
TablePassResult CheckTable(const TableRowSource& rows, char wordSeparator);
TablePassResult BuildTableSlot(const TableRowSource& rows, char wordSeparator, int slot);

// The bytes of a data file: "#R:" with the count, then the lines, each ending with CR LF.
std::string DataFileBytes(const std::vector<std::string>& lines);

// The slot of a language column's name: its two-letter code ("de"), its English name
// ("German") or its own name ("Deutsch"), in any letter case; 0 for any other name.
int SlotForColumnName(std::string_view name);

}  // namespace kalm
