// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/load_pair.h"

#include <atomic>
#include <optional>
#include <thread>

#include "dictionary/entry_sort.h"
#include "dictionary/folder_access.h"
#include "dictionary/load_ahead.h"
#include "dictionary/loader.h"
#include "dictionary/store.h"
#include "ordering/load_logs.h"
#include "program/app_files.h"

namespace kalm {

namespace {

// The second file's record lines sorted on a thread of its own from the text read ahead,
// while the first file loads, sorts and is written; stopped and joined before the text can go.
class SortAheadOf {
public:
    SortAheadOf(int slot, LoadAhead& ahead) {
        try {
            m_thread = std::thread([this, slot, &ahead] {
                const std::string_view text = ahead.WaitText();
                m_sorted = SortLinesAhead(slot, text, ahead.TextVersion(), m_stop);
            });
        } catch (...) {
            // No thread: the file is sorted when it is loaded, as it always was.
        }
    }
    ~SortAheadOf() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    SortAheadOf(const SortAheadOf&) = delete;
    SortAheadOf& operator=(const SortAheadOf&) = delete;

    LinesSortedAhead Take() {
        if (m_thread.joinable()) m_thread.join();
        return std::move(m_sorted);
    }

private:
    std::atomic<bool> m_stop{false};
    LinesSortedAhead m_sorted;
    std::thread m_thread;
};

// Lets go of the lines sorted ahead for `slot` however its load ends.
struct SortedAheadGuard {
    int slot;
    ~SortedAheadGuard() { Store().SortedAhead[slot] = LinesSortedAhead{}; }
};

}  // namespace

void LoadPair(const std::string& folder, std::array<int, 2> slots, FolderLockWaiter* waiter,
              const std::function<void(int slot)>& loaded) {
    const auto [first, second] = slots;
    if (first == 0) return;
    SetLogDirectory(folder);
    DictionaryStore& store = Store();
    for (int slot : slots) {
        if (slot == 0) continue;
        store.DataFileName[slot] = DataFilePath(folder, slot);
        store.Loading[slot] = 0;
        store.OutOfOrder[slot] = 0;
    }
    // Not while an import writes the files; the folder stays shared until both are read.
    const FolderReadLock folderLock(folder, waiter);
    // Both files are read at once; the second's lines are prepared while the first loads.
    LoadAhead aheadFirst(first);
    std::optional<LoadAhead> aheadSecond;
    if (second != 0 && second != first) aheadSecond.emplace(second, &aheadFirst);
    std::optional<SortAheadOf> sortSecond;
    if (aheadSecond) sortSecond.emplace(second, *aheadSecond);
    LoadDictionary(first, &aheadFirst);
    if (loaded) loaded(first);
    if (second == 0) return;
    const SortedAheadGuard sortedGuard{second};
    if (sortSecond) store.SortedAhead[second] = sortSecond->Take();
    LoadDictionary(second, aheadSecond ? &*aheadSecond : nullptr);
    if (loaded) loaded(second);
}

}  // namespace kalm
