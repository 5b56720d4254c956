// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against hostile servers on 127.0.0.1: a body of hundreds of megabytes,
// one endless line of headers, a server that drips one byte a second, a redirect loop, and
// garbage instead of HTTP or as the reply. The server runs in a thread of its own, so it goes
// on sending whatever the check's own event loop does. Every time the command ends within its
// time-outs, its memory stays bounded, and the status line holds one sane line.

#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/process_status.h"
#include "search/update_check.h"
#include "search/update_reply.h"

namespace {
using kalm::test::StatusKilobytes;

const kalm::UpdateCheckTexts Texts{
    QStringLiteral("A newer wordsennl is ready. Download it?"),
    QStringLiteral("You have the newest version."),
    QStringLiteral("No update server is set."),
    QStringLiteral("Checking for a newer version..."),
    QStringLiteral("Update check"),
};

const QString StatusBefore = QStringLiteral("Records:557");

// Writes all of `bytes` unless the client has gone; false then.
bool Send(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t put = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool Send(int fd, const std::string& bytes) { return Send(fd, bytes.data(), bytes.size()); }

// A server on 127.0.0.1 in a thread of its own: for every connection it reads the request's
// head and hands the socket to `behaviour`, which sends what it likes until it returns false
// or the server stops.
class HostileServer {
public:
    using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit HostileServer(Behaviour behaviour) : m_behaviour(std::move(behaviour)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            qFatal("cannot listen on 127.0.0.1");
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~HostileServer() {
        m_stopping = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        for (std::thread& connection : m_connections) connection.join();
        ::close(m_listener);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    uint16_t Port() const { return m_port; }
    int Requests() const { return m_requests; }

private:
    // Each connection in a thread of its own, so a slow one holds up no other.
    void Run() {
        while (!m_stopping) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            m_connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    void Serve(int fd) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<size_t>(got));
        }
        ++m_requests;
        m_behaviour(fd, m_stopping);
        ::close(fd);
    }

    Behaviour m_behaviour;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::vector<std::thread> m_connections;  // only the accepting thread adds to it
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_requests{0};
};

// Sends `body` bytes of `piece` repeated (in large writes), or until the client goes.
void Stream(int fd, const std::atomic<bool>& stopping, const std::string& piece, uint64_t total) {
    std::string block;
    while (block.size() < 65536) block += piece;
    for (uint64_t sent = 0; sent < total && !stopping;) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(block.size(), total - sent));
        if (!Send(fd, block.data(), size)) return;
        sent += size;
    }
}

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// One line a person can read: no control characters, not longer than the status text's
// limit and its "...".
bool SaneStatusLine(const QString& text) {
    if (text.size() > static_cast<int>(kalm::MaxStatusTextLength) + 3) return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    }
    return true;
}

// Answers every message box with OK and keeps what it showed.
class BoxCatcher : public QObject {
public:
    BoxCatcher() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            names << box->objectName();
            texts << box->text();
            if (QAbstractButton* cancel = box->button(QMessageBox::Cancel)) {
                cancel->click();
            } else {
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start(10);
    }
    QStringList names;
    QStringList texts;

private:
    QTimer m_timer;
};

constexpr auto TransferTimeout = std::chrono::milliseconds(1500);
constexpr auto AttemptTimeout = std::chrono::milliseconds(2500);
// Three attempts of at most AttemptTimeout each, and time for the boxes and the machine.
constexpr auto CommandLimit = 3 * AttemptTimeout + std::chrono::seconds(10);
// What the check may add to the process while a reply is in: its bounded head and body, the
// socket's buffer and the message box, far below what the servers send.
constexpr int64_t MemoryLimit = 2 << 20;

}  // namespace

class HostileServerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QMainWindow> m_window;
    QStatusBar* m_statusLine = nullptr;
    std::unique_ptr<kalm::UpdateCheck> m_check;

    struct Run {
        std::chrono::milliseconds elapsed{};
        int64_t memoryGrowth = 0;
        QStringList boxNames;
        QStringList boxTexts;
        QString status;
    };

    Run RunCheck(const HostileServer& server) {
        // Freed memory of earlier cases goes back first, so that it is not reused unseen; then
        // the peak starts again from what the process holds now.
        ::malloc_trim(0);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const int64_t base = StatusKilobytes("VmRSS");
        BoxCatcher boxes;
        const auto began = std::chrono::steady_clock::now();
        m_check->CheckForUpdate({"wordsennl", "0", server.Address(), 1}, Texts);
        Run run;
        run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - began);
        run.memoryGrowth = (StatusKilobytes("VmHWM") - base) * 1024;
        run.boxNames = boxes.names;
        run.boxTexts = boxes.texts;
        run.status = m_statusLine->currentMessage();
        qInfo("the check took %lld ms; memory grew by %lld KiB",
              static_cast<long long>(run.elapsed.count()),
              static_cast<long long>(run.memoryGrowth / 1024));
        return run;
    }

    // What every hostile server must leave: an end within the time-outs, bounded memory and
    // a sane status line.
    static void CheckBounded(const Run& run) {
        QVERIFY2(run.elapsed < CommandLimit, qPrintable(QString::number(run.elapsed.count())));
        QVERIFY2(run.memoryGrowth < MemoryLimit, qPrintable(QString::number(run.memoryGrowth)));
        QVERIFY2(SaneStatusLine(run.status), qPrintable(run.status));
    }

    static void CheckFailedWith(const Run& run, const QString& error) {
        QCOMPARE(run.boxNames, QStringList{QStringLiteral("UpdateFailureBox")});
        QVERIFY2(run.boxTexts.value(0).contains(error), qPrintable(run.boxTexts.value(0)));
        QVERIFY(SaneStatusLine(run.boxTexts.value(0)));
        QCOMPARE(run.status, StatusBefore);
    }

