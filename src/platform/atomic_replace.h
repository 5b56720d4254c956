#pragma once
// Replacing a file atomically: a temporary file beside it, fsync, then rename over it. Mode
// bits are kept, and the owner where the writer may set it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// Streams bytes into one atomic replace of `path`: `produce` calls `write` with pieces of
// bytes. An exception from `produce` abandons the replace (the old file stays) and passes
// through. On any failure the old file stays byte-identical, no temporary file is left, and
// InOutError is raised. A file the user may not write is not replaced ("Access denied"). A
// symbolic link stays a link and the file it points to is replaced. The temporary file lies
// beside the replaced file as ".<name>.kalmtmp-XXXXXX", locked while it is written; one left by
// a killed writer (no lock) is removed by the next replace of that file. A missing file is
// created.
void ReplaceFileStreamed(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>& write)>& produce);

// Replaces `path` with `lines`, each followed by CR LF.
void ReplaceFileLines(const std::string& path, const std::vector<std::string>& lines);

// Replaces `path` with raw bytes.
void ReplaceFileBytes(const std::string& path, std::string_view bytes);

}  // namespace kalm
