#include <QApplication>
#include <clocale>

#include "app/entry.h"
#include "app/list_menu.h"

int main(int argc, char* argv[]) {
    // The load logs stamp their lines in the user's date and time formats.
    std::setlocale(LC_ALL, "");
    kalm::gui::CatchTerminationSignals();

    // Single-instance guard: a second start from the same path brings the running
    // window forward and ends here. The guard's check belongs in this place.

    QApplication application(argc, argv);
    kalm::gui::SetApplicationTitle();
    kalm::gui::ShowSplash();
    kalm::gui::TfrmListMenu listMenu(argv[0]);
    kalm::gui::CreateHiddenWindows(listMenu);
    kalm::gui::SetApplicationHint();
    kalm::gui::CloseOnTerminationSignal(listMenu);
    listMenu.show();
    return application.exec();
}
