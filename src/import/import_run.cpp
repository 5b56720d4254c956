// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_run.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>

#include "platform/ascii.h"
#include "platform/folder_lock.h"
#include "program/app_files.h"

namespace kalm {

namespace {

// Runs a table import, a FreeDict import or an undo from start to end and turns what happens into
// an ImportOutcome and plain text on the streams of ImportMessages. The three Run functions share
// one path: take the folder's lock through LockFolder (a table that is only checked skips this),
// do the work, and catch exceptions, so that a stop becomes Cancelled and a failed import Faulty.
// Both imports note the data files after the lock is taken and before anything is written; the
// undo built afterwards pairs those notes with the files written.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Passes an empty folder, so that messages name a data file without the import's folder.
std::string DataFileName(int slot) { return DataFilePath("", slot); }

// "dir/": the folder as the data files' paths begin with it.
std::string FolderPath(const std::string& folder) {
    // An empty folder means the current one: "" becomes "./", "data" becomes "data/", and "data/"
    // stays as it is. The substitution comes first because back() must not be called on an empty
    // string.
    std::string named = folder.empty() ? std::string(".") : folder;
    if (named.back() != '/') named.push_back('/');
    return named;
}

// Says once that the import waits for the folder, and ends the wait when the caller stops.
class FolderWaitNote : public FolderLockWaiter {
public:
    FolderWaitNote(const ImportMessages& messages, const std::string& folder,
                   ImportControl* control)
        : m_messages(messages), m_folder(folder), m_control(control) {}
    void Waiting() override {
        // Flushed at once, so that the line can be read during the wait and not only after it.
        m_messages.Err << m_messages.Prefix << "waiting for " << EscapeControlBytes(m_folder)
                       << ": another program is using its files\n"
                       << std::flush;
        if (m_control != nullptr) m_control->WaitingForFolder();
    }
    // Without a control nobody can stop the wait, so it goes on until the lock is had or the time
    // limit passes.
    bool KeepWaiting() override { return m_control == nullptr || !m_control->Cancelled(); }

private:
    // Messages and folder are held by reference, so both must outlive this object; LockFolder
    // keeps them alive in its own frame until Take returns.
    const ImportMessages& m_messages;
    const std::string& m_folder;
    ImportControl* m_control;
};

// The folder's lock, held alone from the import's first read to its last rename, so that two
// imports (or an import and a start of the viewer) never work from the same old files. Null
// for a folder that does not exist, which the import itself reports. Gives null with
// `outcome` Busy (and the message written) when the lock stays taken, Cancelled when the
// caller stopped the wait.
std::unique_ptr<FolderLock> LockFolder(const std::string& folder, const ImportMessages& messages,
                                       ImportControl* control, std::chrono::milliseconds wait,
                                       ImportOutcome& outcome) {
    // Written here means "go on". Null alone does not tell a caller to stop, since a folder that
    // does not exist gives null too; callers therefore test the outcome and not the pointer.
    outcome = ImportOutcome::Written;
    const std::string named = FolderPath(folder);
    if (!std::filesystem::is_directory(named)) return nullptr;
    auto lock = std::make_unique<FolderLock>(FolderLockPath(named));
    FolderWaitNote note(messages, named, control);
    if (lock->Take(FolderLock::Mode::Exclusive, &note, wait)) return lock;
    // Take gives false both when the time is up and when KeepWaiting ended the wait, so the
    // control is asked again to tell Cancelled from Busy.
    if (control != nullptr && control->Cancelled()) {
        outcome = ImportOutcome::Cancelled;
        return nullptr;
    }
    // The limit is shown in whole seconds, cut and not rounded: 10,000 ms reads as 10 s, 1,500 ms
    // as 1 s.
    messages.Err << messages.Prefix << "the folder is busy: " << EscapeControlBytes(named)
                 << " (another import or Kalmview is using its files, " << FolderLockPath("")
                 << " held for more than "
                 << std::chrono::duration_cast<std::chrono::seconds>(wait).count()
                 << " s)\nNo file was written.\n";
    outcome = ImportOutcome::Busy;
    return nullptr;
}

// Where the records of a file that a table does not replace unasked came from.
std::string KeptSourceText(const DataFileSource& source) {
    switch (source.Kind) {
        case RecordSource::Table:
            return "from another table, " + Quoted(source.TableName);
        case RecordSource::Sample:
            return "from the sample";
        case RecordSource::Mixed:
            break;
    }
    // Mixed arrives here by its break, as would a value outside the enumeration, so the function
    // returns a text in every case. The table name above is returned unescaped; the caller escapes
    // the whole text.
    return "from a FreeDict import, a merge or an edit";
}

// Writes the counts per slot first, then the words left out: the total, the count of each reason
// that occurred, and the examples. The lines on full merges and replaced values appear only when
// there were some.
void ReportFreedict(const FreedictImportOptions& options, const FreedictImportReport& report,
                    std::ostream& out) {
    const FreedictFiles& files = report.Files;
    out << EscapeControlBytes(files.IndexPath) << ": " << CountText(report.Entries)
        << " entries read (" << files.SourceCode << " to " << files.TargetCode
        << (options.BothDirections ? ", both directions" : ", one way") << ")\n";
    for (const FreedictSlotSummary& slot : report.Slots) {
        out << DataFileName(slot.Slot) << ": " << CountText(slot.RecordsWritten)
            << " records written (" << CountText(slot.RecordsBefore) << " there before, "
            << CountText(slot.RecordsMade) << " from the dictionary, " << CountText(slot.Merged)
            << " merged into another)\n";
        if (slot.FullMerges > 0) {
            out << "  " << CountText(slot.FullMerges)
                << " merged records kept only the first 20 words of a list\n";
        }
        if (slot.ReplacedValues > 0) {
            out << "  " << CountText(slot.ReplacedValues)
                << " merges replaced a value; the earlier records are kept as #merged: comments\n";
        }
    }
    const LeftOutCounts& leftOut = report.LeftOut;
    if (leftOut.Total() == 0) {
        out << "Nothing was left out.\n";
        return;
    }
    out << "Left out: " << CountText(leftOut.Total()) << " words\n";
    // The loop number is cast straight to LeftOutReason, so the reasons must stay numbered from 0
    // without gaps and LeftOutReasonCount must grow with them; a reason past the count would be
    // missing from this list.
    for (int reason = 0; reason < LeftOutReasonCount; ++reason) {
        const size_t n = leftOut.Count[static_cast<size_t>(reason)];
        if (n == 0) continue;
        out << "  " << CountText(n) << ": " << LeftOutReasonText(static_cast<LeftOutReason>(reason))
            << "\n";
    }
    out << "First ones left out:\n";
    for (const LeftOutWord& word : leftOut.Examples) {
        out << "  index line " << word.IndexLine << ": " << EscapeControlBytes(Quoted(word.Word))
            << " (" << LeftOutReasonText(word.Reason) << ")\n";
    }
}

}  // namespace

// Checked counts as success like Written. Faulty, Busy, NeedsChoice, Cancelled and Refused all
// share 1, and so would a newly added outcome until it gets its own case.
int ExitCodeOf(ImportOutcome outcome) {
    switch (outcome) {
        case ImportOutcome::Written:
        case ImportOutcome::Checked:
            return 0;
        case ImportOutcome::UsageError:
            return 2;
        default:
            return 1;
    }
}

std::string CountText(size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so a comma put in never shifts the places still to come. For 1234567,
    // `at` is 7 and gives 1234,567, then 4 and gives 1,234,567, then 1 and the loop ends. The test
    // `at > 3` also keeps the unsigned subtraction from wrapping and a three-digit number from
    // starting with a comma.
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string EscapeControlBytes(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Covers the bytes below 0x20 and DEL. Byte 0x1B splits into 1 and 11, written "\x1b". A
        // line feed becomes "\x0a" as well, so callers add their own line ends after escaping.
        if (b < 0x20 || b == 0x7F) {
            shown += "\\x";
            shown += Hex[b >> 4];
            shown += Hex[b & 15];
        } else if (b == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto c = static_cast<unsigned char>(text[++i]);
            shown += "\\u00";
            shown += Hex[c >> 4];
            shown += Hex[c & 15];
        } else {
            shown += static_cast<char>(b);
        }
    }
    return shown;
}

std::optional<ExistingRecords> ExistingRecordsFor(KeptFilesAnswer answer) {
    switch (answer) {
        case KeptFilesAnswer::Replace:
            return ExistingRecords::Replace;
        case KeptFilesAnswer::Merge:
            return ExistingRecords::Merge;
        case KeptFilesAnswer::Cancel:
            break;
    }
    return std::nullopt;
}

ImportOutcome RunImportUndo(const ImportUndo& undo, const std::string& folder,
                            const ImportMessages& messages, ImportControl* control,
                            std::chrono::milliseconds wait) {
    try {
        ImportOutcome outcome = ImportOutcome::Written;
        const std::unique_ptr<FolderLock> lock =
            LockFolder(folder, messages, control, wait, outcome);
        // A null lock with the outcome Written is a folder that does not exist; the undo still
        // runs then.
        if (outcome != ImportOutcome::Written) return outcome;
        // The last chance to stop, and it must come before Committing, which tells the caller that
        // a stop no longer applies. The exception is caught below and becomes Cancelled.
        StopIfCancelled(control);
        if (control != nullptr) control->Committing();
        return UndoImport(undo) ? ImportOutcome::Written : ImportOutcome::Refused;
    } catch (const ImportCancelled&) {
        return ImportOutcome::Cancelled;
    } catch (const std::exception& e) {
        messages.Err << messages.Prefix << EscapeControlBytes(e.what()) << "\n";
        return ImportOutcome::Faulty;
    }
}

// Goes by the ending alone, in either case of ASCII letters: "Words.TSV" is a table. Only the
// ".index" file stands for a dictionary, so dropping its "x.dict.dz" gives None.
DroppedKind KindOfDroppedFile(std::string_view path) {
    const std::string name = LowerAscii(std::string(path));
    if (name.ends_with(".tsv") || name.ends_with(".csv")) return DroppedKind::Table;
    if (name.ends_with(".index")) return DroppedKind::Freedict;
    return DroppedKind::None;
}

ImportRunResult RunFreedictImport(const FreedictImportOptions& options,
                                  const ImportMessages& messages, FreedictProgress* progress,
                                  std::chrono::milliseconds wait) {
    ImportRunResult result;
    // Declared outside the try, so that the lock is held until the function returns and not just
    // to the end of the block.
    std::unique_ptr<FolderLock> lock;
    FreedictImportReport report;
    try {
        lock = LockFolder(options.Folder, messages, options.Control, wait, result.Outcome);
        if (result.Outcome != ImportOutcome::Written) return result;
        // Must be read before ImportFreedict, which may replace the files. Without a lock there is
        // no folder to look into, and an empty list leads to an empty undo.
        const std::vector<FileBeforeImport> before =
            lock ? NoteFilesBeforeImport(FolderPath(options.Folder))
                 : std::vector<FileBeforeImport>{};
        report = ImportFreedict(options, progress);
        std::vector<std::string> written;
        for (const FreedictSlotSummary& slot : report.Slots) written.push_back(slot.FilePath);
        result.Undo = UndoAfterImport(before, written);
    } catch (const ImportCancelled&) {
        result.Outcome = ImportOutcome::Cancelled;
        return result;
    } catch (const std::exception& e) {
        // The progress is ended before the fault is written, as it is before the report on
        // success.
        if (progress != nullptr) progress->End();
        messages.Err << messages.Prefix << EscapeControlBytes(e.what())
                     << "\nNo file was written.\n";
        result.Outcome = ImportOutcome::Faulty;
        return result;
    }
    if (progress != nullptr) progress->End();
    ReportFreedict(options, report, messages.Out);
    result.Outcome = ImportOutcome::Written;
    return result;
}

ImportRunResult RunTableImport(const ImportOptions& options, const ImportMessages& messages,
                               bool separatorGiven, std::chrono::milliseconds wait) {
    ImportRunResult result;
    std::ostream& out = messages.Out;
    std::ostream& err = messages.Err;
    const std::string& prefix = messages.Prefix;
    ImportReport report;
    // Outlives both try blocks, so the versions that UndoAfterImport reads near the end are taken
    // while the folder is still locked.
    std::unique_ptr<FolderLock> lock;
    std::vector<FileBeforeImport> before;
    try {
        // A check writes nothing, so it neither waits for the lock nor notes the files.
        if (!options.CheckOnly) {
            lock = LockFolder(options.Folder, messages, options.Control, wait, result.Outcome);
            if (result.Outcome != ImportOutcome::Written) return result;
            if (lock) before = NoteFilesBeforeImport(FolderPath(options.Folder));
        }
        report = ImportTable(options);
    } catch (const ImportCancelled&) {
        result.Outcome = ImportOutcome::Cancelled;
        return result;
    } catch (const std::exception& e) {
        err << prefix << EscapeControlBytes(e.what()) << "\n";
        result.Outcome = ImportOutcome::Faulty;
        return result;
    }
    // From here on ImportTable has returned normally, but its report may still say that nothing
    // was written. The clash, the problems and the kept files each return before the counts below,
    // which therefore describe an accepted table.
    if (report.SeparatorClash) {
        // The separator is quoted and escaped, so a tab shows as "\x09". If the word separator was
        // given by --separator, the advice is to change the cell separator, otherwise to give a
        // word separator.
        err << prefix << "the word separator "
            << EscapeControlBytes(Quoted(std::string(1, report.WordSeparator)))
            << " is also the table's cell separator; choose another with "
            << (separatorGiven ? "--cell-separator" : "--separator")
            << "\nTry 'kalmimport --help'.\n";
        result.Outcome = ImportOutcome::UsageError;
        return result;
    }
    const std::string& tableName = options.TablePath;
    if (!report.Problems.empty()) {
        for (const ImportProblem& problem : report.Problems) {
            err << EscapeControlBytes(FormatProblem(tableName, problem)) << "\n";
        }
        err << prefix << report.Problems.size()
            << (report.Problems.size() == 1 ? " error" : " errors") << " in "
            << EscapeControlBytes(tableName) << "; no file was written.\n";
        result.Outcome = ImportOutcome::Faulty;
        return result;
    }
    if (!report.Kept.empty()) {
        for (const KeptFile& kept : report.Kept) {
            // The same line goes to the result without the prefix, for a caller that asks the user
            // to choose, and to Err with it.
            result.KeptLines.push_back(DataFileName(kept.Slot) + " holds " +
                                       CountText(kept.Records) +
                                       (kept.Records == 1 ? " record" : " records") + " " +
                                       EscapeControlBytes(KeptSourceText(kept.Source)));
            err << prefix << result.KeptLines.back() << "\n";
        }
        err << "Add --replace to replace "
            << (report.Kept.size() == 1 ? "its records" : "their records")
            << " by the table's (the old file is kept as .bak) or --merge to add the table's "
               "rows to them. No file was written.\n";
        result.Outcome = ImportOutcome::NeedsChoice;
        return result;
    }
    // Slots count from 1 and index Records directly, so element 0 is not read here. Slots that got
    // no records are passed over.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const SlotCount& records = report.Records[static_cast<size_t>(slot)];
        if (records.Records == 0) continue;
        out << DataFileName(slot) << ": " << CountText(records.Records)
            << (records.Records == 1 ? " record" : " records");
        if (records.Merged) out << " (" << CountText(records.RecordsBefore) << " there before)";
        if (records.MergedRows > 0) {
            out << " (" << records.MergedRows << (records.MergedRows == 1 ? " row" : " rows")
                << " merged into the record of an earlier row)";
        }
        // A check replaces no file, so it must not name a backup even when the report marks one.
        if (records.BackedUp && !options.CheckOnly) {
            out << "; the previous file is " << DataFileName(slot) << ".bak";
        }
        out << "\n";
    }
    if (options.CheckOnly) {
        out << "Checked only; no file was written.\n";
        result.Outcome = ImportOutcome::Checked;
        return result;
    }
    // Has its own try because the import is already done: a failure here must not end as Faulty,
    // which promises that nothing was written.
    try {
        result.Undo = UndoAfterImport(before, report.WrittenFiles);
    } catch (const std::exception&) {
        // The files are written; only the undo of them is lost.
        result.Undo = {};
    }
    result.Outcome = ImportOutcome::Written;
    return result;
}

}  // namespace kalm
