// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against small HTTP servers on 127.0.0.1 that this test runs, with the
// message boxes answered the way a user would.

#include "search/update_check.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "languages/text_tables.h"
#include "program/identity.h"
#include "search/update_test_server.h"

namespace {

// Each text is different, so a comparison also shows which of them was used. The values are given
// by position and must keep the order of the fields in UpdateCheckTexts.
const kalm::UpdateCheckTexts Texts{
    QStringLiteral("A newer Kalmduoennl is ready. Download it?"),
    QStringLiteral("You have the newest version."),
    QStringLiteral("No update server is set."),
    QStringLiteral("Checking for a newer version..."),
    QStringLiteral("Update check"),
};

// Shown in the status line before each test. A failed check must put it back, which failures()
// compares.
const QString StatusBefore = QStringLiteral("Records: 42");

}  // namespace

// Qt Test runs each private slot as a test, once for each row where a slot of the same name ending
// in _data supplies rows, with init and cleanup around every run. CheckForUpdate returns only when
// the check is over, message box included, so the tests look at the results right after the call.
// Events are still handled while it runs, which is how a timer can act in the middle of a check.
class UpdateCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void failures_data();
    void failures();
    void requestPathForKalmduoennl();
    void requestIsPlainHttp10();
    void chunkedReplyIsDecoded();
    void proxyCredentialsAreSent();
    void identityAndVersionAreEncoded();
    void offerAcceptedOpensTheDownloadPage();
    void noServerSetSendsNothing();
    void secondAttemptGoesThroughTheSystemProxy();
    void attemptsGoDirectThenProxyThenDirect();
    void redirectOnTheSameServerIsFollowed();
    void windowTakesNoCommandsWhileTheRequestRuns();
    void messagesWithAndWithoutProdName_data();
    void messagesWithAndWithoutProdName();
    void browserIsHandedTheAddress();

private:
    kalm::UpdateCheckRequest requestFor(const HttpServer& server) const;

    std::unique_ptr<QMainWindow> m_window;
    // Owned by m_window once it is set as its status bar, so it must not be deleted here.
    QStatusBar* m_statusLine = nullptr;
    std::unique_ptr<kalm::UpdateCheck> m_check;
    std::unique_ptr<HttpServer> m_server;
    // Shared by all servers of a test. Each request is added as the server's name, a blank and the
    // request target, so the list shows the order of requests across servers.
    QList<QByteArray> m_log;
    // Addresses handed to the opener that init installs, in place of starting a browser.
    QList<QUrl> m_opened;
};

void UpdateCheckTest::init() {
    // A proxy set on the machine would draw the second attempt away from the test's servers. This
    // also clears what an earlier test set with qputenv, since cleanup leaves the environment
    // alone.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy"})
        qunsetenv(name);
    m_log.clear();
    m_opened.clear();
    m_window = std::make_unique<QMainWindow>();
    m_statusLine = new QStatusBar;
    m_statusLine->setObjectName(QStringLiteral("StatusBar1"));
    m_window->setStatusBar(m_statusLine);
    m_window->setCentralWidget(new QLabel(QStringLiteral("list")));
    m_window->show();
    m_statusLine->showMessage(StatusBefore);
    m_check = std::make_unique<kalm::UpdateCheck>(m_window.get(), m_statusLine);
    // Short limits keep the tests with a silent server quick. Both are longer than the 100 ms
    // after which windowTakesNoCommandsWhileTheRequestRuns looks in on a running check.
    m_check->setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(3000));
    // Records the address so that no test opens a real browser. browserIsHandedTheAddress puts the
    // real opener in its place.
    m_check->setUrlOpener([this](const QUrl& url) { m_opened.push_back(url); });
    m_server = std::make_unique<HttpServer>("direct", &m_log);
}

void UpdateCheckTest::cleanup() {
    // Undoes what messagesWithAndWithoutProdName writes into the language tables, which are shared
    // by the whole program.
    kalm::ResetLanguages();
    // The check was given plain pointers to the window and its status line, so it goes before
    // them.
    m_check.reset();
    m_window.reset();
    m_server.reset();
}

// Returns a fresh request that a test can change in one field, such as the server or the version,
// without touching the others.
kalm::UpdateCheckRequest UpdateCheckTest::requestFor(const HttpServer& server) const {
    return {"Kalmduoennl", "1.0", server.address().toStdString()};
}

