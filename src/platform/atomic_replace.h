// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file atomically: a temporary file beside it, fsync, then rename over it. The new
// file keeps what the old one had (owner, group, mode, access ACL and every extended
// attribute); where any of that cannot be carried over, or the file is no longer the version
// the caller read, the replace is declined and the old file stays as it is.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/file_version.h"

namespace kalm {

// A replace given up so as to keep what is on disk; the old file is untouched and no
// temporary is left. text() says why ("changed since it was read", ...).
class ReplaceDeclined : public InOutError {
public:
    ReplaceDeclined(const std::string& reason, const std::string& fileName)
        : InOutError(reason, fileName) {}
};

// The error of a replace of `path` that can make no temporary file in `folder` (with or
// without its ending "/"): "Cannot create a temporary file in <folder>".
FileFaultError NoTemporaryError(const std::string& folder, const std::string& path);

// Streams bytes into one atomic replace of `path`: `produce` calls `write` with pieces of
// bytes. An exception from `produce` abandons the replace (the old file stays) and passes
// through. On any failure the old file stays byte-identical, no temporary file is left, and
// InOutError is raised. A file the user may not write is not replaced ("Access denied"). A
// symbolic link stays a link and the file it points to is replaced; what it leads to must be a
// regular file or nothing: a FIFO, a device or a folder is never renamed over
// (RefusedTargetError of write_target.h). The temporary file lies
// beside the replaced file as ".<name>.kalmtmp-XXXXXX", locked while it is written; one left by
// a killed writer (no lock) is removed by the next replace of that file. A missing file is
// created. With `unchangedSince`, the file is replaced only while it is still that version,
// compared right before the rename; otherwise ReplaceDeclined.
void ReplaceFileStreamed(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>& write)>& produce,
    const FileVersion* unchangedSince = nullptr);

// ReplaceFileStreamed with `unchangedSince`, except that a file still of that version which
// already holds exactly the bytes `produce` gives is left as it is: no temporary, no rename,
// the same inode and modification time. All else stays as a replace: a file its user may not
// write fails alike, leftover temporaries are removed, the hook runs, a file changed since it
// was read is declined. Wherever the replace might end otherwise (owner, group or attributes
// it may not carry over, a folder it may not write or without room for a copy) it is done in
// full. A file with further hard links is never renamed over, which would split them: it is
// left as it is when it holds the bytes, and declined ("it has further hard links") otherwise.
// `produce` may be called twice: once to compare, once to write.
void ReplaceFileStreamedUnlessSame(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>& write)>& produce,
    const FileVersion& unchangedSince);

// Replaces `path` with `lines`, each followed by CR LF.
void ReplaceFileLines(const std::string& path, const std::vector<std::string>& lines);

// Replaces `path` with raw bytes.
void ReplaceFileBytes(const std::string& path, std::string_view bytes,
                      const FileVersion* unchangedSince = nullptr);

// Tests only: `hook` runs in every replace after the temporary is written and synced, right
// before the version check and the rename (in a replace left out as needless, after the
// comparison, before the version check), with the path of the file to be replaced. An
// empty function removes it.
void SetBeforeRenameHookForTesting(std::function<void(const std::string& target)> hook);

// Whether a replace of `target` would have anything besides the file itself to see to: a
// temporary of an earlier replace beside it (held or left over), or a hook of the tests.
bool ReplaceWouldTidy(const std::string& target);

}  // namespace kalm
