// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder's lock as loads take it: shared while they read the data files, alone for each
// rewrite, so that no load reads the files an import is replacing and no rewrite replaces a
// file that an import wrote after the load read it.

#include <memory>
#include <string>

namespace kalm {

class FolderLock;
class FolderLockWaiter;

// Holds the lock of `folder` (ending with "/") shared for its life; the rewrites of the loads
// meanwhile take it alone. A folder whose lock file cannot be opened (one the user may only
// read, without a lock file) is read without the lock, as no one can replace its files
// either. Throws InOutError ("the folder is busy") when `waiter` ended the wait.
class FolderReadLock {
public:
    FolderReadLock(const std::string& folder, FolderLockWaiter* waiter);
    FolderReadLock(const FolderReadLock&) = delete;
    FolderReadLock& operator=(const FolderReadLock&) = delete;
    ~FolderReadLock();

private:
    std::unique_ptr<FolderLock> m_lock;
};

// Holds the lock of the running FolderReadLock alone for its life, and shared again after;
// does nothing where none runs.
class FolderRewriteLock {
public:
    FolderRewriteLock();
    FolderRewriteLock(const FolderRewriteLock&) = delete;
    FolderRewriteLock& operator=(const FolderRewriteLock&) = delete;
    ~FolderRewriteLock();

    // False when the wait for the lock was ended (the program is asked to end): then the file
    // must not be replaced.
    bool Granted() const { return m_granted; }

private:
    bool m_granted = true;
    bool m_taken = false;
};

}  // namespace kalm
