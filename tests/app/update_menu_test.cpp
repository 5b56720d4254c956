// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The update check as the user starts it: Help > Check for updates in the real main window,
// on the sample files, against a local HTTP server, with a stand-in for the desktop's
// xdg-open first in PATH that records the address it is handed.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/about.h"
#include "app/entry.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "program/identity.h"
#include "search/update_test_server.h"

using kalm::gui::frmListMenu;

// Runs the update check from its menu action and judges it by what it leaves behind: the requests
// the local server received, the message box, the status line and the address handed to the
// browser stub. A test writes the settings and scripts the replies first, then calls start, then
// checkForUpdate. The windows and program state are global to the process, so init resets the
// state and cleanup removes the windows around each test.
class UpdateMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offerAcceptedOpensTheDownloadPageInTheBrowser();
    void replyWithoutOfferSaysSoInTheStatusLine();
    void noServerSetSendsNothing();
    void failureShowsTheErrorAndKeepsTheStatusLine();
    // Last: the program's end stops this process's event loops for good.
    void closingTheWindowDuringTheCheckEndsTheProgram();

private:
    void setServer(const QByteArray& value);
    void start();
    // Usable only after start, since the main window is what gets searched.
    QStatusBar* statusLine() const {
        return frmListMenu->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    }
    // The tests read the results right after this call, so they rely on the action doing its work
    // before trigger returns.
    void checkForUpdate() {
        frmListMenu->findChild<QAction*>(QStringLiteral("CheckForUpdate"))->trigger();
    }
    QByteArray opened() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<HttpServer> m_server;
    // The PATH from before init put the stub's folder in front, restored by cleanup.
    QByteArray m_path;
};

