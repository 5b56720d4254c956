#pragma once
// 8-bit text files as the runtime read and wrote them: a line ends at CR, CR LF or a bare LF;
// byte 26 ends the text; no line-length limit; lines are written with CR LF.
// Replacing a file is atomic: a temporary file beside it, fsync, then rename over it.
// Every failure throws InOutError naming the file as the caller gave it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// Whether `path` names something that is not a folder (links followed).
bool FileExists(const std::string& path);

// Creates `path` as an empty file when it does not exist (an existing file is untouched).
void CreateEmptyFileIfMissing(const std::string& path);

// Splits 8-bit text into lines: CR, CR LF and a bare LF end a line, byte 26 ends the text.
// A last line without a line end still counts; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

// Reads the whole file; throws InOutError naming the file.
std::string ReadFileBytes(const std::string& path);

// Reads the whole file and splits it with SplitLines; throws InOutError.
std::vector<std::string> ReadTextLines(const std::string& path);

// Reads lines one at a time without holding the file's lines; `onLine` returns false to stop.
// The view is valid only during the call. Reads in large blocks, so a line split by a block
// boundary is the only one copied. Throws InOutError; the callback's own exceptions pass
// through after the file is closed.
void ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& onLine);

// Replaces `path` atomically with `lines`, each followed by CR LF. On any failure the old
// file stays byte-identical, no temporary file is left, and InOutError is raised. Mode bits
// are kept; a symbolic link stays a link and the file it points to is replaced. The temporary
// file lies beside the replaced file as ".<name>.kalmtmp-XXXXXX"; a missing file is created.
void ReplaceFileLines(const std::string& path, const std::vector<std::string>& lines);

// The same for raw bytes.
void ReplaceFileBytes(const std::string& path, std::string_view bytes);

// Writes to a sink: lets a caller stream many lines into one atomic replace without first
// joining them. `produce` calls `write` with pieces of bytes. An exception from `produce`
// abandons the replace (the old file stays) and passes through.
void ReplaceFileStreamed(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>& write)>& produce);

// Appends one line plus CR LF to `path`, creating it when missing; throws InOutError. A write
// that fails half-way is cut back, so the file never ends in a partial line.
void AppendLine(const std::string& path, std::string_view line);

}  // namespace kalm
