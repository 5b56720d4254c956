// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small program that uses the single-instance guard exactly as the viewer's main() does,
// and reports on standard output what happened to it:
//   "turned-away answered" / "turned-away no-answer"   (then it ends with exit code 0)
//   "admitted pid=<pid> listening=<0|1>"                (then it runs until "quit" on stdin)
//   "raised token=<t> minimized=<0|1> visible=<0|1> xdg=<env> startup=<env>"
//   "shown word=<word>"                                 (a later start handed a word over)
// Started with "--minimized" it shows its window minimised; "--show WORD" hands WORD over
// when it is turned away.

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QSocketNotifier>
#include <cstdio>
#include <cstring>
#include <string>

#include "program/identity.h"
#include "program/prev_inst.h"

int main(int argc, char** argv) {
    const kalm::ActivationTokens tokens = kalm::ReadActivationTokens();
    const QString startPath = QFile::decodeName(
        QByteArray::fromStdString(kalm::CanonicalFilePath(kalm::StartPath(argv[0]))));
    std::string word;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--show") == 0) word = argv[i + 1];
    if (kalm::PrevInstCheck(startPath, 1, tokens, word)) {
        const bool answered = kalm::PrevInstLastRaiseOutcome() == kalm::RaiseOutcome::Answered;
        std::printf("turned-away %s\n", answered ? "answered" : "no-answer");
        kalm::PrevInstRelease();
        return 0;
    }

    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmListMenu"));
    window.setWindowTitle(QStringLiteral("Guard probe"));
    window.resize(200, 100);
    kalm::PrevInstListener* listener = kalm::PrevInstListen();
    if (listener) {
        listener->setWindow(&window);
        QObject::connect(
            listener, &kalm::PrevInstListener::raiseRequested, &window,
            [&window](const QByteArray& token) {
                std::printf("raised token=%s minimized=%d visible=%d xdg=%s startup=%s\n",
                            token.constData(), window.isMinimized() ? 1 : 0,
                            window.isVisible() ? 1 : 0, qgetenv("XDG_ACTIVATION_TOKEN").constData(),
                            qgetenv("DESKTOP_STARTUP_ID").constData());
                std::fflush(stdout);
            });
        QObject::connect(listener, &kalm::PrevInstListener::showRequested, &window,
                         [](const QByteArray& shown) {
                             std::printf("shown word=%s\n", shown.constData());
                             std::fflush(stdout);
                         });
    }
    if (argc > 1 && std::strcmp(argv[1], "--minimized") == 0)
        window.showMinimized();
    else
        window.show();

    // "quit" (or the end of the input) ends the program the ordinary way.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app, &input] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0 || QByteArray(buffer, static_cast<int>(got)).contains("quit")) {
            input.setEnabled(false);
            app.quit();
        }
    });

    std::printf("admitted pid=%lld listening=%d minimized=%d\n",
                static_cast<long long>(QCoreApplication::applicationPid()),
                listener && listener->isListening() ? 1 : 0, window.isMinimized() ? 1 : 0);
    std::fflush(stdout);
    const int code = app.exec();
    kalm::PrevInstRelease();
    return code;
}
