// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update check: one HTTP GET asks the update server whether a newer version exists;
// when its reply offers one, the user may open the download page in the desktop's browser.
// The command blocks until the reply is in or every attempt has failed; meanwhile the
// window takes no commands.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <string>

#include "languages/messages.h"
#include "search/update_reply.h"

class QDeadlineTimer;
class QStatusBar;
class QWidget;

namespace kalm {

// Messages that the update check adds to the configuration files.
inline constexpr int UpdateOfferMessage = MsgUpdateOffer;
inline constexpr int NoUpdateMessage = MsgNoUpdate;
inline constexpr int CheckForUpdateMenuMessage = MsgCheckForUpdate;
inline constexpr int NoUpdateServerMessage = MsgNoUpdateServer;
inline constexpr int CheckingForUpdateMessage = MsgCheckingForUpdate;
inline constexpr int UpdateFailedCaptionMessage = MsgUpdateFailedCaption;

// The texts the command shows, in the user-interface language, "<ProdName>" replaced.
struct UpdateCheckTexts {
    QString Offer;           // text and caption of the offer box
    QString NoOffer;         // status line when the reply offers nothing
    QString NoServer;        // status line when no update server is set
    QString Checking;        // status line while the request runs
    QString FailureCaption;  // caption of the box with the error of the last attempt
};

// The texts of the text tables in language slot `lang`, decoded with that slot's code page.
UpdateCheckTexts UpdateCheckTextsFor(int lang, const std::string& settingsIdentity);

// The value of key UpdateServer in section SettingsIdentity of the settings file.
std::string ReadUpdateServerSetting();

struct UpdateCheckRequest {
    std::string SettingsIdentity;
    std::string ProgramVersion;
    std::string UpdateServer;  // the setting's value: "host" or "host:port"
    int Lang = 1;              // a reply that is no UTF-8 is read in this slot's code page
};

// Hands `url` to the desktop's browser and returns at once; where the platform offers no
// way to open it (a login without a desktop), to xdg-open.
void OpenUrlInBrowser(const QUrl& url);

// The plain HTTP address of `path` ("/..." with its query, already encoded) on `server`.
QUrl UpdateServerUrl(const UpdateServerAddress& server, const std::string& path);

class UpdateCheck : public QObject {
    Q_OBJECT

public:
    // `window` hosts the command and its message boxes; `statusLine` is its status line.
    UpdateCheck(QWidget* window, QStatusBar* statusLine, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Longest wait for the next bytes of a reply, and for a whole attempt.
    void setTimeouts(std::chrono::milliseconds transfer, std::chrono::milliseconds attempt);
    // Replaces OpenUrlInBrowser (tests record the address instead).
    void setUrlOpener(std::function<void(const QUrl&)> opener);
    bool isRunning() const { return m_running; }

    // The user command. A call while a check runs does nothing.
    void CheckForUpdate(const UpdateCheckRequest& request, const UpdateCheckTexts& texts);

    struct HttpResult {
        bool Ok = false;
        QByteArray Body;         // at most MaxReplySize bytes
        QString Error;           // the error of the last attempt when none succeeded
        bool Abandoned = false;  // the program began to end while the request ran
    };

    // Up to three attempts: direct, through the system's proxy settings, direct again. Only
    // an HTTP 200 reply counts.
    HttpResult HttpGet(const UpdateServerAddress& server, const std::string& path);

    // Opens `path` on `server` in the browser without waiting.
    void OpenUrl(const UpdateServerAddress& server, const std::string& path);

private:
    // One HTTP/1.0 request on a connection of its own and its reply, without following a
    // redirect.
    struct Exchange {
        int Status = 0;
        QString Reason;
        QUrl Location;  // of a redirect
        QByteArray Body;
        QString Error;  // when no reply came (or it was cut off)
        bool Abandoned = false;
    };

    HttpResult getOnce(const UpdateServerAddress& server, const QUrl& url, bool systemProxy);
    Exchange exchangeOnce(const QUrl& url, bool systemProxy, const QDeadlineTimer& deadline);

    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_statusLine;
    std::chrono::milliseconds m_transferTimeout{10000};
    std::chrono::milliseconds m_attemptTimeout{20000};
    std::function<void(const QUrl&)> m_openUrl;
    std::string m_userAgent;
    bool m_running = false;
};

}  // namespace kalm
