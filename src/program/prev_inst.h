// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-instance guard: at most `maximum` instances run per start path. A later start
// from the same path asks the running instance to come forward and ends at once.
//
// The block of the instances of one path is a file of 8 bytes (Handle, Count) in the user's
// runtime folder, beside a lock file that the first instance holds for its whole life; the
// kernel drops that lock when the process ends however it ends, so a killed instance never
// turns later starts away. The first instance also listens on a local socket named after the
// block, on which a turned-away start sends its request to come forward.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/prev_inst_block.h"

class QLocalServer;
class QWidget;

namespace kalm {

// The activation tokens the desktop gave this process (empty when none).
struct ActivationTokens {
    QByteArray XdgActivationToken;  // XDG_ACTIVATION_TOKEN (Wayland)
    QByteArray DesktopStartupId;    // DESKTOP_STARTUP_ID (X11 start-up notification)
};

// Reads the tokens from the environment. Call first thing in main(): the application object
// clears DESKTOP_STARTUP_ID.
ActivationTokens ReadActivationTokens();

// The files of the guard of one start path.
struct PrevInstFiles {
    QString Folder;  // the user's runtime folder, or a private folder in the temporary folder
    QString Lock;    // held by the first instance for its whole life
    QString Block;   // the 8-byte block
    QString Socket;  // where the first instance listens for requests to come forward
};

// Where the guard of `startPath` keeps its files (named by GuardObjectName of MappingName).
PrevInstFiles PrevInstFilesFor(const QString& startPath);

// The block stored in `blockFile`; nothing when it is missing or shorter than 8 bytes.
std::optional<PrevInstBlock> ReadPrevInstBlock(const QString& blockFile);

// Admits or turns away this process, before the application object exists. Returns true
// when this process must end at once with exit code 0: another instance from `startPath`
// runs and `maximum` is reached; that instance has then been asked to come forward, with
// `tokens`, and to show `word` (UTF-8, of --show) when one is given. Creation of the block and
// the check are atomic across processes.
bool PrevInstCheck(const QString& startPath, int32_t maximum, const ActivationTokens& tokens,
                   const std::string& word = {});

// Takes this process off the block's Count (when it was counted), stops listening and
// releases the lock. Runs at every end of the program; calls after the first do nothing.
void PrevInstRelease();

// How the last request of a turned-away start went.
enum class RaiseOutcome {
    NotSent,   // this process was not turned away
    Answered,  // the running instance came forward and said so
    NoAnswer,  // it could not be reached, or did not answer in time
};
RaiseOutcome PrevInstLastRaiseOutcome();

// Restores `window` if it is minimised (keeping it maximised if it was), shows, raises and
// activates it.
void BringWindowForward(QWidget* window);

// Listens, in the first instance, for requests of later starts to come forward. On each
// request it sets XDG_ACTIVATION_TOKEN and DESKTOP_STARTUP_ID to the tokens the later start
// passed, brings the window set with setWindow forward, emits raiseRequested (and
// showRequested when a word came with it) and answers. Only this user's processes get in: the
// socket lies in a folder of the user's own, is the user's alone, and a peer of another user
// is dropped unheard.
class PrevInstListener : public QObject {
    Q_OBJECT

public:
    explicit PrevInstListener(const QString& socketPath, QObject* parent = nullptr);
    ~PrevInstListener() override;

    bool isListening() const;
    QString errorString() const;

    // The window brought forward on a request (the main window); none until it exists. A word
    // that came while there was none is emitted now, so connect showRequested first.
    void setWindow(QWidget* window);

signals:
    // After the window (if any) came forward; `activationToken` is the token passed (the
    // Wayland one when given, else the X11 start-up id, else empty).
    void raiseRequested(const QByteArray& activationToken);
    // After raiseRequested, with the word of a --show start: bytes as received, unchecked.
    void showRequested(const QByteArray& word);

private:
    void acceptConnections();
    void handleRequest(const RaiseRequest& request);

    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_window;
    QByteArray m_pendingWord;  // the last word that came before there was a window
    QString m_error;
};

// Starts the listener of the admitted first instance. Call once the application object
// exists; later calls return the same listener. Nothing when this process is not the first
// instance (or the guard could not work). PrevInstRelease stops and deletes it.
PrevInstListener* PrevInstListen();

}  // namespace kalm