void UpdateMenuTest::init() {
    kalm::ResetApp();
    kalm::ResetStore();
    kalm::ResetLanguages();
    kalm::Splash() = kalm::SplashState{};
    // With a proxy set in the environment, the requests could go there instead of to the local
    // server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) qunsetenv(name);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"}) {
        const QString target = m_dir->filePath(QLatin1String(name));
        QVERIFY(
            QFile::copy(QStringLiteral(KALM_SAMPLE_DATA_DIR "/") + QLatin1String(name), target));
        // QFile::copy takes over the permissions of the source, which may be read-only in a source
        // tree.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // An empty file is enough here: start hands its path to the main window as the program's own.
    QFile program(m_dir->filePath(QStringLiteral("kalmviewennl")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();

    m_bin = std::make_unique<QTemporaryDir>();
    QVERIFY(m_bin->isValid());
    QFile stub(m_bin->filePath(QStringLiteral("xdg-open")));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // The script writes its first argument without a line end, so the file can be compared with
    // the address byte for byte.
    stub.write("#!/bin/sh\nprintf '%s' \"$1\" > '" +
               QFile::encodeName(m_bin->filePath(QStringLiteral("opened"))) + "'\n");
    // Closed before use, so that the text is on disk and the system does not refuse to run a file
    // still open for writing.
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = qgetenv("PATH");
    // The stub's folder comes first, so a lookup of xdg-open finds it before the desktop's own;
    // the rest of PATH stays usable.
    qputenv("PATH", QFile::encodeName(m_bin->path()) + ':' + m_path);

    m_server = std::make_unique<HttpServer>("server", nullptr);
}

void UpdateMenuTest::cleanup() {
    delete frmListMenu;
    delete kalm::gui::frmAbout;
    delete kalm::gui::frmSplash;
    kalm::CloseEventLog();
    // Events still queued are delivered while the server and both folders exist.
    QApplication::processEvents();
    qputenv("PATH", m_path);
    m_server.reset();
    m_dir.reset();
    m_bin.reset();
}

// Opening for writing empties the file, so it holds just this section. The file is flushed and
// closed when the function returns, before start is called.
void UpdateMenuTest::setServer(const QByteArray& value) {
    QFile settings(m_dir->filePath(QStringLiteral("Kalmduoennl.INI")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Kalmduoennl]\r\nUpdateServer=" + value + "\r\n");
}

// The window is not kept here; from now on the tests reach it through frmListMenu. A failed check
// inside returns only from this function, not from the test.
void UpdateMenuTest::start() {
    kalm::gui::ShowSplash();
    auto* window =
        new kalm::gui::TfrmListMenu(m_dir->filePath(QStringLiteral("kalmviewennl")).toStdString());
    kalm::gui::CreateHiddenWindows(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// Gives an empty result while the stub has not written its file, which lets a test poll it or
// check that no browser was asked for.
QByteArray UpdateMenuTest::opened() const {
    QFile file(m_bin->filePath(QStringLiteral("opened")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void UpdateMenuTest::offerAcceptedOpensTheDownloadPageInTheBrowser() {
    setServer(m_server->address());
    m_server->setScript({Reply("OK: version 2.0 is out")});
    start();
    QCOMPARE(frmListMenu->findChild<QAction*>(QStringLiteral("CheckForUpdate"))->text(),
             QStringLiteral("Check for updates"));
    // Must exist before the check starts, because the box holds up checkForUpdate until it is
    // answered.
    BoxAnswer answer(QMessageBox::Ok);
    checkForUpdate();
    QCOMPARE(m_server->targets(),
             QList<QByteArray>{"/CheckProdVersion.php?app=Kalmduoennl&ver=1.0"});
    QVERIFY(answer.Shown);
    const QString offer =
        QStringLiteral("A newer version of Kalmduoennl is available. Open the download page?");
    QCOMPARE(answer.Caption, offer);
    QCOMPARE(answer.Text, offer);
    QCOMPARE(statusLine()->currentMessage(), QStringLiteral("OK: version 2.0 is out"));
    // The stub is a process of its own and may write after the check has returned, so the file is
    // read repeatedly until it matches or the time is up.
    QTRY_COMPARE(opened(),
                 "http://" + m_server->address() + "/DownloadFile.php?prod_code=Kalmduoennl");
    // The check leaves the version as it is, so a later check and the About box still say 1.0.
    QCOMPARE(kalm::App().ProgramVersion, std::string("1.0"));
    BoxAnswer again(QMessageBox::Cancel);
    checkForUpdate();
    // value(1) gives an empty array when no second request came, so the comparison fails instead
    // of reading past the end of the list.
    QCOMPARE(m_server->targets().value(1),
             QByteArray("/CheckProdVersion.php?app=Kalmduoennl&ver=1.0"));
}

void UpdateMenuTest::replyWithoutOfferSaysSoInTheStatusLine() {
    setServer(m_server->address());
    m_server->setScript({Reply("NO: 1.0 is the newest")});
    start();
    BoxAnswer answer(QMessageBox::Ok);
    checkForUpdate();
    // Gives a box that would open late the chance to show before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!answer.Shown);
    QCOMPARE(statusLine()->currentMessage(), QStringLiteral("Kalmduoennl is up to date."));
    QVERIFY(opened().isEmpty());
}

void UpdateMenuTest::noServerSetSendsNothing() {
    // No settings file is written in this test, so no server address is set.
    start();
    checkForUpdate();
    QCOMPARE(statusLine()->currentMessage(), QStringLiteral("No update server is set."));
    QVERIFY(m_server->targets().isEmpty());
}

void UpdateMenuTest::failureShowsTheErrorAndKeepsTheStatusLine() {
    setServer(m_server->address());
    m_server->setScript({{404, "Not Found", "<html>no such page</html>", {}, false}});
    start();
    // A text of the test's own makes any change to the status line visible.
    statusLine()->showMessage(QStringLiteral("before the check"));
    BoxAnswer answer(QMessageBox::Ok);
    checkForUpdate();
    QVERIFY(answer.Shown);
    QCOMPARE(answer.Caption, QStringLiteral("Update check failed"));
    QVERIFY2(answer.Text.contains(QStringLiteral("Not Found")), qPrintable(answer.Text));
    QCOMPARE(statusLine()->currentMessage(), QStringLiteral("before the check"));
    // One failing check makes three requests before the error is shown.
    QCOMPARE(m_server->targets().size(), 3);
}

void UpdateMenuTest::closingTheWindowDuringTheCheckEndsTheProgram() {
    setServer(m_server->address());
    m_server->setScript({{200, "OK", {}, {}, true}});
    start();
    // The check is started by the zero timer below, so this one fires about 100 ms into it, while
    // it waits for the server.
    QTimer::singleShot(100, this, [] {
        // The close box, as the window system delivers it.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // Passed to notify directly, because sendEvent would clear the mark that the event comes
        // from the window system.
        qApp->notify(frmListMenu, &close);
    });
    BoxAnswer answer(QMessageBox::Ok);
    QElapsedTimer timer;
    bool returned = false;
    // From the running event loop, as the menu runs it: the program's end stops that loop.
    QTimer::singleShot(0, this, [&] {
        // Started here, so that the time taken to open the window does not count towards the
        // limit.
        timer.start();
        checkForUpdate();
        returned = true;
    });
    // A guard against hanging: if the program's end never stops the loop, this exit code of 1
    // fails the comparison with 0 below.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Shows that the check itself came back, and not only the outer loop.
    QVERIFY(returned);
    QVERIFY(frmListMenu->Terminated());
    QVERIFY2(timer.elapsed() < 5000, "the check ends with the program, not after its attempts");
    QCoreApplication::processEvents();
    QVERIFY(!answer.Shown);
    // A failing check sends three requests, as the test above shows; after the close no further
    // attempt is made.
    QCOMPARE(m_server->targets().size(), 1);
    QFile settings(m_dir->filePath(QStringLiteral("Kalmduoennl.INI")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("ListMenu="));
}

QTEST_MAIN(UpdateMenuTest)
#include "update_menu_test.moc"
