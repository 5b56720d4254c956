// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lock of a folder's data files, an advisory lock on one lock file in the folder: the
// programs that read them share it, a program that replaces them holds it alone from its
// first read to its last rename, so that no import or rewrite works from files another is
// about to replace. The lock file stays in the folder: removing it would let a waiter lock a
// file no one else sees.

#include <chrono>
#include <string>

namespace kalm {

// Told about a wait for the lock, and asked whether to go on waiting.
class FolderLockWaiter {
public:
    virtual ~FolderLockWaiter() = default;
    // The lock is not free; called once as each wait begins.
    virtual void Waiting() = 0;
    // Asked between tries; false ends the wait without the lock.
    virtual bool KeepWaiting() = 0;
};

class FolderLock {
public:
    enum class Mode { Shared, Exclusive };

    // Opens (creating it when missing, never through a symbolic link) the lock file
    // `lockPath`; holds no lock yet. Throws InOutError naming it when it cannot be opened.
    explicit FolderLock(const std::string& lockPath);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Takes the lock in `mode`, letting go of the one held first. Waits while another
    // program holds it against `mode`, for at most `limit` and while `waiter` (if any) says
    // so; returns whether the lock is held. Throws InOutError for a failure of the lock
    // itself.
    bool Take(Mode mode, FolderLockWaiter* waiter,
              std::chrono::milliseconds limit = std::chrono::milliseconds::max());
    void Release();

    bool Held() const { return m_held; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
};

}  // namespace kalm
