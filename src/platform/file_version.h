// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One version of a file as its folder shows it, to tell later whether it is still the file
// that was read: device, inode, size, and modification and change time to the nanosecond. The
// change time counts because no program can set it back: a change in place whose modification
// time was put back still shows in it.

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace kalm {

struct FileVersion {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const FileVersion&) const = default;
};

inline FileVersion VersionFromStat(const struct stat& st) {
    FileVersion version;
    version.exists = true;
    version.device = static_cast<uint64_t>(st.st_dev);
    version.inode = static_cast<uint64_t>(st.st_ino);
    version.size = static_cast<int64_t>(st.st_size);
    version.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    version.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    version.changedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
    version.changedNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
    return version;
}

// The version of the file `path` names now, links followed; `exists` is false when there is none.
inline FileVersion VersionOfFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return VersionFromStat(st);
}

}  // namespace kalm
