#include "search/update_check.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "app/identity.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/profile.h"

namespace kalm {

namespace {

class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

// While the request runs the window takes no commands: user input goes nowhere (it is
// dropped, not held back until the check is over). Closing the window still ends the
// program, and with it the check.
class CommandBlocker : public QObject {
protected:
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

class RunningScope {
public:
    explicit RunningScope(bool& running) : m_running(running) {
        m_running = true;
        qApp->installEventFilter(&m_blocker);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RunningScope() { end(); }
    void end() {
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

// Qt reports its own transfer time-out as a cancelled operation.
const char TimedOutText[] = "Connection timed out";

QString TooLongText() {
    return QStringLiteral("The reply is longer than %1 bytes").arg(MaxReplySize);
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

UpdateCheckTexts UpdateCheckTextsFor(int lang, const std::string& settingsIdentity) {
    const auto text = [lang](int n) { return gui::SlotText(lang, Message(n, lang)); };
    const auto withProdName = [&](int n) {
        return gui::SlotText(lang, ReplaceProdName(Message(n, lang), settingsIdentity));
    };
    UpdateCheckTexts texts;
    texts.Offer = withProdName(UpdateOfferMessage);
    texts.NoOffer = withProdName(NoUpdateMessage);
    texts.NoServer = text(NoUpdateServerMessage);
    texts.Checking = text(CheckingForUpdateMessage);
    texts.FailureCaption = text(UpdateFailedCaptionMessage);
    return texts;
}

std::string ReadUpdateServerSetting() {
    const AppState& a = App();
    return ReadProfileString(a.IniFileName, a.SettingsIdentity, "UpdateServer", "");
}

void OpenUrlInBrowser(const QUrl& url) {
    if (!QDesktopServices::openUrl(url))
        QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

QUrl UpdateServerUrl(const UpdateServerAddress& server, const std::string& path) {
    std::string address = "http://";
    address += server.Host.find(':') != std::string::npos ? "[" + server.Host + "]" : server.Host;
    if (server.Port != 80) address += ":" + std::to_string(server.Port);
    address += path;
    return QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
}

UpdateCheck::UpdateCheck(QWidget* window, QStatusBar* statusLine, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_statusLine(statusLine),
      m_network(new QNetworkAccessManager(this)),
      m_openUrl(OpenUrlInBrowser) {}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::setTimeouts(std::chrono::milliseconds transfer,
                              std::chrono::milliseconds attempt) {
    m_transferTimeout = transfer;
    m_attemptTimeout = attempt;
}

void UpdateCheck::setUrlOpener(std::function<void(const QUrl&)> opener) {
    m_openUrl = std::move(opener);
}

void UpdateCheck::CheckForUpdate(const UpdateCheckRequest& request, const UpdateCheckTexts& texts) {
    if (m_running) return;
    RunningScope running(m_running);
    const auto showStatus = [this](const QString& text) {
        if (m_statusLine) m_statusLine->showMessage(text);
    };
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
    running.end();

    if (result.Abandoned) return;
    if (!result.Ok) {
        showStatus(previousStatus);
        QMessageBox box(QMessageBox::Critical, texts.FailureCaption, result.Error, QMessageBox::Ok,
                        m_window);
        box.setObjectName(QStringLiteral("UpdateFailureBox"));
        box.exec();
        return;
    }
    const std::string reply = result.Body.toStdString();
    showStatus(gui::ProgramText(request.Lang, StatusLineText(reply)));
    if (!ReplyOffersDownload(reply)) {
        showStatus(texts.NoOffer);
        return;
    }
    QMessageBox offer(QMessageBox::Information, texts.Offer, texts.Offer,
                      QMessageBox::Ok | QMessageBox::Cancel, m_window);
    offer.setObjectName(QStringLiteral("UpdateOfferBox"));
    if (offer.exec() == QMessageBox::Ok)
        OpenUrl(*server, DownloadPagePath(request.SettingsIdentity));
}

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
    // Each attempt opens its own connections, the way its proxy setting asks.
    m_network->clearConnectionCache();
    if (systemProxy)
        m_network->setProxyFactory(new SystemProxyFactory);
    else
        m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    const QDeadlineTimer deadline(m_attemptTimeout);
    QUrl current = url;
    for (int redirects = 0;; ++redirects) {
        const Exchange exchange = exchangeOnce(current, deadline);
        HttpResult result;
        result.Abandoned = exchange.Abandoned;
        if (!exchange.Error.isEmpty()) {
            result.Error = exchange.Error;
            return result;
        }
        if (IsRedirect(exchange.Status) && exchange.Location.isValid()) {
            const QUrl target = current.resolved(exchange.Location);
            if (!RedirectAllowed(server, target.scheme().toStdString(), target.host().toStdString(),
                                 target.port(), redirects)) {
                result.Error = QStringLiteral("Redirect to %1 refused")
                                   .arg(target.toString(QUrl::FullyEncoded));
                return result;
            }
            current = target;
            continue;
        }
        if (exchange.Status != 200) {
            result.Error = QStringLiteral("HTTP %1 %2").arg(exchange.Status).arg(exchange.Reason);
            return result;
        }
        result.Ok = true;
        result.Body = exchange.Body;
        return result;
    }
}

UpdateCheck::Exchange UpdateCheck::exchangeOnce(const QUrl& url, const QDeadlineTimer& deadline) {
    Exchange exchange;
    if (!url.isValid()) {
        exchange.Error = url.errorString();
        return exchange;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(m_transferTimeout.count()));
    // Redirects are followed here, one request at a time, so each target can be checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray::fromStdString(m_userAgent));

    QNetworkReply* reply = m_network->get(request);
    // Without a bound the client's own thread takes in all the server sends before the
    // handler below has a chance to stop it: hundreds of megabytes from a hostile server.
    reply->setReadBufferSize(static_cast<qint64>(MaxReplySize) + 1);
    QString failure;  // set when this side ends the exchange
    const auto fail = [&](const QString& text) {
        if (failure.isEmpty()) failure = text;
        reply->abort();
    };
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        exchange.Body += reply->read(static_cast<qint64>(MaxReplySize) + 1 - exchange.Body.size());
        if (static_cast<std::size_t>(exchange.Body.size()) > MaxReplySize) fail(TooLongText());
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out restarts with every byte; this one bounds the whole attempt.
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    connect(&deadlineTimer, &QTimer::timeout, reply,
            [&] { fail(QString::fromLatin1(TimedOutText)); });
    deadlineTimer.start(std::max<qint64>(0, deadline.remainingTime()));
    if (!reply->isFinished()) loop.exec();
    deadlineTimer.stop();

    exchange.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    exchange.Reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    exchange.Location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!reply->isFinished()) {
        // Only the end of the application stops the loop before the reply is in.
        exchange.Abandoned = true;
        exchange.Error = QStringLiteral("The program is ending");
    } else if (!failure.isEmpty()) {
        exchange.Error = failure;
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        exchange.Error = QString::fromLatin1(TimedOutText);
    } else if (reply->error() != QNetworkReply::NoError &&
               !(IsRedirect(exchange.Status) && exchange.Location.isValid())) {
        exchange.Error = reply->errorString();
    } else {
        exchange.Body += reply->read(static_cast<qint64>(MaxReplySize) + 1 - exchange.Body.size());
        if (static_cast<std::size_t>(exchange.Body.size()) > MaxReplySize)
            exchange.Error = TooLongText();
    }
    reply->disconnect();
    reply->abort();
    reply->deleteLater();
    return exchange;
}

void UpdateCheck::OpenUrl(const UpdateServerAddress& server, const std::string& path) {
    if (m_openUrl) m_openUrl(UpdateServerUrl(server, path));
}

}  // namespace kalm
