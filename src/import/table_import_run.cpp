// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/table_import_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "dictionary/delimited_text.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_descriptor.h"
#include "platform/file_set_writer.h"
#include "platform/file_version.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/program.h"

namespace kalm {

// The table import's share of the program's root.
struct TableImportHooks {
    std::function<void(int pass, size_t bytesRead)> Read;  // tests: runs after each block read
};

namespace {

std::function<void(int pass, size_t bytesRead)>& TableReadHook() {
    return TheProgram().TableImport.Get().Read;
}

// Enough of a table to hold its first line.
constexpr size_t FirstBytesSize = size_t{1} << 16;

std::string ReadFirstBytes(int fd, const std::string& path) {
    std::string bytes(FirstBytesSize, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IoErrorFromErrno(errno, path);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string SeparatorName(char c) {
    return c == '\t' ? std::string("a tab") : "\"" + std::string(1, c) + "\"";
}

// A column name found unknown because it holds a separator of another kind: the table was
// most likely saved with that separator between its cells.
void NoteOtherSeparators(std::string_view firstBytes, char delimiter,
                         std::vector<ImportProblem>& problems) {
    const DelimitedTable head = ParseDelimitedText(firstBytes, delimiter);
    const auto header = std::find_if(head.Rows.begin(), head.Rows.end(), [](const TableRow& row) {
        return std::any_of(row.Cells.begin(), row.Cells.end(),
                           [](const TableCell& cell) { return !TrimBlanks(cell.Text).empty(); });
    });
    if (header == head.Rows.end()) return;
    for (ImportProblem& problem : problems) {
        if (problem.Line != header->Line || problem.Column < 1 ||
            static_cast<size_t>(problem.Column) > header->Cells.size() ||
            !problem.Message.starts_with("unknown column")) {
            continue;
        }
        const std::string& name = header->Cells[static_cast<size_t>(problem.Column) - 1].Text;
        for (const char other : {'\t', ',', ';'}) {
            if (other == delimiter || name.find(other) == std::string::npos) continue;
            problem.Message += "; the name holds " + SeparatorName(other) +
                               ", which separates cells in some tables: read " +
                               SeparatorName(other) +
                               " as the cell separator with --cell-separator " +
                               (other == '\t' ? std::string("tab") : std::string(1, other));
            break;
        }
    }
}

}  // namespace

void SetTableReadHookForTesting(std::function<void(int pass, size_t bytesRead)> hook) {
    TableReadHook() = std::move(hook);
}

char TableDelimiter(const ImportOptions& options, std::string_view firstBytes) {
    if (options.CellSeparator != 0) return options.CellSeparator;
    if (options.Format == TableFormat::Tsv) return '\t';
    if (options.Format == TableFormat::Csv) return DetectCellSeparator(firstBytes, ",;", ',');
    const char byName = LowerAscii(options.TablePath).ends_with(".csv") ? ',' : '\t';
    return DetectCellSeparator(firstBytes, "\t,;", byName);
}

char WordSeparatorFor(const ImportOptions& options, char cellSeparator) {
    if (options.WordSeparator != 0) return options.WordSeparator;
    return cellSeparator == ';' ? ',' : ';';
}

ImportReport ImportTable(const ImportOptions& options) {
    std::string folder = options.Folder.empty() ? "." : options.Folder;
    if (folder.back() != '/') folder.push_back('/');
    if (!std::filesystem::is_directory(folder)) throw InOutError("Path not found", folder);
    if (!options.LanguagesLoaded) {
        ResetLanguages();
        LoadLanguageConfig(folder, Store().GroupCount);
    }
    ImportControl* const control = options.Control;
    StopIfCancelled(control);

    ImportReport report;
    std::vector<DelimitedTextFault> faults;
    // A regular file is read again for every pass instead of being held, and each pass must
    // find it as the first one did, or the languages' files could come from different tables.
    // A pipe can be read only once, so its bytes are kept.
    const std::string& path = options.TablePath;
    const file_io::FileHandle file(file_io::OpenForReading(path));
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) throw IoErrorFromErrno(errno, path);
    std::optional<std::string> held;
    if (!S_ISREG(opened.st_mode)) {
        held.emplace();
        char chunk[1 << 16];
        while (const size_t got = file_io::ReadSome(file.get(), chunk, sizeof chunk, path)) {
            held->append(chunk, got);
        }
    }
    const std::string firstBytes =
        held ? held->substr(0, FirstBytesSize) : ReadFirstBytes(file.get(), path);
    const char delimiter = TableDelimiter(options, firstBytes);
    const char wordSeparator = WordSeparatorFor(options, delimiter);
    report.CellSeparator = delimiter;
    report.WordSeparator = wordSeparator;
    if (delimiter == wordSeparator) {
        report.SeparatorClash = true;
        return report;
    }
    // The open file shows a change written into it; the path shows a new file saved over it
    // (a rename), which the open file would never see.
    const FileVersion version = VersionFromStat(opened);
    const auto checkUnchanged = [&] {
        struct stat now {};
        if (::fstat(file.get(), &now) != 0) throw IoErrorFromErrno(errno, path);
        if (VersionFromStat(now) != version || VersionOfFile(path) != version) {
            throw InOutError("The table changed while it was being imported", path);
        }
    };
    int pass = 0;
    int passCount = 1;  // the check, then one pass per language with words
    const TableRowSource rows = [&](const auto& take) {
        const auto keep = [&take](TableRow&& row) { take(row); };
        if (held) {
            faults = ForEachDelimitedRow(*held, delimiter, keep);
            return;
        }
        if (TableReadHook()) TableReadHook()(pass, 0);
        StopIfCancelled(control);
        checkUnchanged();
        if (::lseek(file.get(), 0, SEEK_SET) != 0) throw IoErrorFromErrno(errno, path);
        size_t bytesRead = 0;
        const DelimitedTextReader read = [&](char* into, size_t size) {
            const size_t got = file_io::ReadSome(file.get(), into, size, path);
            bytesRead += got;
            if (got > 0 && TableReadHook()) TableReadHook()(pass, bytesRead);
            StopIfCancelled(control);
            if (control != nullptr && opened.st_size > 0) {
                const size_t tableSize = static_cast<size_t>(opened.st_size);
                control->Progress(static_cast<int>(
                    (static_cast<double>(pass) + static_cast<double>(std::min(bytesRead, tableSize)) /
                                                     static_cast<double>(tableSize)) *
                    100.0 / static_cast<double>(passCount)));
            }
            return got;
        };
        faults = ForEachDelimitedRow(read, delimiter, keep);
        checkUnchanged();
        ++pass;
    };
    // A first pass finds every fault; then one pass per language builds its records, which
    // are staged and let go before the next language is built.
    TablePassResult checked = CheckTable(rows, wordSeparator);
    for (const DelimitedTextFault& fault : faults) {
        report.Problems.push_back({fault.Line, fault.Column, fault.Message});
    }
    report.Problems.insert(report.Problems.end(), checked.Problems.begin(), checked.Problems.end());
    NoteOtherSeparators(firstBytes, delimiter, report.Problems);
    // Where the table's records would replace records from elsewhere, nothing is built
    // unless the command line says what to do with them.
    const std::string tableName = std::filesystem::path(path).filename().string();
    std::array<ExistingDataFile, LanguageCount + 1> existing;
    if (report.Problems.empty() && !options.CheckOnly) {
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            if (!checked.SlotsWithWords[static_cast<size_t>(slot)]) continue;
            ExistingDataFile& data = existing[static_cast<size_t>(slot)];
            data = ReadExistingDataFile(DataFilePath(folder, slot), nullptr);
            const DataFileSource source = SourceOfComments(data.Comments);
            if (options.Existing == ExistingRecords::Keep &&
                !TableImportMayReplace(source, data.Records, tableName)) {
                report.Kept.push_back({slot, data.Records, source});
            }
        }
        if (!report.Kept.empty()) return report;
    }
    for (int slot = 1; slot <= LanguageCount; ++slot)
        passCount += checked.SlotsWithWords[static_cast<size_t>(slot)] ? 1 : 0;
    FileSetWriter writer;
    if (report.Problems.empty()) {
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            StopIfCancelled(control);
            if (!checked.SlotsWithWords[static_cast<size_t>(slot)]) continue;
            TablePassResult built = BuildTableSlot(rows, wordSeparator, slot);
            report.Problems.insert(report.Problems.end(), built.Problems.begin(),
                                   built.Problems.end());
            SlotCount& count = report.Records[static_cast<size_t>(slot)];
            const RecordCollection& records = *built.Records;
            count.Records = records.Count();
            count.MergedRows = built.MergedRows;
            if (!report.Problems.empty() || options.CheckOnly) continue;
            const std::string dataPath = DataFilePath(folder, slot);
            const ExistingDataFile& before = existing[static_cast<size_t>(slot)];
            count.RecordsBefore = before.Records;
            count.BackedUp = before.Records > 0;
            if (options.Existing == ExistingRecords::Merge && before.Records > 0) {
                RecordCollection merged(slot);
                const ExistingDataFile now = ReadExistingDataFile(dataPath, &merged);
                records.ForEachLine([&merged](std::string_view line) { merged.Add(line); });
                merged.SortAndMerge();
                count.Records = merged.Count();
                count.RecordsBefore = now.Records;
                count.Merged = true;
                StageDataFile(writer, dataPath, now, merged, {});
                continue;
            }
            // Replaced whole: nothing of the old file but the version it was read in. The rows
            // merged within the table are in the table; no comment keeps them.
            ExistingDataFile replaced;
            replaced.Version = before.Version;
            replaced.Records = before.Records;
            StageDataFile(writer, dataPath, replaced, records, {RecordSource::Table, tableName},
                          false);
        }
    }
    std::stable_sort(report.Problems.begin(), report.Problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) {
                         return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
                     });
    if (!report.Problems.empty() || options.CheckOnly) return report;
    const std::vector<std::string> paths = writer.Paths();
    StopIfCancelled(control);
    if (control != nullptr) control->Committing();
    writer.Commit();
    report.WrittenFiles = paths;
    return report;
}

}  // namespace kalm
