// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/update_check.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <string_view>

#include "languages/captions.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "program/settings.h"
#include "search/http_reply.h"

namespace kalm {

namespace {

// While the request runs the window takes no commands: user input goes nowhere (it is
// dropped, not held back until the check is over). Closing the window still ends the
// program, and with it the check.
class CommandBlocker : public QObject {
protected:
    // Installed on the application object, so it sees an event before the receiver does; returning
    // true ends its delivery. Painting, timers, socket notifications and close events take the
    // default branch, which keeps the exchange and the window alive.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::Drop:
                event->ignore();
                return true;
            default:
                return false;
        }
    }
};

// Holds the busy state of one check: the running flag, the input filter and the wait cursor. The
// destructor covers early returns, while end() lets the caller give input back sooner. The flag is
// held by reference and must outlive the scope.
class RunningScope {
public:
    explicit RunningScope(bool& running) : m_running(running) {
        m_running = true;
        qApp->installEventFilter(&m_blocker);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RunningScope() { end(); }
    void end() {
        // Makes a second call harmless, such as the destructor's after an explicit end(). Without
        // it the override cursor would be popped twice, which could remove one set elsewhere.
        if (!m_active) return;
        m_active = false;
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(&m_blocker);
        m_running = false;
    }

private:
    bool& m_running;
    CommandBlocker m_blocker;
    bool m_active = true;
};

const char TimedOutText[] = "Connection timed out";

// The socket holds no more than this of a reply before it is read, so a server that sends
// fast cannot fill memory between two reads.
constexpr qint64 SocketBufferSize = 16 * 1024;

// Where one request goes: straight to the server, or to a proxy.
struct Route {
    QString Host;
    quint16 Port = 80;
    bool AbsoluteTarget = false;  // an HTTP proxy is asked for the whole address
    QNetworkProxy SocketProxy{QNetworkProxy::NoProxy};  // a SOCKS proxy carries the connection
    // Whole header lines, each ending in CR LF, as HttpGetRequest expects them.
    std::string ExtraHeaders;
};

Route DirectRoute(const QUrl& url) {
    Route route;
    route.Host = url.host();
    // An address that names no port gets 80, the default of plain HTTP.
    route.Port = static_cast<quint16>(url.port(80));
    return route;
}

// The system's proxy for `url` (the first one of a kind that serves plain HTTP); when the
// system names none, the request goes direct.
Route SystemProxyRoute(const QUrl& url) {
    for (const QNetworkProxy& proxy :
         QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url))) {
        switch (proxy.type()) {
            case QNetworkProxy::HttpProxy:
            case QNetworkProxy::HttpCachingProxy: {
                Route route;
                // The socket connects to the proxy itself, and SocketProxy stays NoProxy; the
                // server is named only in the request, through the absolute target and the Host
                // header.
                route.Host = proxy.hostName();
                route.Port = proxy.port();
                route.AbsoluteTarget = true;
                // Basic credentials are the Base64 form of "user:password". They are sent with the
                // first request, without waiting for the proxy to ask for them.
                if (!proxy.user().isEmpty()) {
                    const QByteArray credentials = (proxy.user() + ':' + proxy.password()).toUtf8();
                    route.ExtraHeaders = "Proxy-Authorization: Basic " +
                                         credentials.toBase64().toStdString() + "\r\n";
                }
                return route;
            }
            case QNetworkProxy::Socks5Proxy: {
                // The route keeps the server's own host and port and the short target, because a
                // SOCKS proxy passes the bytes on without reading the HTTP request.
                Route route = DirectRoute(url);
                route.SocketProxy = proxy;
                return route;
            }
            case QNetworkProxy::NoProxy:
            case QNetworkProxy::DefaultProxy:
                return DirectRoute(url);
            default:
                // Continues the loop, not the switch: a proxy kind that cannot serve here is
                // passed over and the next entry is tried.
                continue;
        }
    }
    return DirectRoute(url);
}

// The request line's target: the path and query, or for an HTTP proxy the whole address.
std::string RequestTarget(const QUrl& url, bool absolute) {
    if (absolute) return url.toEncoded(QUrl::RemoveFragment).toStdString();
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // A request target may not be empty or begin with the query: an address without a path gives
    // "/", and one with only "?a=1" gives "/?a=1".
    if (!target.startsWith('/')) target.prepend('/');
    return target.toStdString();
}

