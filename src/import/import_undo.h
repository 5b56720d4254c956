// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Putting back the data files an import wrote: what each file was before (kept as
// "<file>.bak" when it held records, else its bytes, or that it was missing) and the version
// the import left, so that the files come back only while no one has changed them since.

#include <string>
#include <vector>

#include "platform/file_version.h"

namespace kalm {

// What a data file was before an import.
enum class FileBefore {
    Backup,   // it held records; the import kept it as "<file>.bak"
    Bytes,    // it held no record; its bytes are kept here
    Missing,  // there was none
};

struct FileBeforeImport {
    std::string Path;
    FileBefore Kind = FileBefore::Missing;
    std::string Bytes;  // for Bytes
};

struct UndoFile {
    FileBeforeImport Before;
    FileVersion After;        // as the import left it
    FileVersion BackupAfter;  // of "<file>.bak", for Backup
};

struct ImportUndo {
    std::vector<UndoFile> Files;
    bool Empty() const { return Files.empty(); }
};

// What the data files of `folder` (ending in "/") are now; taken under the folder's lock just
// before an import. Throws InOutError.
std::vector<FileBeforeImport> NoteFilesBeforeImport(const std::string& folder);

// The undo of an import that wrote `written`, with the files as `before` noted them.
ImportUndo UndoAfterImport(const std::vector<FileBeforeImport>& before,
                           const std::vector<std::string>& written);

// Whether every file is still as the import left it (`versionOf` tells a path's version now).
// Pure.
template <typename VersionOf>
bool UndoApplies(const ImportUndo& undo, VersionOf versionOf) {
    for (const UndoFile& file : undo.Files) {
        if (versionOf(file.Before.Path) != file.After) return false;
        if (file.Before.Kind == FileBefore::Backup &&
            versionOf(file.Before.Path + ".bak") != file.BackupAfter) {
            return false;
        }
    }
    return true;
}

// Puts back every file of `undo`, all together, when each is still as the import left it,
// and gives true; gives false (and changes nothing) when one has changed. The ".bak" files
// restored are removed, as if renamed back. Throws InOutError; then no file has changed.
bool UndoImport(const ImportUndo& undo);

}  // namespace kalm
