// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An advisory lock on a lock file, held for the life of the object: writers that share a file
// (two programs with one settings file) take it across their read and their rename, so that
// neither replaces the file with a copy that misses the other's change.

#include <string>

namespace kalm {

class FileLock {
public:
    // Creates `lockPath` when missing and waits until the lock on it is ours. Throws
    // InOutError naming `lockPath` when it cannot be created or locked.
    explicit FileLock(const std::string& lockPath);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Removes the lock file and releases the lock, so the folder keeps only the user's files.
    ~FileLock();

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace kalm