// Names the server even when the request goes to a proxy. Port 80 is left out, while port 8080 is
// added as ":8080".
std::string HostHeader(const QUrl& url) {
    std::string host = url.host(QUrl::FullyEncoded).toStdString();
    // A colon within the host means an IPv6 literal, which needs brackets to keep its colons apart
    // from the one before the port.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    if (url.port(80) != 80) host += ":" + std::to_string(url.port());
    return host;
}

// A text from the server (or made of its bytes), fit for a message box.
QString ServerText(std::string_view text) {
    // Latin-1 maps each byte to one character, so bytes that are not valid UTF-8 cannot make the
    // conversion fail.
    return QString::fromLatin1(QByteArray::fromStdString(StatusLineText(text)));
}

// Other 3xx replies, such as 304, are not followed; getOnce reports them as errors like other
// statuses that are not 200.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

UpdateCheckTexts UpdateCheckTextsFor(int lang, const std::string& settingsIdentity) {
    const auto text = [lang](int n) {
        return gui::SlotText(lang, ShownMessage(Languages(), n, lang));
    };
    const auto withProdName = [&](int n) {
        // The product name is put in while the message is still bytes, and the result is then
        // decoded in one go.
        return gui::SlotText(lang,
                             ReplaceProdName(ShownMessage(Languages(), n, lang), settingsIdentity));
    };
    UpdateCheckTexts texts;
    texts.Offer = withProdName(UpdateOfferMessage);
    texts.NoOffer = withProdName(NoUpdateMessage);
    texts.NoServer = text(NoUpdateServerMessage);
    texts.Checking = text(CheckingForUpdateMessage);
    texts.FailureCaption = text(UpdateFailedCaptionMessage);
    return texts;
}

std::string ReadUpdateServerSetting() { return ReadTextSetting(Setting::UpdateServer); }

