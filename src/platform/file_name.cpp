// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace kalm {

// Splits paths at their last slash and resolves symbolic links by hand, one link at a time,
// because the name at the end need not exist.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // The spare room covers links whose reported size is too small, as readlink cuts a longer
        // target without an error.
        std::string target(static_cast<size_t>(st.st_size) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0) throw IoErrorFromErrno(length < 0 ? errno : ENOENT, path);
        target.resize(static_cast<size_t>(length));
        // A relative target counts from the link's folder: /data/a pointing to b gives /data/b.
        if (target[0] != '/') {
            const auto slash = current.find_last_of('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    throw IoErrorFromErrno(ELOOP, path);
}

}  // namespace kalm