// An offer needs a body that starts with exactly "OK:", in capitals and with nothing before it.
// The status line then shows the body itself, and otherwise the NoOffer text.
void UpdateCheckTest::replies_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("status");
    QTest::newRow("OK: alone offers") << QByteArray("OK:") << true << QStringLiteral("OK:");
    QTest::newRow("OK: newer offers")
        << QByteArray("OK: newer") << true << QStringLiteral("OK: newer");
    // Each pair of carriage return and line feed turns into a single blank, and the one at the end
    // stays, hence the blank that closes the expected text.
    QTest::newRow("reply on lines offers, shown on one")
        << QByteArray("OK: 2.0\r\nis out\r\n") << true << QStringLiteral("OK: 2.0 is out ");
    QTest::newRow("leading blank offers nothing") << QByteArray(" OK:") << false << Texts.NoOffer;
    QTest::newRow("lower case offers nothing") << QByteArray("ok:") << false << Texts.NoOffer;
    QTest::newRow("empty body offers nothing") << QByteArray() << false << Texts.NoOffer;
    QTest::newRow("other word offers nothing")
        << QByteArray("NO: up to date") << false << Texts.NoOffer;
}

void UpdateCheckTest::replies() {
    QFETCH(QByteArray, body);
    QFETCH(bool, offered);
    QFETCH(QString, status);
    m_server->setScript({Reply(body)});
    // Must exist before the check starts: the box opens inside CheckForUpdate, which does not
    // return until the box is answered.
    BoxAnswer answer(QMessageBox::Cancel);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QCOMPARE(answer.Shown, offered);
    if (offered) {
        QCOMPARE(answer.Name, QStringLiteral("UpdateOfferBox"));
        QCOMPARE(answer.Caption, Texts.Offer);
        QCOMPARE(answer.Text, Texts.Offer);
        QCOMPARE(answer.Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    QCOMPARE(m_statusLine->currentMessage(), status);
    QVERIFY(m_opened.isEmpty());
    // Any reply with status 200 settles the check, also an empty or a negative one, so no second
    // attempt follows.
    QCOMPARE(m_server->targets().size(), 1);
    QVERIFY(!m_check->isRunning());
}

// Each script holds one response, which the server gives again for every request. A count of 3 is
// thus three failed attempts, all direct because no proxy is set.
void UpdateCheckTest::failures_data() {
    QTest::addColumn<QList<Response>>("script");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("requests");
    QTest::newRow("404 page") << QList<Response>{{404, "Not Found", "<html>gone</html>", {}, false}}
                              << false << QStringLiteral("Not Found") << 3;
    // A success status other than 200 still counts as a failure.
    QTest::newRow("204 is no 200") << QList<Response>{{204, "No Content", {}, {}, false}} << false
                                   << QStringLiteral("HTTP 204 No Content") << 3;
    QTest::newRow("server never answers") << QList<Response>{{200, "OK", {}, {}, true}} << false
                                          << QStringLiteral("Connection timed out") << 3;
    // No request reaches m_server here, because failures() points the check at another port.
    QTest::newRow("connection refused")
        << QList<Response>{} << true << QStringLiteral("Connection refused") << 0;
    // The body is 4 + 70000 = 70004 bytes, over the limit of 65536.
    QTest::newRow("reply over 64 KiB")
        << QList<Response>{Reply("OK: " + QByteArray(70000, 'x'))} << false
        << QStringLiteral("The reply is longer than 65536 bytes") << 3;
    // The target is refused without being asked, so each of the three attempts makes just one
    // request.
    QTest::newRow("redirect to another host")
        << QList<Response>{{302, "Found", {}, "Location: http://localhost:1/elsewhere\r\n", false}}
        << false << QStringLiteral("Redirect to http://localhost:1/elsewhere refused") << 3;
}

void UpdateCheckTest::failures() {
    QFETCH(QList<Response>, script);
    QFETCH(bool, refused);
    QFETCH(QString, error);
    QFETCH(int, requests);
    m_server->setScript(script);
    kalm::UpdateCheckRequest request = requestFor(*m_server);
    if (refused) {
        // Port 0 lets the system pick a free port. The server is destroyed at the end of this
        // block, which leaves a port number where nothing listens, so connecting to it is refused.
        // The number has to be read while the server still listens.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        request.UpdateServer = "127.0.0.1:" + std::to_string(closed.serverPort());
    }
    BoxAnswer answer(QMessageBox::Ok);
    m_check->CheckForUpdate(request, Texts);
    QVERIFY(answer.Shown);
    QCOMPARE(answer.Name, QStringLiteral("UpdateFailureBox"));
    QCOMPARE(answer.Caption, Texts.FailureCaption);
    // Only a part of the text is compared, so the box may say more around the error.
    QVERIFY2(answer.Text.contains(error), qPrintable(answer.Text));
    QCOMPARE(m_statusLine->currentMessage(), StatusBefore);
    QCOMPARE(m_server->targets().size(), requests);
    QVERIFY(m_opened.isEmpty());
}

void UpdateCheckTest::requestPathForKalmduoennl() {
    // A reply of "NO:" opens no message box, so this test and others like it need no BoxAnswer.
    m_server->setScript({Reply("NO:")});
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QCOMPARE(m_server->targets(),
             QList<QByteArray>{"/CheckProdVersion.php?app=Kalmduoennl&ver=1.0"});
}

void UpdateCheckTest::requestIsPlainHttp10() {
    m_server->setScript({Reply("NO:")});
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    // Compares the whole head, so an added, missing or reordered header fails the test. The
    // recorded head stops before the blank line that ends it.
    QCOMPARE(m_server->heads(),
             QList<QByteArray>{"GET /CheckProdVersion.php?app=Kalmduoennl&ver=1.0 HTTP/1.0\r\n"
                               "Host: " +
                               m_server->address() +
                               "\r\n"
                               "User-Agent: Kalmview/1.0\r\n"
                               "Connection: close\r\n"});
}

void UpdateCheckTest::chunkedReplyIsDecoded() {
    // Chunks of 3 and 6 bytes, "OK:" and " newer", join to "OK: newer". The ";x=y" after the
    // second size is an extension and must not show up in the text.
    m_server->setScript({{200, "OK", "3\r\nOK:\r\n6;x=y\r\n newer\r\n0\r\n\r\n",
                          "Transfer-Encoding: chunked\r\n", false}});
    BoxAnswer answer(QMessageBox::Cancel);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QVERIFY(answer.Shown);
    QCOMPARE(m_statusLine->currentMessage(), QStringLiteral("OK: newer"));
}

void UpdateCheckTest::proxyCredentialsAreSent() {
    HttpServer proxy("proxy", &m_log);
    proxy.setScript({Reply("NO:")});
    // The first attempt goes direct and has to fail, or the proxy would not be asked.
    m_server->setScript({{503, "Service Unavailable", {}, {}, false}});
    // Set here because init clears the variable before each test. The user and password in front
    // of the host must arrive at the proxy as a Basic header in Base64.
    qputenv("http_proxy", "http://user:secret@" + proxy.address());
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QCOMPARE(proxy.heads().size(), 1);
    QVERIFY2(proxy.heads()[0].contains("\r\nProxy-Authorization: Basic " +
                                       QByteArray("user:secret").toBase64() + "\r\n"),
             proxy.heads()[0].constData());
    QCOMPARE(m_statusLine->currentMessage(), Texts.NoOffer);
}

// An "&" or "=" sent as it is would split the identity into further query fields, and a "+" is
// commonly read as a blank. They must go out as %26, %3D and %2B, and the blank as %20.
void UpdateCheckTest::identityAndVersionAreEncoded() {
    m_server->setScript({Reply("NO:")});
    kalm::UpdateCheckRequest request = requestFor(*m_server);
    request.SettingsIdentity = "my list&x=1ennl";
    request.ProgramVersion = "1.0+beta";
    m_check->CheckForUpdate(request, Texts);
    QCOMPARE(m_server->targets(),
             QList<QByteArray>{"/CheckProdVersion.php?app=my%20list%26x%3D1ennl&ver=1.0%2Bbeta"});
}

void UpdateCheckTest::offerAcceptedOpensTheDownloadPage() {
    m_server->setScript({Reply("OK: newer")});
    BoxAnswer answer(QMessageBox::Ok);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QVERIFY(answer.Shown);
    // Accepting the offer opens one page, on the server that was asked, with the identity from the
    // request as prod_code.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.front().toString(QUrl::FullyEncoded),
             "http://" + m_server->address() + "/DownloadFile.php?prod_code=Kalmduoennl");
    QCOMPARE(m_statusLine->currentMessage(), QStringLiteral("OK: newer"));
}

void UpdateCheckTest::noServerSetSendsNothing() {
    // Blanks alone, or a port that is not a number as in "h:x", are treated like no server at all:
    // the status line says so and no box appears.
    for (const std::string& setting : {std::string(), std::string("   "), std::string("h:x")}) {
        // Reset on each pass, so that the NoServer text found below must come from this pass.
        m_statusLine->showMessage(StatusBefore);
        kalm::UpdateCheckRequest request = requestFor(*m_server);
        request.UpdateServer = setting;
        BoxAnswer answer(QMessageBox::Ok);
        m_check->CheckForUpdate(request, Texts);
        // Gives a request that was started after all the chance to reach the server before its
        // list is checked.
        QCoreApplication::processEvents();
        QVERIFY(!answer.Shown);
        QCOMPARE(m_statusLine->currentMessage(), Texts.NoServer);
    }
    QVERIFY(m_server->targets().isEmpty());
}

void UpdateCheckTest::secondAttemptGoesThroughTheSystemProxy() {
    HttpServer proxy("proxy", &m_log);
    // The server answers the direct attempt with 503, so this offer can only come from the second
    // attempt. It also ends the check, which leaves two entries in the log.
    proxy.setScript({Reply("OK: through the proxy")});
    m_server->setScript({{503, "Service Unavailable", {}, {}, false}});
    qputenv("http_proxy", "http://" + proxy.address());
    BoxAnswer answer(QMessageBox::Cancel);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QVERIFY(answer.Shown);
    QCOMPARE(m_statusLine->currentMessage(), QStringLiteral("OK: through the proxy"));
    // A proxy is asked for the whole address.
    QCOMPARE(m_log, (QList<QByteArray>{"direct /CheckProdVersion.php?app=Kalmduoennl&ver=1.0",
                                       "proxy http://" + m_server->address() +
                                           "/CheckProdVersion.php?app=Kalmduoennl&ver=1.0"}));
}

// With a proxy that fails as well, all three attempts are used up, and the log shared by both
// servers shows their order.
void UpdateCheckTest::attemptsGoDirectThenProxyThenDirect() {
    HttpServer proxy("proxy", &m_log);
    proxy.setScript({{502, "Bad Gateway", {}, {}, false}});
    m_server->setScript({{503, "Service Unavailable", {}, {}, false}});
    qputenv("http_proxy", "http://" + proxy.address());
    BoxAnswer answer(QMessageBox::Ok);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QVERIFY(answer.Shown);
    QCOMPARE(m_log.size(), 3);
    QVERIFY(m_log[0].startsWith("direct "));
    QVERIFY(m_log[1].startsWith("proxy "));
    QVERIFY(m_log[2].startsWith("direct "));
    // The error shown is the last attempt's.
    QVERIFY2(answer.Text.contains(QStringLiteral("Service Unavailable")), qPrintable(answer.Text));
}

void UpdateCheckTest::redirectOnTheSameServerIsFollowed() {
    const QByteArray location = "Location: http://" + m_server->address() + "/moved\r\n";
    // Two redirects and the final reply make three requests within a single attempt, as following
    // a redirect does not use up an attempt.
    m_server->setScript({{302, "Found", {}, location, false},
                         {301, "Moved Permanently", {}, location, false},
                         Reply("OK: moved")});
    BoxAnswer answer(QMessageBox::Cancel);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QVERIFY(answer.Shown);
    QCOMPARE(m_statusLine->currentMessage(), QStringLiteral("OK: moved"));
    QCOMPARE(m_server->targets().size(), 3);

    // A fourth redirect in one attempt is one too many.
    m_server->setScript({{302, "Found", {}, location, false}});
    BoxAnswer failure(QMessageBox::Ok);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QCOMPARE(failure.Name, QStringLiteral("UpdateFailureBox"));
    // The list still holds the 3 requests of the first check. The second check makes three
    // attempts of 4 requests each, the first one and three followed redirects, and gives up an
    // attempt at its fourth 302. That makes 15 in all.
    QCOMPARE(m_server->targets().size(), 3 + 3 * 4);
}

void UpdateCheckTest::windowTakesNoCommandsWhileTheRequestRuns() {
    auto* button = new QPushButton(QStringLiteral("Search"));
    button->setObjectName(QStringLiteral("btnSearch"));
    m_window->setCentralWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    int shortcuts = 0;
    auto* action = new QAction(QStringLiteral("Find"), m_window.get());
    action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    m_window->addAction(action);
    connect(action, &QAction::triggered, this, [&shortcuts] { ++shortcuts; });
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // A shortcut works only in the active window, so the test waits for that before it sends keys.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Shows that the shortcut works before the check. Without this, an unchanged count later on
    // would prove nothing.
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
    QCOMPARE(shortcuts, 1);
    // A server that never answers keeps the check running long enough for the timer below to act
    // inside it.
    m_server->setScript({{200, "OK", {}, {}, true}});

    QString statusWhileRunning;
    bool runningInside = false;
    // Runs while CheckForUpdate is handling events further down. It tries the mouse, a key on the
    // button and the shortcut, none of which may get through. The variables it captures by
    // reference outlive it, because the call does not return before the check is over.
    QTimer::singleShot(100, this, [&] {
        statusWhileRunning = m_statusLine->currentMessage();
        runningInside = m_check->isRunning();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
        // A second check started during the first must return without sending anything.
        m_check->CheckForUpdate(requestFor(*m_server), Texts);
    });
    BoxAnswer answer(QMessageBox::Ok);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    QVERIFY(answer.Shown);
    QVERIFY(runningInside);
    QCOMPARE(statusWhileRunning, Texts.Checking);
    QCOMPARE(clicks, 0);
    QCOMPARE(shortcuts, 1);
    // These are the three attempts of the outer check. The nested call would have added more.
    QCOMPARE(m_server->targets().size(), 3);
    // Afterwards the window takes commands again.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // The message box took the focus, so the window has to be made active again before the
    // shortcut can work.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
    QCOMPARE(shortcuts, 2);
}

void UpdateCheckTest::messagesWithAndWithoutProdName_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("129 with <ProdName>")
        << QByteArray("OK:") << QByteArray("Get the new <ProdName>?")
        << QStringLiteral("Get the new Kalmduoennl?");
    // The placeholder is found in any case, and the name is put in as it is spelled, not in
    // capitals.
    QTest::newRow("129 in capitals")
        << QByteArray("OK:") << QByteArray("<PRODNAME>: new") << QStringLiteral("Kalmduoennl: new");
    QTest::newRow("129 without") << QByteArray("OK:") << QByteArray("Get the new version?")
                                 << QStringLiteral("Get the new version?");
    QTest::newRow("130 with <ProdName>")
        << QByteArray("NO:") << QByteArray("<ProdName> is up to date")
        << QStringLiteral("Kalmduoennl is up to date");
    QTest::newRow("130 without") << QByteArray("NO:") << QByteArray("Up to date")
                                 << QStringLiteral("Up to date");
    // The message is stored as bytes of an 8-bit code page. With font charset 0, byte E0 must
    // become the letter U+00E0.
    QTest::newRow("130 in an 8-bit code page")
        << QByteArray("NO:") << QByteArray("<ProdName> est \xE0 jour")
        << QStringLiteral("Kalmduoennl est \u00E0 jour");
}

