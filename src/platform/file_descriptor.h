// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few descriptor-level steps that reading and writing files share: a descriptor closed on
// every way out, reads and writes that go on after EINTR and short transfers.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/errors.h"

namespace kalm::file_io {

// Closes the descriptor on every path out of a call; close errors that matter are checked by
// the callers that write, through Close().
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now and reports the errno of a failed close (0 when it worked).
    int Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

inline int OpenForReading(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw IoErrorFromErrno(errno, path);
    return fd;
}

// Reads up to `size` bytes; 0 at the end of the file.
inline size_t ReadSome(int fd, char* buffer, size_t size, const std::string& path) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) throw IoErrorFromErrno(errno, path);
    }
}

// Returns 0 when all bytes went out, otherwise the errno of the failed write.
inline int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (put == 0) return EIO;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return 0;
}

// Large reads and writes keep a 400,000-record file to a few dozen system calls.
inline constexpr size_t IoChunkSize = 1 << 20;

}  // namespace kalm::file_io
