#pragma once
// Reading 8-bit text files as the runtime read them: a line ends at CR, CR LF or a bare LF;
// byte 26 ends the text; no line-length limit. Every failure throws InOutError naming the
// file as the caller gave it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_version.h"

namespace kalm {

// Splits 8-bit text into lines: CR, CR LF and a bare LF end a line, byte 26 ends the text.
// A last line without a line end still counts; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

// Reads the whole file, noting in `version` the file it opened; throws InOutError naming the
// file.
std::string ReadFileBytes(const std::string& path, FileVersion* version = nullptr);

// Reads the whole file and splits it with SplitLines; throws InOutError.
std::vector<std::string> ReadTextLines(const std::string& path);

// What a whole read of a text file saw besides its lines.
struct TextFileRead {
    FileVersion version;         // the file as it was opened
    std::string afterEndOfText;  // a byte 26 that ended the text and every byte after it
};

// Reads lines one at a time without holding the file's lines; `onLine` returns false to stop.
// The view is valid only during the call. Reads in large blocks, so a line split by a block
// boundary is the only one copied. With `read`, also notes the version of the file opened and,
// when a byte 26 ends the text, reads on to the end and keeps those bytes unchanged. Throws
// InOutError; the callback's own exceptions pass through after the file is closed.
void ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& onLine,
                     TextFileRead* read = nullptr);

}  // namespace kalm
