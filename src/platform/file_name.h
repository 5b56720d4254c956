// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a file's path that messages name, and the folder and file a path leads to.

#include <string>
#include <string_view>

namespace kalm {

// The last part of `path`: what follows its last "/", or the whole path without one.
inline std::string BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The folder that holds `path`: "." for a bare name, "/" for a file of the root.
std::string FolderOf(const std::string& path);

// The file `path` names after following every symbolic link, even a dangling one (its target
// is then the file to create), so that a replace keeps the link itself. Raises the runtime's
// input/output error for a link that cannot be read or a loop.
std::string FollowLinks(const std::string& path);

}  // namespace kalm
