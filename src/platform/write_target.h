// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file the user names (an export's output): a regular file is replaced atomically,
// a FIFO, a terminal or another character device is written as it stands, and a folder or a
// block device is never touched.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace kalm {

// How bytes reach a file, told by its type.
enum class WriteWay {
    Replace,        // a regular file or none yet: a temporary beside it renamed over it
    InPlace,        // a FIFO or a character device (a terminal, /dev/null): opened and written
    RefuseFolder,   // a folder
    RefuseSpecial,  // a block device, a socket: renaming over it would lose the node
};

// The way to write a file whose st_mode (of stat, links followed) is `mode`; nothing when no
// file is there.
WriteWay WriteWayFor(std::optional<mode_t> mode);

// The error a refused target gives: "Is a folder: <path>" or "Is not a regular file: <path>".
InOutError RefusedTargetError(WriteWay way, const std::string& path);

// Writes the bytes `produce` gives to `path` in the way WriteWayFor gives for it: a replace
// through ReplaceFileStreamed (a folder that takes no temporary file says "Cannot create a
// temporary file in <folder>"), or a write in place that never truncates, renames or removes
// the node. Throws InOutError naming `path`.
void WriteFileStreamed(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>& write)>& produce);

// WriteFileStreamed with raw bytes.
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace kalm
