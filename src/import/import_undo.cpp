// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_undo.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "import/existing_data_file.h"
#include "platform/atomic_replace.h"
#include "platform/errors.h"
#include "platform/file_set_writer.h"
#include "platform/line_reader.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/slots.h"

namespace kalm {

// Remembers what an import is about to overwrite and puts it back later if nobody has touched the
// files since. NoteFilesBeforeImport must run before the import, UndoAfterImport right after it,
// while the versions on disk are still the import's own; UndoImport may come much later. Each slot
// gets an entry, Missing unless its file exists, and bytes are kept only for files without
// records.
std::vector<FileBeforeImport> NoteFilesBeforeImport(const std::string& folder) {
    std::vector<FileBeforeImport> files;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        FileBeforeImport file;
        file.Path = DataFilePath(folder, slot);
        if (FileExists(file.Path)) {
            // The same test as the import's for keeping a backup: a file with records.
            if (ReadExistingDataFile(file.Path, nullptr).Records > 0) {
                file.Kind = FileBefore::Backup;
            } else {
                file.Kind = FileBefore::Bytes;
                file.Bytes = ReadFileBytes(file.Path);
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

// Paths are matched as exact text, so `written` must spell them as DataFilePath did for the noted
// folder; a path that was not noted is left out of the undo.
ImportUndo UndoAfterImport(const std::vector<FileBeforeImport>& before,
                           const std::vector<std::string>& written) {
    ImportUndo undo;
    for (const std::string& path : written) {
        const auto found = std::find_if(before.begin(), before.end(),
                                        [&](const FileBeforeImport& f) { return f.Path == path; });
        if (found == before.end()) continue;
        UndoFile file{*found, VersionOfFile(path), {}};
        if (found->Kind == FileBefore::Backup) file.BackupAfter = VersionOfFile(path + ".bak");
        undo.Files.push_back(std::move(file));
    }
    return undo;
}

bool UndoImport(const ImportUndo& undo) {
    if (!UndoApplies(undo, [](const std::string& path) { return VersionOfFile(path); }))
        return false;
    FileSetWriter writer;
    for (const UndoFile& file : undo.Files) {
        if (file.Before.Kind == FileBefore::Missing) continue;
        const std::string bytes = file.Before.Kind == FileBefore::Backup
                                      ? ReadFileBytes(file.Before.Path + ".bak")
                                      : file.Before.Bytes;
        // Passing the version the import left lets Commit decline a file that changed after the
        // check above; that ends as false, like a failed check.
        writer.Stage(
            file.Before.Path, [&bytes](const auto& write) { write(bytes); }, &file.After);
    }
    try {
        writer.Commit();
    } catch (const ReplaceDeclined&) {
        return false;
    }
    // Removal waits until the commit has succeeded, so a failed one still has its backups. A file
    // the import created is deleted, a restored one loses its ".bak", and one kept as bytes needs
    // nothing. A file already gone is no error.
    for (const UndoFile& file : undo.Files) {
        const std::string gone = file.Before.Kind == FileBefore::Missing ? file.Before.Path
                                 : file.Before.Kind == FileBefore::Backup
                                     ? file.Before.Path + ".bak"
                                     : std::string();
        if (!gone.empty() && ::unlink(gone.c_str()) != 0 && errno != ENOENT)
            throw IoErrorFromErrno(errno, gone);
    }
    return true;
}

}  // namespace kalm