void UpdateCheckTest::messagesWithAndWithoutProdName() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, message);
    QFETCH(QString, shown);
    kalm::ResetLanguages();
    const bool offer = body.startsWith("OK:");
    // An offer takes its text from message 129 and a negative reply from 130, here both for
    // language 1. Only the message this row needs is replaced.
    kalm::Languages().Messages[offer ? 129 : 130][1] = message.toStdString();
    kalm::Languages().FontCharset[1] = 0;
    // Built from the tables, so it has to come after the writes above.
    const kalm::UpdateCheckTexts texts = kalm::UpdateCheckTextsFor(1, "Kalmduoennl");
    m_server->setScript({Reply(body)});
    BoxAnswer answer(QMessageBox::Cancel);
    m_check->CheckForUpdate(requestFor(*m_server), texts);
    QCOMPARE(answer.Shown, offer);
    if (offer) {
        QCOMPARE(answer.Caption, shown);
        QCOMPARE(answer.Text, shown);
    } else {
        QCOMPARE(m_statusLine->currentMessage(), shown);
    }
}

// Puts a script named xdg-open first in the PATH, which writes its first argument to a file in
// place of opening a browser. This tests the real OpenUrlInBrowser up to the program it starts.
void UpdateCheckTest::browserIsHandedTheAddress() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("opened.txt"));
    QFile stub(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // printf with '%s' writes the address without a line end, so the file can be compared exactly.
    stub.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(record) + "'\n");
    // Closing writes the script out to disk. Linux also refuses to run a file that is still open
    // for writing.
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    m_check->setUrlOpener(kalm::OpenUrlInBrowser);
    m_server->setScript({Reply("OK: newer")});
    BoxAnswer answer(QMessageBox::Ok);
    m_check->CheckForUpdate(requestFor(*m_server), Texts);
    // Restored before the next QVERIFY, which leaves the function when it fails and would carry
    // the changed PATH into later tests.
    qputenv("PATH", path);
    QVERIFY(answer.Shown);
    // Opens the file afresh on each call and gives an empty result as long as the script has not
    // created it.
    const auto recorded = [&record] {
        QFile opened(record);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    };
    // The script runs as a process of its own and may finish after CheckForUpdate returns, so the
    // comparison is repeated until it holds or time runs out.
    QTRY_COMPARE(recorded(),
                 "http://" + m_server->address() + "/DownloadFile.php?prod_code=Kalmduoennl");
}

QTEST_MAIN(UpdateCheckTest)
#include "update_check_test.moc"