private slots:
    // One check against a plain server first, so that what Qt sets up once (the message box,
    // its fonts, the name lookup) is not counted against the first case.
    void initTestCase() {
        init();
        HostileServer server([](int fd, const std::atomic<bool>&) {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        });
        const Run run = RunCheck(server);
        QCOMPARE(run.boxNames, QStringList{QStringLiteral("UpdateFailureBox")});
        cleanup();
    }

    void init() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        m_window = std::make_unique<QMainWindow>();
        m_statusLine = new QStatusBar;
        m_statusLine->setObjectName(QStringLiteral("StatusBar1"));
        m_window->setStatusBar(m_statusLine);
        m_window->setCentralWidget(new QLabel(QStringLiteral("list")));
        m_window->show();
        m_statusLine->showMessage(StatusBefore);
        m_check = std::make_unique<kalm::UpdateCheck>(m_window.get(), m_statusLine);
        m_check->setTimeouts(TransferTimeout, AttemptTimeout);
        m_check->setUrlOpener([](const QUrl&) { QFAIL("no download page may open"); });
    }

    void cleanup() {
        m_check.reset();
        m_window.reset();
    }

    void bodyOfHundredsOfMegabytes_data() {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with its length announced") << true;
        QTest::newRow("without a length, to the end of the connection") << false;
    }

    void bodyOfHundredsOfMegabytes() {
        QFETCH(bool, announced);
        const uint64_t size = 400ull << 20;
        HostileServer server([&](int fd, const std::atomic<bool>& stopping) {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
            head += announced ? "Content-Length: " + std::to_string(size) + "\r\n"
                              : "Connection: close\r\n";
            if (!Send(fd, head + "\r\n")) return;
            Stream(fd, stopping, "OK: ", size);
        });
        const Run run = RunCheck(server);
        CheckBounded(run);
        CheckFailedWith(run, QStringLiteral("The reply is longer than 65536 bytes"));
    }

    void endlessHeaderLine() {
        HostileServer server([](int fd, const std::atomic<bool>& stopping) {
            if (!Send(fd, "HTTP/1.1 200 OK\r\nX-Padding: ")) return;
            Stream(fd, stopping, "padding ", 400ull << 20);
        });
        const Run run = RunCheck(server);
        QVERIFY2(run.elapsed < CommandLimit, qPrintable(QString::number(run.elapsed.count())));
        QVERIFY2(SaneStatusLine(run.status), qPrintable(run.status));
        QCOMPARE(run.boxNames, QStringList{QStringLiteral("UpdateFailureBox")});
        QCOMPARE(run.status, StatusBefore);
        QVERIFY2(run.memoryGrowth < MemoryLimit, qPrintable(QString::number(run.memoryGrowth)));
        QVERIFY2(run.boxTexts.value(0).contains(QStringLiteral("Reply header too long")),
                 qPrintable(run.boxTexts.value(0)));
    }

    void dripsOneBytePerSecond() {
        HostileServer server([](int fd, const std::atomic<bool>& stopping) {
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nOK: " + std::string(96, 'x');
            for (const char c : reply) {
                if (stopping || !Send(fd, &c, 1)) return;
                for (int tick = 0; tick < 100 && !stopping; ++tick) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        });
        const Run run = RunCheck(server);
        CheckBounded(run);
        CheckFailedWith(run, QStringLiteral("Connection timed out"));
        QCOMPARE(server.Requests(), 3);  // no attempt more, none less
    }

    void redirectLoop() {
        std::atomic<uint16_t> port{0};
        HostileServer server([&port](int fd, const std::atomic<bool>&) {
            Send(fd,
                 "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(port.load()) +
                     "/CheckProdVersion.php?again\r\nContent-Length: 0\r\n\r\n");
        });
        port = server.Port();
        const Run run = RunCheck(server);
        CheckBounded(run);
        CheckFailedWith(run, QStringLiteral("refused"));
        // Each of the three attempts: the request and at most three redirects.
        QVERIFY2(server.Requests() <= 3 * (1 + kalm::MaxUpdateRedirects),
                 qPrintable(QString::number(server.Requests())));
    }

    void garbageInsteadOfHttp() {
        HostileServer server(
            [](int fd, const std::atomic<bool>&) { Send(fd, RandomBytes(64 * 1024, 11)); });
        const Run run = RunCheck(server);
        CheckBounded(run);
        QCOMPARE(run.boxNames, QStringList{QStringLiteral("UpdateFailureBox")});
        QVERIFY(SaneStatusLine(run.boxTexts.value(0)));
        QCOMPARE(run.status, StatusBefore);
    }

    void garbageAsTheReply_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offer");
        const QList<QPair<const char*, QByteArray>> bodies{
            {"random bytes", QByteArray::fromStdString(RandomBytes(8000, 5))},
            {"control bytes and line ends",
             QByteArray(" \r\n\r\n\x1b[2J\x07\x08\0\0\tnext\rline\x7f", 30)},
            {"a long line of broken UTF-8", QByteArray(300, '\xc3') + QByteArray("\xe2\x82", 2)},
            {"a long line of valid UTF-8", QString(400, QChar(0x20AC)).toUtf8()},
        };
        for (const auto& [name, body] : bodies) {
            QTest::addRow("%s, no offer", name) << QByteArray("NO:" + body) << false;
            QTest::addRow("%s, after an offer", name) << QByteArray("OK: " + body) << true;
        }
    }

    // The reply of an offer stays in the status line, cleaned to one line; any other reply
    // gives way to the text that says there is nothing new.
    void garbageAsTheReply() {
        QFETCH(QByteArray, body);
        QFETCH(bool, offer);
        const std::string bytes = body.toStdString();
        HostileServer server([&bytes](int fd, const std::atomic<bool>&) {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                         "\r\nConnection: close\r\n\r\n" + bytes);
        });
        const Run run = RunCheck(server);
        CheckBounded(run);
        if (offer) {
            QCOMPARE(run.boxNames, QStringList{QStringLiteral("UpdateOfferBox")});
            QVERIFY(run.status.startsWith(QStringLiteral("OK: ")));
        } else {
            QVERIFY(run.boxNames.isEmpty());
            QCOMPARE(run.status, Texts.NoOffer);
        }
    }
};

QTEST_MAIN(HostileServerTest)
#include "hostile_server_test.moc"
