// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading the shown pair: the data files of two slots read into the store under the folder's
// lock, as the start-up, the Languages menu and the export without a window all load them.

#include <array>
#include <functional>
#include <string>

namespace kalm {

class FolderLockWaiter;

// Loads the data files of `slots` of `folder` (ending with "/") into the store, the first
// slot first; a second slot of 0 loads the first alone, and a second slot's lines are
// prepared while the first loads. Progress goes to the active splash. The folder's lock is
// held shared while the files are read and alone for each rewrite; `waiter` (if any) hears of
// a wait and may end it. `loaded` hears of each slot once it is loaded. Throws InOutError /
// ConvertError naming the file, or InOutError ("the folder is busy") when the wait was ended;
// a slot loaded before the fault stays loaded.
void LoadPair(const std::string& folder, std::array<int, 2> slots, FolderLockWaiter* waiter,
              const std::function<void(int slot)>& loaded = {});

}  // namespace kalm
