#pragma once
// An advisory lock that writers of one file share: a small lock file beside it, locked
// exclusively while a writer reads the file, changes it and replaces it, so that two writers
// (two programs, or two windows of one) never replace each other's changes.

#include <string>

namespace kalm {

// The lock file of `path`: "<path>.lock".
std::string LockFilePathFor(const std::string& path);

// Holds an exclusive lock on `lockPath` from construction to destruction. The lock file is
// created when missing and never removed (removing it would let a waiting writer lock a file
// that no longer has a name). Waits while another writer holds it.
class FileLock {
public:
    // Throws InOutError naming the lock file when it cannot be created or locked.
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace kalm
