// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/prev_inst.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "program/program.h"

namespace kalm {

// The instance guard's state; the program's root holds it.
struct GuardState {
    PrevInstFiles Files;
    std::string MappingName;
    int BlockFd = -1;
    std::unique_ptr<QLockFile> Lock;  // held only by the first instance
    bool Counted = false;             // this process is counted in the block
    std::unique_ptr<PrevInstListener> Listener;
    RaiseOutcome LastOutcome = RaiseOutcome::NotSent;
    bool ReleaseRegistered = false;
};

namespace {

// A turned-away start waits this long for the running instance, which may still be starting.
constexpr int RequestWaitMs = 3000;
// Others hold the block's own lock only for a few reads and writes.
constexpr int BlockLockWaitMs = 3000;
constexpr int ConnectRetryMs = 50;
// A connection that sends no complete request in this time is dropped.
constexpr int RequestReadMs = 3000;

// The names of the guard's folder in the temporary folder tried before the cache folder.
constexpr int MaxPrivateFolders = 1000;

constexpr char LockSuffix[] = ".lock";
constexpr char BlockSuffix[] = ".block";
constexpr char SocketSuffix[] = ".socket";

GuardState& State() { return TheProgram().Guard.Get(); }

// Makes `folder` (mode 0700) unless it exists; whether it is then the user's own private
// folder. On false, errno is EEXIST when the name is taken by something not ours.
bool OwnPrivateFolder(const QString& folder) {
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0) return false;
    if (IsOwnPrivateFolder(info.st_mode, info.st_uid, getuid())) return true;
    errno = EEXIST;
    return false;
}

// A folder only this user can enter: the runtime folder, else one of ours in the temporary
// folder (never a shared one, where another user's files could take our names).
QString GuardFolder() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty()) return runtime;
    }
    // A name another user took first is passed by for the next, so that nobody can turn the
    // guard off by making our folder beforehand.
    // Qt gives an empty path for a temporary folder that does not exist: never the root.
    const QString temporary = QDir::tempPath();
    for (int attempt = 0; !temporary.isEmpty() && attempt < MaxPrivateFolders; ++attempt) {
        const QString folder = temporary + QLatin1Char('/') +
                               QString::fromStdString(PrivateFolderName(getuid(), attempt));
        if (OwnPrivateFolder(folder)) return folder;
        if (errno != EEXIST) break;
    }
    // A temporary folder that gives none (not writable, or every name taken by others): the
    // user's own cache folder, which nobody else can fill. Every start walks the same way, so a
    // second instance still finds the first.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache)) return QString();
    const QString folder =
        cache + QLatin1Char('/') + QString::fromStdString(PrivateFolderName(getuid(), 0));
    return OwnPrivateFolder(folder) ? folder : QString();
}

