// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of an import as kalmimport and the window start it: the folder's lock, the table
// or FreeDict import, and the report of it in kalmimport's words, written to two streams.
// The window shows the same texts in a message box.

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/freedict_import.h"
#include "import/import_control.h"
#include "import/import_undo.h"
#include "import/table_import_run.h"

namespace kalm {

// Where the report goes: counts to `Out`, faults to `Err`, each fault line beginning with
// `Prefix` ("kalmimport: " on a terminal).
struct ImportMessages {
    std::ostream& Out;
    std::ostream& Err;
    std::string Prefix;
};

enum class ImportOutcome {
    Written,      // the files were written
    Checked,      // --check: the table was read, nothing written
    Faulty,       // a fault of the input or of a file; nothing written
    Busy,         // the folder's lock stayed taken; nothing written
    NeedsChoice,  // files hold records from elsewhere: Replace or Merge must be chosen
    Cancelled,    // stopped by the caller; nothing written
    UsageError,   // the options do not fit the table (a separator clash)
    Refused,      // an undo: a file changed since the import; nothing written
};

// kalmimport's exit code for `outcome`.
int ExitCodeOf(ImportOutcome outcome);

struct ImportRunResult {
    ImportOutcome Outcome = ImportOutcome::Faulty;
    std::vector<std::string> KeptLines;  // NeedsChoice: one line per file, without Prefix
    ImportUndo Undo;                     // Written: how to put the files back
};

// How long an import waits for another program to finish with the folder.
inline constexpr std::chrono::seconds FolderWaitLimit{10};

// The import of a table, under the folder's lock (but for --check). `separatorGiven`: the
// word separator came from --separator (it names the option to change on a clash).
ImportRunResult RunTableImport(const ImportOptions& options, const ImportMessages& messages,
                               bool separatorGiven = false,
                               std::chrono::milliseconds wait = FolderWaitLimit);

// The import of a FreeDict dictionary, under the folder's lock. `progress` (may be null)
// follows the entries read.
ImportRunResult RunFreedictImport(const FreedictImportOptions& options,
                                  const ImportMessages& messages, FreedictProgress* progress,
                                  std::chrono::milliseconds wait = FolderWaitLimit);

// The answer to "files hold records from elsewhere": what the import then does with them,
// nothing for Cancel. Pure.
enum class KeptFilesAnswer { Replace, Merge, Cancel };
std::optional<ExistingRecords> ExistingRecordsFor(KeptFilesAnswer answer);

// Puts back the files of `undo` under the folder's lock of `folder`: Written when they are
// back, Refused when one changed since the import (nothing is touched), Busy or Cancelled
// when the lock was not had, Faulty (the error written) when reading or writing failed.
ImportOutcome RunImportUndo(const ImportUndo& undo, const std::string& folder,
                            const ImportMessages& messages, ImportControl* control,
                            std::chrono::milliseconds wait = FolderWaitLimit);

// The dictionary files of a dropped file, when it names one: "x.index" with "x.dict.dz" or
// "x.dict" beside it. A dropped table is a file ending in ".tsv" or ".csv". Pure but for the
// index's data files, which LocateFreedict checks.
enum class DroppedKind { None, Table, Freedict };
DroppedKind KindOfDroppedFile(std::string_view path);

// "12,345": counts of a large dictionary are easier to read with thousands marked. Pure.
std::string CountText(size_t n);

// `text` with control characters written as "\x1b" (and the C1 controls of UTF-8 as
// "\u009b"), so that no input can steer the terminal the messages go to. Pure.
std::string EscapeControlBytes(std::string_view text);

}  // namespace kalm
