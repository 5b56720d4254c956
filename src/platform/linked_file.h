// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a file that is a symbolic link may be written through it. A settings or study file
// linked into a folder of dotfiles keeps working; a link to another user's file, to a folder
// or a device, or to nothing is never followed by a write, so that nobody can make the program
// (run by root, say) change or create a file through a link planted in its folder.

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace kalm {

enum class LinkedFile {
    NotALink,        // the path names the file itself, or nothing
    OwnFile,         // a link to a regular file of the user: written through
    NoTarget,        // a link to nothing
    NotAFile,        // a link to a folder, a device, a FIFO, ...
    OtherUsersFile,  // a link to a regular file of another user
};

// The decision from what lstat says of the path (`isLink`) and stat of where it leads
// (`targetExists`, `targetMode` and `targetOwner` as st_mode and st_uid), for `user`. Pure.
LinkedFile JudgeLinkedFile(bool isLink, bool targetExists, uint32_t targetMode,
                           uint32_t targetOwner, uint32_t user);

// JudgeLinkedFile of `path` as it is now, for the effective user.
LinkedFile LinkedFileOf(const std::string& path);

// A write left out because its file is a link that may not be followed: the link and what it
// leads to stay as they are. text() says why in English, reason() for the window's wording.
class LinkedFileLeft : public InOutError {
public:
    LinkedFileLeft(LinkedFile reason, const std::string& fileName);
    LinkedFile reason() const { return m_reason; }

private:
    LinkedFile m_reason;
};

// Throws LinkedFileLeft unless `path` may be written: no link, or a link to the user's own
// regular file.
void CheckWriteThroughLink(const std::string& path);

}  // namespace kalm
