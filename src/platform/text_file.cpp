// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/file_descriptor.h"

namespace kalm {

using file_io::FileHandle;
using file_io::WriteAll;

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void CreateEmptyFileIfMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return;
    // Without O_EXCL a dangling link gets its target created, as a read through it expects.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw IoErrorFromErrno(errno, path);
    FileHandle file(fd);
    if (const int err = file.Close()) throw IoErrorFromErrno(err, path);
}

void AppendLine(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw IoErrorFromErrno(errno, path);
    FileHandle file(fd);
    std::string record;
    record.reserve(line.size() + 2);
    record.append(line);
    record.append("\r\n");
    const off_t oldSize = ::lseek(file.get(), 0, SEEK_END);
    if (const int err = WriteAll(file.get(), record.data(), record.size())) {
        // A half-written line would read as a record of its own; cut it off again.
        if (oldSize >= 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(file.get(), oldSize);
        }
        throw IoErrorFromErrno(err, path);
    }
    if (const int err = file.Close()) throw IoErrorFromErrno(err, path);
}

}  // namespace kalm