void OpenUrlInBrowser(const QUrl& url) {
    // xdg-open is the fallback when Qt reports that it could not open the address. It runs
    // detached, and whether it starts is not checked.
    if (!QDesktopServices::openUrl(url))
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

QUrl UpdateServerUrl(const UpdateServerAddress& server, const std::string& path) {
    std::string address = "http://";
    // A host with a colon is an IPv6 literal and gets brackets, without which its last group could
    // be read as a port.
    address += server.Host.find(':') != std::string::npos ? "[" + server.Host + "]" : server.Host;
    if (server.Port != 80) address += ":" + std::to_string(server.Port);
    address += path;
    // Strict parsing turns a malformed address into an invalid QUrl instead of a repaired one;
    // exchangeOnce then reports its error text and opens no connection.
    return QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
}

UpdateCheck::UpdateCheck(QWidget* window, QStatusBar* statusLine, QObject* parent)
    : QObject(parent), m_window(window), m_statusLine(statusLine), m_openUrl(OpenUrlInBrowser) {}

UpdateCheck::~UpdateCheck() = default;

// `transfer` limits the silence between two steps of an exchange, `attempt` the whole of one
// getOnce call with its redirects. Values set during an exchange do not alter its timers that are
// already running.
void UpdateCheck::setTimeouts(std::chrono::milliseconds transfer,
                              std::chrono::milliseconds attempt) {
    m_transferTimeout = transfer;
    m_attemptTimeout = attempt;
}

void UpdateCheck::setUrlOpener(std::function<void(const QUrl&)> opener) {
    m_openUrl = std::move(opener);
}

// Runs the whole check and returns when it is over, though the window keeps repainting because
// exchangeOnce spins a nested event loop. The stages are: parse the server setting, fetch the
// version reply, report a failure or show the reply, and open the download page if the user
// accepts an offer.
void UpdateCheck::CheckForUpdate(const UpdateCheckRequest& request, const UpdateCheckTexts& texts) {
    // The nested event loop can deliver a call to this method while a check is still running; such
    // a call is dropped.
    if (m_running) return;
    RunningScope running(m_running);
    const auto showStatus = [this](const QString& text) {
        if (m_statusLine) m_statusLine->showMessage(text);
    };
    // Taken before the "checking" text replaces it, so that a failure can put it back.
    const QString previousStatus = m_statusLine ? m_statusLine->currentMessage() : QString();
    const std::optional<UpdateServerAddress> server = ParseUpdateServer(request.UpdateServer);
    if (!server) {
        showStatus(texts.NoServer);
        return;
    }
    showStatus(texts.Checking);
    m_userAgent = "Kalmview/" + request.ProgramVersion;
    const HttpResult result =
        HttpGet(*server, VersionQueryPath(request.SettingsIdentity, request.ProgramVersion));
    // Has to come before the message boxes below: with the filter still installed their buttons
    // would get no clicks or keys.
    running.end();

    // The application is ending, so no box may open and hold it up.
    if (result.Abandoned) return;
    if (!result.Ok) {
        showStatus(previousStatus);
        gui::ShowMessageBox(m_window, "UpdateFailureBox", QMessageBox::Critical,
                            texts.FailureCaption, result.Error, QMessageBox::Ok);
        return;
    }
    const std::string reply = result.Body.toStdString();
    showStatus(gui::ProgramText(request.Lang, StatusLineText(reply)));
    // The reply text stays on the status line only beside an offer; otherwise the "no update"
    // message replaces it at once.
    if (!ReplyOffersDownload(reply)) {
        showStatus(texts.NoOffer);
        return;
    }
    if (gui::ShowMessageBox(m_window, "UpdateOfferBox", QMessageBox::Information, texts.Offer,
                            texts.Offer, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        OpenUrl(*server, DownloadPagePath(request.SettingsIdentity));
}

// Tries up to three times: direct, through the system's proxy, direct again. It stops at the first
// success or when the program ends. An HTTP error such as 404 also leads to the next try, and
// after three failures the last error is the one reported.
UpdateCheck::HttpResult UpdateCheck::HttpGet(const UpdateServerAddress& server,
                                             const std::string& path) {
    const QUrl url = UpdateServerUrl(server, path);
    HttpResult result;
    for (const bool systemProxy : {false, true, false}) {
        result = getOnce(server, url, systemProxy);
        if (result.Ok || result.Abandoned) break;
    }
    return result;
}

UpdateCheck::HttpResult UpdateCheck::getOnce(const UpdateServerAddress& server, const QUrl& url,
                                             bool systemProxy) {
    // Created once per attempt, so redirects share the time: with a limit of 30 s, a first
    // exchange of 20 s leaves 10 s for the next. Each attempt of HttpGet gets a new deadline.
    const QDeadlineTimer deadline(m_attemptTimeout);
    QUrl current = url;
    // The loop itself sets no limit on redirects; it hands the number already followed to
    // RedirectAllowed, 0 at the first. The shared deadline also ends a long chain.
    for (int redirects = 0;; ++redirects) {
        const Exchange exchange = exchangeOnce(current, systemProxy, deadline);
        HttpResult result;
        result.Abandoned = exchange.Abandoned;
        // An abandoned exchange carries an error text too, so it leaves here with Abandoned set
        // and Ok false.
        if (!exchange.Error.isEmpty()) {
            result.Error = exchange.Error;
            return result;
        }
        // A redirect without a usable Location falls through to the status check and is reported
        // as, for example, "HTTP 302 Found".
        if (IsRedirect(exchange.Status) && exchange.Location.isValid()) {
            // A relative Location counts from the address just asked, not from the first one. The
            // permission below is still judged against the configured server, and port() is -1
            // when the target names none.
            const QUrl target = current.resolved(exchange.Location);
            if (!RedirectAllowed(server, target.scheme().toStdString(), target.host().toStdString(),
                                 target.port(), redirects)) {
                result.Error = QStringLiteral("Redirect to %1 refused")
                                   .arg(ServerText(target.toEncoded().toStdString()));
                return result;
            }
            current = target;
            continue;
        }
        if (exchange.Status != 200) {
            result.Error = QStringLiteral("HTTP %1 %2").arg(exchange.Status).arg(exchange.Reason);
            // An empty reason phrase would leave a blank at the end, as in "HTTP 404 ".
            result.Error = result.Error.trimmed();
            return result;
        }
        result.Ok = true;
        result.Body = exchange.Body;
        return result;
    }
}

// Makes a blocking call out of Qt's signals: the handlers feed the reader, and finish() ends the
// local event loop with a result. They capture local variables by reference, so they must not run
// after this method returns.
UpdateCheck::Exchange UpdateCheck::exchangeOnce(const QUrl& url, bool systemProxy,
                                                const QDeadlineTimer& deadline) {
    Exchange exchange;
    if (!url.isValid()) {
        exchange.Error = url.errorString();
        return exchange;
    }
    const Route route = systemProxy ? SystemProxyRoute(url) : DirectRoute(url);
    const std::string request =
        HttpGetRequest(RequestTarget(url, route.AbsoluteTarget), HostHeader(url),
                       m_userAgent.empty() ? "Kalmview" : m_userAgent, route.ExtraHeaders);

    HttpReplyReader reader;
    QEventLoop loop;
    bool finished = false;
    QString failure;
    // The first outcome wins and later calls do nothing, which matters because a timeout, an error
    // and a disconnect can follow one another. An empty text means the reply is complete.
    const auto finish = [&](const QString& error) {
        if (finished) return;
        finished = true;
        failure = error;
        loop.quit();
    };
    QTimer idle;  // restarts with every step of the exchange
    idle.setSingleShot(true);
    connect(&idle, &QTimer::timeout, &loop, [&] { finish(QString::fromLatin1(TimedOutText)); });
    QTimer whole;  // bounds the whole attempt, however the server drips its bytes
    whole.setSingleShot(true);
    connect(&whole, &QTimer::timeout, &loop, [&] { finish(QString::fromLatin1(TimedOutText)); });

    QTcpSocket socket;
    // Set even for a direct route, where NoProxy keeps an application-wide proxy from being used.
    socket.setProxy(route.SocketProxy);
    socket.setReadBufferSize(SocketBufferSize);
    const auto readReply = [&] {
        char buffer[4096];
        // Checks `finished` on each turn, so bytes after a complete or failed reply are left
        // unread. A full socket buffer of 16384 bytes takes four reads of 4096.
        while (!finished && socket.bytesAvailable() > 0) {
            const qint64 got = socket.read(buffer, sizeof buffer);
            if (got <= 0) break;
            const auto step = reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
            if (step == HttpReplyReader::Step::Done) finish({});
            if (step == HttpReplyReader::Step::Failed)
                finish(QString::fromLatin1(QByteArray::fromStdString(reader.Error())));
        }
    };
    const auto closed = [&] {
        // The last bytes may still be in the socket buffer. They must reach the reader before
        // Close(), or a reply that ends with the connection would be cut short.
        readReply();
        if (finished) return;
        // Only the reader can tell whether a closed connection ends the reply properly or breaks
        // it off, so its step decides between success and its error text.
        reader.Close();
        finish(reader.step() == HttpReplyReader::Step::Done
                   ? QString()
                   : QString::fromLatin1(QByteArray::fromStdString(reader.Error())));
    };
    const auto restartIdle = [&] { idle.start(m_transferTimeout); };
    connect(&socket, &QTcpSocket::connected, &loop, [&] {
        restartIdle();
        socket.write(request.data(), static_cast<qint64>(request.size()));
    });
    // Progress in sending counts as activity too and restarts the idle timer.
    connect(&socket, &QTcpSocket::bytesWritten, &loop, restartIdle);
    connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        restartIdle();
        readReply();
    });
    connect(&socket, &QTcpSocket::disconnected, &loop, closed);
    connect(&socket, &QAbstractSocket::errorOccurred, &loop,
            [&](QAbstractSocket::SocketError error) {
                // A close by the server is a normal end for a reply without a length, so it is
                // handled like `disconnected`. Both signals may arrive; the second finds
                // `finished` set.
                if (error == QAbstractSocket::RemoteHostClosedError) {
                    closed();
                } else {
                    finish(socket.errorString());
                }
            });
    // Started before connecting, so that a server that never answers the connection attempt also
    // runs into the timeout.
    restartIdle();
    // A deadline already past gives 0, and the timer fires as soon as the loop runs.
    whole.start(std::max<qint64>(0, deadline.remainingTime()));
    socket.connectToHost(route.Host, route.Port);
    // The connection may fail at once, before the loop would run.
    if (!finished) loop.exec();
    idle.stop();
    whole.stop();
    // Cuts the handlers off before abort(), whose own `disconnected` signal could otherwise run
    // closed(), set `finished` and hide that the exchange was abandoned.
    socket.disconnect();
    socket.abort();

    if (!finished) {
        // Only the end of the application stops the loop before the reply is in.
        exchange.Abandoned = true;
        exchange.Error = QStringLiteral("The program is ending");
        return exchange;
    }
    if (!failure.isEmpty()) {
        exchange.Error = failure;
        return exchange;
    }
    exchange.Status = reader.Status();
    exchange.Reason = QString::fromLatin1(QByteArray::fromStdString(reader.Reason()));
    // Without the header Location stays a default QUrl, which is invalid; getOnce relies on that.
    if (!reader.Location().empty())
        exchange.Location = QUrl::fromEncoded(QByteArray::fromStdString(reader.Location()));
    exchange.Body = QByteArray::fromStdString(reader.Body());
    return exchange;
}

void UpdateCheck::OpenUrl(const UpdateServerAddress& server, const std::string& path) {
    // The address is built from the configured server and the given path, not from the reply's
    // contents. An empty opener makes this do nothing.
    if (m_openUrl) m_openUrl(UpdateServerUrl(server, path));
}

}  // namespace kalm
