// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/load_pair.h"
#include "dictionary/store.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "study/export_file.h"
#include "study/export_formats.h"
#include "study/study_list.h"
#include "study/study_rows.h"

namespace kalm::gui {

void LoadSettingsPair(const char* argv0, const FolderChoice& folder) {
    DeriveIdentity(argv0);
    if (!folder.Folder.empty()) App().AppDir = folder.Folder;
    LoadLanguageConfig(App().AppDir, Store().GroupCount);
    ReadLanguageSettings();
    // Without a window the wait for an import has no one to tell.
    LoadPair(App().AppDir, {App().LangA, App().LangB}, nullptr);
}

namespace {

ExportSheet PairSheet(bool study) {
    const AppState& app = App();
    const SheetSlots pair{app.LangA, app.LangB, app.Lang};
    const std::string date = TodayIsoDate();
    if (study) {
        // Damaged study lines are reported on the error stream and do not stop the export or
        // change its exit code.
        const StudyList list = ReadStudyList(StudyFilePath(app.AppDir, app.SettingsIdentity));
        for (const StudyLine* line : DamagedLines(list)) {
            std::fprintf(stderr, "%s.STUDY, line %d cannot be read; it is kept as it is\n",
                         app.SettingsIdentity.c_str(), line->LineNumber);
        }
        return StudySheet(Languages(), pair, StudyWordsOfPair(list, app.LangA, app.LangB), date);
    }
    return ListSheet(Languages(), pair, BuildWordRows(app.LangA, app.LangB, "").RowMap, date);
}

// Writes the export; a painted format (the PDF) gets the application object it needs first.
void WriteExport(const ExportFormatInfo& format, const ExportSheet& sheet,
                 const std::string& output, int argc, char* argv[]) {
    std::unique_ptr<QGuiApplication> application;
    if (format.text == nullptr && QGuiApplication::instance() == nullptr) {
        // Painting a PDF needs fonts, not a screen: the offscreen platform serves with or
        // without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    WriteExportFile(format, sheet, output);
}

// Whether `output` is the file standard output goes to (/dev/stdout, or a FIFO or file it
// was sent to): the confirmation then goes to the error stream, so that the export stays the
// only thing written there.
bool IsStandardOutput(const std::string& output) {
    struct stat target {};
    struct stat standard {};
    return ::stat(output.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
           target.st_dev == standard.st_dev && target.st_ino == standard.st_ino;
}

}  // namespace

int RunCommandLineExport(const ExportOption& option, const FolderChoice& folder, int argc,
                         char* argv[]) {
    const std::string program(ProgramFileName(argc > 0 ? argv[0] : "kalmview"));
    const std::optional<ExportFormat> format = ExportFormatNamed(option.Format);
    if (!format) {
        std::fprintf(stderr, "%s: unknown export format '%s'\n", program.c_str(),
                     option.Format.c_str());
        return 2;
    }
    try {
        // A new folder gets the sample files first, as at a start with a window.
        LayOutFolder(folder);
        LoadSettingsPair(argv[0], folder);
        const ExportSheet sheet = PairSheet(option.Study);
        const bool toStandardOutput = IsStandardOutput(option.Output);
        WriteExport(ExportFormatOf(*format), sheet, option.Output, argc, argv);
        std::fprintf(toStandardOutput ? stderr : stdout, "%zu words exported to %s\n",
                     sheet.Rows.size(), option.Output.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
        return 2;
    }
}

}  // namespace kalm::gui
