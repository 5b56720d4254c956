#pragma once
// 8-bit text files as the runtime read and wrote them: a line ends at CR, CR LF or a bare LF;
// byte 26 ends the text; no line-length limit; lines are written with CR LF.
// Replacing a file is atomic: a temporary file beside it, fsync, then rename over it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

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
// Throws InOutError; the callback's own exceptions pass through after the file is closed.
void ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& onLine);

// Replaces `path` atomically with `lines`, each followed by CR LF. On any failure the old
// file stays byte-identical, no temporary file is left, and InOutError is raised. Mode bits
// are kept; a symbolic link stays a link and the file it points to is replaced.
void ReplaceFileLines(const std::string& path, const std::vector<std::string>& lines);

// The same for raw bytes.
void ReplaceFileBytes(const std::string& path, std::string_view bytes);

// Writes to a sink: lets a caller stream many lines into one atomic replace without first
// joining them. `produce` calls `write` with pieces of bytes.
void ReplaceFileStreamed(const std::string& path,
                         const std::function<void(const std::function<void(std::string_view)>& write)>& produce);

// Appends one line plus CR LF to `path`, creating it when missing; throws InOutError.
void AppendLine(const std::string& path, std::string_view line);

}  // namespace kalm
