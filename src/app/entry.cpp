#include "app/entry.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

#include "app/about.h"
#include "app/list_menu.h"
#include "app/splash.h"
#include "dictionary/progress.h"
#include "program/about_text.h"
#include "search/search_dialog.h"

namespace kalm::gui {

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void NoteTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the byte.
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void CatchTerminationSignals() {
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void CloseOnTerminationSignal(QWidget& window) {
    if (g_signalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        window.close();
    });
}

void SetApplicationTitle() {
    Splash().ApplicationTitle = std::string(ApplicationTitle);
    QApplication::setApplicationName(QStringLiteral("Kalmview"));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kalmview.Kalmview"));
}

void ShowSplash() {
    frmSplash = new TfrmSplash;
    frmSplash->show();
    frmSplash->repaint();
    QCoreApplication::processEvents();
}

void CreateHiddenWindows(TfrmListMenu& listMenu) {
    frmAbout = new TfrmAbout;
    frmSearch = new TfrmSearch(listMenu.SearchLabel(), &listMenu);
}

void SetApplicationHint() {
    qApp->setProperty("Hint", QString::fromLatin1(ApplicationHint.data(), ApplicationHint.size()));
}

}  // namespace kalm::gui
