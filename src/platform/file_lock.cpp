// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace kalm {

FileLock::FileLock(const std::string& lockPath) : m_path(lockPath) {
    for (;;) {
        do {
            // Never through a link: one planted there would make us create or lock its target.
            m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            const int err = errno;
            struct stat found {};
            if (::lstat(lockPath.c_str(), &found) == 0) {
                if (S_ISDIR(found.st_mode)) throw FileFaultError("Is a folder", lockPath);
                if (S_ISLNK(found.st_mode)) throw FileFaultError("Is a symbolic link", lockPath);
            }
            throw IoErrorFromErrno(err, lockPath);
        }
        // flock, not fcntl: its lock belongs to this open file, so closing another
        // descriptor of the same file in this process does not drop it.
        int locked;
        do {
            locked = ::flock(m_fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int err = errno;
            ::close(m_fd);
            throw IoErrorFromErrno(err, lockPath);
        }
        // The holder before us removes the file before it lets go; a lock on a removed file
        // guards nothing, so we start again on the file the name now gives.
        struct stat held {};
        struct stat named {};
        if (::fstat(m_fd, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            return;
        }
        ::close(m_fd);
    }
}

FileLock::~FileLock() {
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

}  // namespace kalm
