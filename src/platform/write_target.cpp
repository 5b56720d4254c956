// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/write_target.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/atomic_replace.h"
#include "platform/file_descriptor.h"
#include "platform/file_name.h"

namespace kalm {

using file_io::FileHandle;
using file_io::WriteAll;

namespace {

using Producer = std::function<void(const std::function<void(std::string_view)>& write)>;

std::optional<mode_t> ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mode;
}

// Opens a FIFO or character device for writing, waiting for a FIFO's reader as a shell's
// redirection does; gives -1 (and the errno) when it cannot be opened, or when what opened is
// no longer a file of that kind (it was swapped meanwhile), with errno 0.
int OpenInPlace(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || WriteWayFor(st.st_mode) != WriteWay::InPlace) {
        ::close(fd);
        errno = 0;
        return -1;
    }
    return fd;
}

// Holds SIGPIPE back from this thread while it lives: a reader of a FIFO that goes away
// makes the write fail with EPIPE instead of ending the program. A SIGPIPE that came
// meanwhile is taken away before the mask is put back.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
    ~PipeSignalHeld() {
        if (sigismember(&m_before, SIGPIPE) == 1) return;
        const timespec none{};
        while (::sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
        }
        ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }

private:
    sigset_t m_pipe;
    sigset_t m_before;
};

void WriteInPlace(const std::string& path, int fd, const Producer& produce) {
    FileHandle file(fd);
    const PipeSignalHeld held;
    produce([&](std::string_view piece) {
        if (const int err = WriteAll(file.get(), piece.data(), piece.size()))
            throw IoErrorFromErrno(err, path);
    });
    if (const int err = file.Close()) throw IoErrorFromErrno(err, path);
}

// Whether a replace of `path` would fail at its temporary: the folder it goes to exists but
// takes no new file, while the file itself (when there) may be written.
bool FolderTakesNoTemporary(const std::string& path, std::string& folder) {
    const std::string target = FollowLinks(path);
    folder = FolderOf(target);
    if (::faccessat(AT_FDCWD, target.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

}  // namespace

WriteWay WriteWayFor(std::optional<mode_t> mode) {
    if (!mode || S_ISREG(*mode)) return WriteWay::Replace;
    if (S_ISFIFO(*mode) || S_ISCHR(*mode)) return WriteWay::InPlace;
    if (S_ISDIR(*mode)) return WriteWay::RefuseFolder;
    return WriteWay::RefuseSpecial;
}

InOutError RefusedTargetError(WriteWay way, const std::string& path) {
    return InOutError(way == WriteWay::RefuseFolder ? "Is a folder" : "Is not a regular file",
                      path);
}

void WriteFileStreamed(const std::string& path, const Producer& produce) {
    // A node swapped for another kind between the look and the open is looked at again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const WriteWay way = WriteWayFor(ModeOf(path));
        switch (way) {
            case WriteWay::Replace: {
                std::string folder;
                if (FolderTakesNoTemporary(path, folder)) throw NoTemporaryError(folder, path);
                ReplaceFileStreamed(path, produce);
                return;
            }
            case WriteWay::InPlace: {
                const int fd = OpenInPlace(path);
                if (fd >= 0) return WriteInPlace(path, fd, produce);
                if (errno != 0) throw IoErrorFromErrno(errno, path);
                continue;
            }
            case WriteWay::RefuseFolder:
            case WriteWay::RefuseSpecial:
                throw RefusedTargetError(way, path);
        }
    }
    throw IoErrorFromErrno(EAGAIN, path);
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    WriteFileStreamed(
        path, [bytes](const std::function<void(std::string_view)>& write) { write(bytes); });
}

}  // namespace kalm
