// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/load_pair.h"

#include <optional>

#include "dictionary/folder_access.h"
#include "dictionary/load_ahead.h"
#include "dictionary/loader.h"
#include "dictionary/store.h"
#include "ordering/load_logs.h"
#include "program/app_files.h"

namespace kalm {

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
    LoadDictionary(first, &aheadFirst);
    if (loaded) loaded(first);
    if (second == 0) return;
    LoadDictionary(second, aheadSecond ? &*aheadSecond : nullptr);
    if (loaded) loaded(second);
}

}  // namespace kalm
