#include "app/command_export.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/loader.h"
#include "dictionary/store.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "ordering/load_logs.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "study/export_arguments.h"
#include "study/export_formats.h"
#include "study/pdf_export.h"
#include "study/study_list.h"
#include "study/study_rows.h"

namespace kalm::gui {

namespace {

std::string ProgramName(const char* argv0) {
    const std::string path = argv0 != nullptr ? argv0 : "kalmview";
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dictionaries of the pair in the settings file, loaded as the window's start-up loads them.
void LoadPair(const char* argv0) {
    DeriveIdentity(argv0);
    LoadLanguageConfig(App().AppDir, Store().GroupCount);
    ReadLanguageSettings();
    SetLogDirectory(App().AppDir);
    for (int slot : {App().LangA, App().LangB}) {
        Store().DataFileName[slot] = DataFilePath(App().AppDir, slot);
        Store().Loading[slot] = 0;
        Store().OutOfOrder[slot] = 0;
    }
    LoadDictionary(App().LangA);
    LoadDictionary(App().LangB);
}

ExportSheet PairSheet(bool study) {
    const AppState& app = App();
    const SheetSlots pair{app.LangA, app.LangB, app.Lang};
    const std::string date = TodayIsoDate();
    if (study) {
        const StudyList list = ReadStudyList(StudyFilePath(app.AppDir, app.SettingsIdentity));
        for (const StudyLine* line : DamagedLines(list)) {
            std::fprintf(stderr, "%s.STUDY, line %d cannot be read; it is kept as it is\n",
                         app.SettingsIdentity.c_str(), line->LineNumber);
        }
        return StudySheet(Languages(), pair, StudyWordsOfPair(list, app.LangA, app.LangB), date);
    }
    return ListSheet(Languages(), pair, BuildWordRows(app.LangA, app.LangB, "").RowMap, date);
}

void WritePdf(const ExportSheet& sheet, const std::string& output, int argc, char* argv[]) {
    std::unique_ptr<QGuiApplication> application;
    if (QGuiApplication::instance() == nullptr) {
        // Painting a PDF needs fonts, not a screen: the offscreen platform serves with or
        // without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    WriteSheetPdf(sheet, QFile::decodeName(QByteArray::fromStdString(output)));
}

}  // namespace

std::optional<int> RunCommandLineExport(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ExportRequest request = ParseExportArguments(arguments);
    if (!request.Requested) return std::nullopt;
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    if (!request.Error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), request.Error.c_str(),
                     ExportUsage(program).c_str());
        return 2;
    }
    try {
        LoadPair(argv[0]);
        const ExportSheet sheet = PairSheet(request.Study);
        switch (request.Format) {
            case ExportFormat::Anki:
                ReplaceFileBytes(request.Output, AnkiText(sheet));
                break;
            case ExportFormat::Csv:
                ReplaceFileBytes(request.Output, CsvText(sheet));
                break;
            case ExportFormat::Pdf:
                WritePdf(sheet, request.Output, argc, argv);
                break;
        }
        std::printf("%zu words exported to %s\n", sheet.Rows.size(), request.Output.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
        return 2;
    }
}

}  // namespace kalm::gui