bool LockBlock(int fd) {
    const QDeadlineTimer deadline(BlockLockWaitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}

void UnlockBlock(int fd) { ::flock(fd, LOCK_UN); }

std::optional<PrevInstBlock> ReadBlockFd(int fd) {
    char bytes[PrevInstBlockSize];
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
    if (got < 0) return std::nullopt;
    return DecodePrevInstBlock(std::string_view(bytes, static_cast<std::size_t>(got)));
}

bool WriteBlockFd(int fd, const PrevInstBlock& block) {
    const auto bytes = EncodePrevInstBlock(block);
    return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

RaiseOutcome AskRunningInstance(const QString& socketPath, const ActivationTokens& tokens,
                                const std::string& word) {
    const QDeadlineTimer deadline(RequestWaitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) break;
        socket.abort();
        if (deadline.remainingTime() <= ConnectRetryMs) return RaiseOutcome::NoAnswer;
        QThread::msleep(ConnectRetryMs);
    }
    const std::string request = EncodeRaiseRequest(
        {tokens.XdgActivationToken.toStdString(), tokens.DesktopStartupId.toStdString(), word});
    socket.write(request.data(), static_cast<qint64>(request.size()));
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
    while (socket.bytesAvailable() < 1 && !deadline.hasExpired())
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    return socket.bytesAvailable() >= 1 ? RaiseOutcome::Answered : RaiseOutcome::NoAnswer;
}

void ReleaseAtExit() { PrevInstRelease(); }

// Whether the process at the other end of `socket` runs as this user, as the kernel says.
bool IsSameUser(const QLocalSocket* socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                        &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace

ActivationTokens ReadActivationTokens() {
    return {qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
}

PrevInstFiles PrevInstFilesFor(const QString& startPath) {
    PrevInstFiles files;
    files.Folder = GuardFolder();
    // The socket's whole path must fit the platform's address (sun_path, ending with a zero
    // byte); every file name must stay under 255 bytes with the lock's own suffixes.
    const auto folderBytes = static_cast<std::ptrdiff_t>(QFile::encodeName(files.Folder).size());
    const std::ptrdiff_t socketRoom = static_cast<std::ptrdiff_t>(sizeof(sockaddr_un::sun_path)) -
                                      1 - folderBytes - 1 -
                                      static_cast<std::ptrdiff_t>(sizeof SocketSuffix - 1);
    const std::ptrdiff_t nameRoom = 255 - static_cast<std::ptrdiff_t>(sizeof ".lock.rmlock" - 1);
    const auto maxLength =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, std::min(socketRoom, nameRoom)));
    const QString name = QFile::decodeName(QByteArray::fromStdString(
        GuardObjectName(MappingName(QFile::encodeName(startPath).toStdString()), maxLength)));
    const QString base = files.Folder + QLatin1Char('/') + name;
    files.Lock = base + QLatin1String(LockSuffix);
    files.Block = base + QLatin1String(BlockSuffix);
    files.Socket = base + QLatin1String(SocketSuffix);
    return files;
}

std::optional<PrevInstBlock> ReadPrevInstBlock(const QString& blockFile) {
    QFile file(blockFile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return DecodePrevInstBlock(file.read(PrevInstBlockSize).toStdString());
}

bool PrevInstCheck(const QString& startPath, int32_t maximum, const ActivationTokens& tokens,
                   const std::string& word) {
    GuardState& state = State();
    PrevInstRelease();
    state.LastOutcome = RaiseOutcome::NotSent;
    state.MappingName = MappingName(QFile::encodeName(startPath).toStdString());
    state.Files = PrevInstFilesFor(startPath);
    if (!state.ReleaseRegistered) {
        std::atexit(ReleaseAtExit);
        state.ReleaseRegistered = true;
    }
    // Without a folder of its own the guard cannot work; the program then runs unguarded
    // rather than never starting.
    if (state.Files.Folder.isEmpty()) {
        qWarning("Kalmview: no private folder for the single-instance guard; running unguarded");
        return false;
    }
    state.BlockFd = ::open(QFile::encodeName(state.Files.Block).constData(),
                           O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (state.BlockFd < 0) {
        qWarning("Kalmview: cannot open %s (%s); running unguarded", qPrintable(state.Files.Block),
                 strerror(errno));
        return false;
    }
    // The block's own lock makes taking the instance lock and writing the block one step,
    // so a start that finds the instance lock taken also finds the block of its holder.
    if (!LockBlock(state.BlockFd)) {
        ::close(state.BlockFd);
        state.BlockFd = -1;
        state.LastOutcome = RaiseOutcome::NoAnswer;
        return true;
    }
    auto lock = std::make_unique<QLockFile>(state.Files.Lock);
    // A lock whose holder has ended is stale at once; a live holder's lock never is.
    lock->setStaleLockTime(0);
    bool lockAcquired = lock->tryLock(0);
    // Qt takes a lock for stale only when it was written on this host in this boot; one left
    // by an earlier boot would otherwise hold forever. Its file goes only when no live process
    // holds it (the holder keeps a kernel lock on it), and under the block's lock no other
    // start is in between.
    if (!lockAcquired && lock->error() == QLockFile::LockFailedError && lock->removeStaleLockFile())
        lockAcquired = lock->tryLock(0);
    if (!lockAcquired && lock->error() != QLockFile::LockFailedError) {
        UnlockBlock(state.BlockFd);
        qWarning("Kalmview: cannot create %s; running unguarded", qPrintable(state.Files.Lock));
        return false;
    }
    const std::optional<PrevInstBlock> block =
        lockAcquired ? std::nullopt : ReadBlockFd(state.BlockFd);
    const auto pid = static_cast<int32_t>(::getpid());
    bool mustEnd = false;
    switch (DecideAdmission(lockAcquired, block, maximum)) {
        case Admission::FirstInstance:
            state.Lock = std::move(lock);
            state.Counted = WriteBlockFd(state.BlockFd, {pid, 1});
            break;
        case Admission::FurtherInstance:
            state.Counted = WriteBlockFd(state.BlockFd, {pid, block->Count + 1});
            break;
        case Admission::TurnedAway:
            mustEnd = true;
            break;
    }
    UnlockBlock(state.BlockFd);
    if (mustEnd) state.LastOutcome = AskRunningInstance(state.Files.Socket, tokens, word);
    return mustEnd;
}

void PrevInstRelease() {
    GuardState& state = State();
    // Stop listening while the lock is still ours: a later first instance listens on the same
    // socket name, and closing ours after that would remove its socket.
    state.Listener.reset();
    if (state.BlockFd >= 0) {
        const bool locked = LockBlock(state.BlockFd);
        if (state.Counted) {
            if (std::optional<PrevInstBlock> block = ReadBlockFd(state.BlockFd)) {
                block->Count -= 1;
                WriteBlockFd(state.BlockFd, *block);
            }
        }
        // Still under the block's lock, so no start sees the lock taken and Count too low.
        if (state.Lock) state.Lock->unlock();
        if (locked) UnlockBlock(state.BlockFd);
        ::close(state.BlockFd);
    }
    const bool releaseRegistered = state.ReleaseRegistered;
    const RaiseOutcome outcome = state.LastOutcome;
    state = GuardState{};
    state.ReleaseRegistered = releaseRegistered;
    state.LastOutcome = outcome;
}

RaiseOutcome PrevInstLastRaiseOutcome() { return State().LastOutcome; }

void BringWindowForward(QWidget* window) {
    if (!window) return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

PrevInstListener::PrevInstListener(const QString& socketPath, QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    // A holder that was killed leaves its socket file behind; only the lock's holder gets
    // here, so the name is ours to take.
    QLocalServer::removeServer(socketPath);
    // The folder already keeps others out; the socket's own mode says so as well.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath)) {
        m_error = m_server->errorString();
        qWarning("Kalmview: cannot listen on %s: %s", qPrintable(socketPath), qPrintable(m_error));
    }
    connect(m_server, &QLocalServer::newConnection, this, &PrevInstListener::acceptConnections);
}

PrevInstListener::~PrevInstListener() { m_server->close(); }

bool PrevInstListener::isListening() const { return m_server->isListening(); }

QString PrevInstListener::errorString() const { return m_error; }

void PrevInstListener::setWindow(QWidget* window) {
    m_window = window;
    if (m_window && !m_pendingWord.isEmpty()) emit showRequested(std::exchange(m_pendingWord, {}));
}

void PrevInstListener::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!IsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto received = std::make_shared<std::string>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(RequestReadMs, socket, [socket] { socket->abort(); });
        const auto readRequest = [this, socket, received] {
            const QByteArray bytes = socket->readAll();
            received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            const ParsedRaiseRequest parsed = ParseRaiseRequest(*received);
            if (parsed.Status == RaiseRequestStatus::Incomplete) return;
            if (parsed.Status == RaiseRequestStatus::Complete) {
                handleRequest(parsed.Request);
                socket->write("1", 1);
                socket->flush();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0) readRequest();
    }
}

void PrevInstListener::handleRequest(const RaiseRequest& request) {
    // A token is good for one activation only, so one left from earlier must not be used.
    const auto setOrClear = [](const char* name, const std::string& value) {
        if (value.empty())
            qunsetenv(name);
        else
            qputenv(name, QByteArray::fromStdString(value));
    };
    setOrClear("XDG_ACTIVATION_TOKEN", request.XdgActivationToken);
    setOrClear("DESKTOP_STARTUP_ID", request.DesktopStartupId);
    BringWindowForward(m_window);
    const std::string& token =
        !request.XdgActivationToken.empty() ? request.XdgActivationToken : request.DesktopStartupId;
    emit raiseRequested(QByteArray::fromStdString(token));
    if (request.Word.empty()) return;
    const QByteArray word = QByteArray::fromStdString(request.Word);
    if (m_window)
        emit showRequested(word);
    else
        m_pendingWord = word;  // the start-up is still building the window
}

PrevInstListener* PrevInstListen() {
    GuardState& state = State();
    if (!state.Lock) return nullptr;
    if (!state.Listener) state.Listener = std::make_unique<PrevInstListener>(state.Files.Socket);
    return state.Listener.get();
}

}  // namespace kalm
