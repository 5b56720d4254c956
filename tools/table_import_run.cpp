/*
 * Turns a vocabulary table into one data file per language that has words in it. The cell
 * separator is settled first, then a row source is set up that reopens and rereads the table on
 * each call. One pass checks all rows and tells which languages have words; after a faultless
 * check, each of those gets a pass of its own that builds and stages its records. The staged files
 * are committed together at the end, and only if no pass reported a problem and the run is not
 * check-only.
 */
#include "table_import_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "program/app_files.h"
#include "dictionary/delimited_text.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_descriptor.h"
#include "platform/file_set_writer.h"
#include "platform/file_version.h"
#include "platform/text_file.h"

namespace kalm {

char TableDelimiter(const ImportOptions& options) {
    if (options.Format == TableFormat::Csv) return ',';
    if (options.Format == TableFormat::Tsv) return '\t';
    // The ending is compared in lower case, so "Words.CSV" gives a comma; "words.txt" or a name
    // without an ending gives a tab.
    return LowerAscii(options.TablePath).ends_with(".csv") ? ',' : '\t';
}

ImportReport ImportTable(const ImportOptions& options) {
    std::string folder = options.Folder.empty() ? "." : options.Folder;
    // An empty folder has become "." above, so back() has a character to look at; "data" becomes
    // "data/".
    if (folder.back() != '/') folder.push_back('/');
    if (!std::filesystem::is_directory(folder)) throw InOutError("Path not found", folder);
    ResetLanguages();
    LoadLanguageConfig(folder, Store().GroupCount);

    ImportReport report;
    const char delimiter = TableDelimiter(options);
    std::vector<DelimitedTextFault> faults;
    // The table is read again for every pass instead of being held: each pass must find the
    // very file the first one read, or the languages' files could come from different tables.
    std::optional<FileVersion> firstRead;
    const TableRowSource rows = [&](const auto& take) {
        const std::string& path = options.TablePath;
        file_io::FileHandle file(file_io::OpenForReading(path));
        const auto version = [&file] {
            struct stat st {};
            return ::fstat(file.get(), &st) == 0 ? VersionFromStat(st) : FileVersion{};
        };
        const auto checkUnchanged = [&] {
            if (version() != *firstRead) {
                throw InOutError("The table changed while it was being imported", path);
            }
        };
        if (!firstRead) firstRead = version();
        // Catches a table altered or replaced between two passes; the check after the read catches
        // a change during this one.
        checkUnchanged();
        const DelimitedTextReader read = [&](char* into, size_t size) {
            return file_io::ReadSome(file.get(), into, size, path);
        };
        faults = ForEachDelimitedRow(read, delimiter, [&take](TableRow&& row) { take(row); });
        checkUnchanged();
    };
    // A first pass finds every fault; then one pass per language builds its records, which
    // are staged and let go before the next language is built.
    TablePassResult checked = CheckTable(rows, options.WordSeparator);
    // Must come before the language passes, since every call of `rows` overwrites `faults`.
    for (const DelimitedTextFault& fault : faults) {
        report.Problems.push_back({fault.Line, fault.Column, fault.Message});
    }
    report.Problems.insert(report.Problems.end(), checked.Problems.begin(), checked.Problems.end());
    FileSetWriter writer;
    if (report.Problems.empty()) {
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            if (!checked.SlotsWithWords[static_cast<size_t>(slot)]) continue;
            TablePassResult built = BuildTableSlot(rows, options.WordSeparator, slot);
            report.Problems.insert(report.Problems.end(), built.Problems.begin(), built.Problems.end());
            SlotCount& count = report.Records[static_cast<size_t>(slot)];
            const RecordCollection& records = *built.Records;
            count.Records = records.Count();
            count.MergedRows = built.MergedRows;
            // After a problem the remaining languages are still built, so their problems and
            // counts reach the report, but nothing more is staged.
            if (!report.Problems.empty() || options.CheckOnly) continue;
            // The callback borrows `records`, which ends with this iteration, so it must not run
            // later.
            writer.Stage(DataFilePath(folder, slot), [&records](const auto& write) {
                write("#R:" + std::to_string(records.Count()) + "\r\n");
                records.ForEachLine([&write](std::string_view line) {
                    write(line);
                    write("\r\n");
                });
            });
        }
    }
    std::stable_sort(report.Problems.begin(), report.Problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) {
                         // Line first, then column: (3,2), (3,5), (4,1). At equal positions,
                         // delimiter faults stay ahead of row problems.
                         return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
                     });
    if (!report.Problems.empty() || options.CheckOnly) return report;
    const std::vector<std::string> paths = writer.Paths();
    writer.Commit();
    report.WrittenFiles = paths;
    return report;
}

}  // namespace kalm
