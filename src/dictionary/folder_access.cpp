// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/folder_access.h"

#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "program/app_files.h"
#include "program/program.h"

namespace kalm {

// The read lock of the running loads, for their rewrites; the program's root holds it.
struct LoadFolderLock {
    FolderLock* Lock = nullptr;
    FolderLockWaiter* Waiter = nullptr;
};

namespace {

LoadFolderLock& Current() { return TheProgram().LoadFolder.Get(); }

}  // namespace

FolderReadLock::FolderReadLock(const std::string& folder, FolderLockWaiter* waiter) {
    try {
        m_lock = std::make_unique<FolderLock>(FolderLockPath(folder));
    } catch (const InOutError&) {
        return;
    }
    if (!m_lock->Take(FolderLock::Mode::Shared, waiter)) {
        throw InOutError("the folder is busy", folder);
    }
    Current() = {m_lock.get(), waiter};
}

FolderReadLock::~FolderReadLock() {
    if (Current().Lock == m_lock.get()) Current() = {};
}

FolderRewriteLock::FolderRewriteLock() {
    const LoadFolderLock& current = Current();
    if (current.Lock == nullptr) return;
    m_taken = true;
    m_granted = current.Lock->Take(FolderLock::Mode::Exclusive, current.Waiter);
}

FolderRewriteLock::~FolderRewriteLock() {
    const LoadFolderLock& current = Current();
    if (!m_taken || current.Lock == nullptr) return;
    try {
        current.Lock->Take(FolderLock::Mode::Shared, current.Waiter);
    } catch (const InOutError&) {
        // The reads that follow go on without the lock; their rewrites still check the
        // version they read.
        current.Lock->Release();
    }
}

}  // namespace kalm
