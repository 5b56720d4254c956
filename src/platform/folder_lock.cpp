// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/errors.h"

namespace kalm {

namespace {

// How often a waiter tries again: often enough that no one notices, seldom enough that the
// wait costs nothing.
constexpr std::chrono::milliseconds RetryPeriod{50};

int OpenLockFile(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    // A folder the user may only read still has its lock file to share.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    return fd;
}

}  // namespace

FolderLock::FolderLock(const std::string& lockPath) : m_path(lockPath) {
    m_fd = OpenLockFile(lockPath);
    if (m_fd < 0) throw IoErrorFromErrno(errno, lockPath);
}

FolderLock::~FolderLock() {
    Release();
    ::close(m_fd);
}

void FolderLock::Release() {
    if (!m_held) return;
    ::flock(m_fd, LOCK_UN);
    m_held = false;
}

bool FolderLock::Take(Mode mode, FolderLockWaiter* waiter, std::chrono::milliseconds limit) {
    // Letting go first, as flock would when converting: two holders that both want the lock
    // alone then cannot wait for each other.
    Release();
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        if (::flock(m_fd, operation) == 0) {
            m_held = true;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw IoErrorFromErrno(errno, m_path);
        if (waiter != nullptr && !told) {
            waiter->Waiting();
            told = true;
        }
        if (waiter != nullptr && !waiter->KeepWaiting()) return false;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        if (waited >= limit) return false;
        std::this_thread::sleep_for(RetryPeriod);
    }
}

}  // namespace kalm
