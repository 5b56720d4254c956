#include <QApplication>
#include <QFile>
#include <clocale>

#include "app/entry.h"
#include "app/list_menu.h"
#include "program/identity.h"
#include "program/prev_inst.h"

int main(int argc, char* argv[]) {
    // Read before the application object exists: it clears DESKTOP_STARTUP_ID.
    const kalm::ActivationTokens tokens = kalm::ReadActivationTokens();
    // The load logs stamp their lines in the user's date and time formats.
    std::setlocale(LC_ALL, "");
    kalm::gui::CatchTerminationSignals();

    // Single-instance guard: a second start from the same path brings the running
    // window forward and ends here, before any window exists.
    if (kalm::PrevInstCheck(QFile::decodeName(QByteArray::fromStdString(kalm::StartPath(argv[0]))),
                            1, tokens)) {
        kalm::PrevInstRelease();
        return 0;
    }

    int code = 0;
    {
        QApplication application(argc, argv);
        kalm::PrevInstListener* guard = kalm::PrevInstListen();
        kalm::gui::SetApplicationTitle();
        kalm::gui::ShowSplash();
        kalm::gui::TfrmListMenu listMenu(argv[0]);
        if (guard) guard->setWindow(&listMenu);
        kalm::gui::CreateHiddenWindows(listMenu);
        kalm::gui::SetApplicationHint();
        kalm::gui::CloseOnTerminationSignal(listMenu);
        listMenu.show();
        code = application.exec();
        // Before the windows and the application object go, so the guard's socket closes
        // while its lock is still held.
        kalm::PrevInstRelease();
    }
    return code;
}
