#include "table_import_run.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/app_files.h"
#include "dictionary/delimited_text.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_set_writer.h"
#include "platform/text_file.h"

namespace kalm {

char TableDelimiter(const ImportOptions& options) {
    if (options.Format == TableFormat::Csv) return ',';
    if (options.Format == TableFormat::Tsv) return '\t';
    return LowerAscii(options.TablePath).ends_with(".csv") ? ',' : '\t';
}

ImportReport ImportTable(const ImportOptions& options) {
    std::string folder = options.Folder.empty() ? "." : options.Folder;
    if (folder.back() != '/') folder.push_back('/');
    if (!std::filesystem::is_directory(folder)) throw InOutError("Path not found", folder);
    ResetLanguages();
    LoadLanguageConfig(folder);

    ImportReport report;
    {
        const std::string bytes = ReadFileBytes(options.TablePath);
        const DelimitedTable table = ParseDelimitedText(bytes, TableDelimiter(options));
        for (const DelimitedTextFault& fault : table.Faults) {
            report.Problems.push_back({fault.Line, fault.Column, fault.Message});
        }
        report.Dictionary = BuildDictionary(table.Rows, options.WordSeparator);
    }
    report.Problems.insert(report.Problems.end(), report.Dictionary.Problems.begin(),
                           report.Dictionary.Problems.end());
    std::stable_sort(report.Problems.begin(), report.Problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) {
                         return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
                     });
    if (!report.Problems.empty() || options.CheckOnly) return report;

    FileSetWriter writer;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const SlotRecords& records = report.Dictionary.Slots[static_cast<size_t>(slot)];
        if (records.Lines.empty()) continue;
        writer.Stage(DataFilePath(folder, slot), [&records](const auto& write) {
            write("#R:" + std::to_string(records.Lines.size()) + "\r\n");
            for (const std::string& line : records.Lines) {
                write(line);
                write("\r\n");
            }
        });
    }
    const std::vector<std::string> paths = writer.Paths();
    writer.Commit();
    report.WrittenFiles = paths;
    return report;
}

}  // namespace kalm
