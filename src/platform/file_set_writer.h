// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing several files together, all or nothing: every new content is written into a
// synced temporary beside its file first, and only when all of them are ready are they
// renamed into place. A failure before that leaves every old file as it was and removes the
// temporaries; a rename that fails half-way puts back the files already renamed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_version.h"

namespace kalm {

class FileSetWriter {
public:
    using Producer = std::function<void(const std::function<void(std::string_view)>& write)>;

    FileSetWriter() = default;
    FileSetWriter(const FileSetWriter&) = delete;
    FileSetWriter& operator=(const FileSetWriter&) = delete;
    // Removes the temporaries of a set that was not committed.
    ~FileSetWriter();

    // Writes the new content of `path` into a temporary beside it (".<name>.kalmtmp-XXXXXX",
    // the name the single-file replace uses, so a leftover of a killed writer is cleaned up
    // the same way), with the old file's mode and owner, and syncs it. A symbolic link stays
    // a link: the file it points to is the one replaced. A file its user may not write is
    // refused ("Access denied"). Throws InOutError naming `path`.
    // With `unchangedSince`, the file is replaced only while it is still that version (one
    // that did not exist must still be missing), compared before the first rename. With
    // `keepBackup`, the file it replaces stays as "<file>.bak", replacing an older one.
    void Stage(const std::string& path, const Producer& produce,
               const FileVersion* unchangedSince = nullptr, bool keepBackup = false);

    // Renames every staged file into place. Throws InOutError (ReplaceDeclined for a file
    // changed since it was read); then no file is changed.
    void Commit();

    // The files staged so far, as the caller named them.
    std::vector<std::string> Paths() const;

private:
    struct Staged {
        std::string Path;    // as named by the caller
        std::string Target;  // after following links
        std::string Temporary;
        int Lock = -1;  // a descriptor of the temporary, holding its lock until the end
        std::optional<FileVersion> Expected;
        bool KeepBackup = false;
    };
    void Discard();

    std::vector<Staged> m_staged;
};

}  // namespace kalm
