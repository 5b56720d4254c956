// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFile>
#include <clocale>
#include <iostream>

#include "app/command_export.h"
#include "app/command_print.h"
#include "app/entry.h"
#include "app/main_window.h"
#include "app/termination_signals.h"
#include "program/command_line.h"
#include "program/identity.h"
#include "program/prev_inst.h"
#include "program/program_folder.h"
#include "study/export_formats.h"

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option are answered before any window system is touched.
    const kalm::CommandLine command =
        kalm::ParseCommandLine({argv + 1, argv + argc}, kalm::ExportFormatNames());
    if (command.Action != kalm::CommandAction::Run) {
        return kalm::AnswerCommandLine(command, kalm::ProgramFileName(argv[0]),
                                       kalm::ExportFormatNames(), std::cout, std::cerr);
    }
    // Read before the application object exists: it clears DESKTOP_STARTUP_ID.
    const kalm::ActivationTokens tokens = kalm::ReadActivationTokens();
    // The load logs stamp their lines in the user's date and time formats.
    std::setlocale(LC_ALL, "");
    const std::string startPath = kalm::StartPath(argv[0]);
    const kalm::FolderChoice folder =
        kalm::ChooseProgramFolder(kalm::GatherFolderFacts(startPath, command.Folder));
    // --export writes a file from the folder's files and ends, without a window or the guard.
    if (command.Export) return kalm::gui::RunCommandLineExport(*command.Export, folder, argc, argv);
    // --print looks a word up and ends the same way.
    if (command.Print) {
        return kalm::gui::RunCommandLinePrint(*command.Print, folder, argv[0],
                                              command.InTranslations, command.Suggest);
    }
    kalm::gui::CatchTerminationSignals();
    // Single-instance guard: a second start of the same program on the same folder brings
    // the running window forward (showing the word of --show) and ends here, before any
    // window exists.
    if (kalm::PrevInstCheck(QFile::decodeName(QByteArray::fromStdString(kalm::GuardPath(
                                folder, startPath, kalm::CanonicalFilePath(startPath)))),
                            1, tokens, command.Show.value_or(std::string()))) {
        kalm::PrevInstRelease();
        return 0;
    }
    // The first start in a new folder copies the sample files there.
    try {
        kalm::LayOutFolder(folder);
    } catch (const std::exception& error) {
        // The start-up then reports each file it cannot read or write in its own message box.
        std::cerr << kalm::ProgramFileName(argv[0]) << ": " << error.what() << "\n";
    }

    int code = 0;
    {
        QApplication application(argc, argv);
        kalm::gui::ListenForTerminationSignals();
        kalm::PrevInstListener* guard = kalm::PrevInstListen();
        kalm::gui::SetApplicationTitle();
        kalm::gui::ShowSplash();
        kalm::gui::TfrmListMenu listMenu(argv[0], folder.Folder);
        kalm::gui::CreateHiddenWindows(listMenu);
        kalm::gui::SetApplicationHint();
        kalm::gui::CloseOnTerminationSignal(listMenu);
        if (command.Minimized) {
            listMenu.showMinimized();
        } else {
            listMenu.show();
        }
        if (command.Show) listMenu.LookUpOutsideText(*command.Show);
        // After this start's own word, so that a word a later start handed over meanwhile
        // is the one shown.
        kalm::gui::AnswerLaterStarts(guard, listMenu);
        code = application.exec();
        // Before the windows and the application object go, so the guard's socket closes
        // while its lock is still held.
        kalm::PrevInstRelease();
    }
    return code;
}
