// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading 8-bit text files as the runtime read them: a line ends at CR, CR LF or a bare LF;
// byte 26 ends the text; a line may be up to 64 MiB long. A character or block device is no
// text file. Every failure throws InOutError naming the file as the caller gave it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/file_version.h"

namespace kalm {

// The longest line a text file may hold, in bytes; a longer one is refused.
inline constexpr size_t MaxLineLength = size_t{64} << 20;

// The error of a line longer than MaxLineLength: "Line longer than 64 MiB: <path>".
InOutError LineTooLongError(const std::string& path);

// Throws "Is a device: <path>" when `path` (links followed) is a character or block device,
// which may never end and which reading may disturb; anything else passes.
void RefuseDevice(const std::string& path);

// Splits 8-bit text into lines: CR, CR LF and a bare LF end a line, byte 26 ends the text.
// A last line without a line end still counts; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);

// Calls `onLine` with each line SplitLines would give, in order, without holding them;
// `onLine` returns false to stop. The view is valid only during the call.
void ForEachLineOf(std::string_view bytes, const std::function<bool(std::string_view)>& onLine);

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
// A line longer than MaxLineLength fails with LineTooLongError, a device with RefuseDevice's
// error; a read from a FIFO ends the program when a termination signal came meanwhile.
// The view is valid only during the call. Reads in large blocks, so a line split by a block
// boundary is the only one copied. With `read`, also notes the version of the file opened and,
// when a byte 26 ends the text, reads on to the end and keeps those bytes unchanged. Throws
// InOutError; the callback's own exceptions pass through after the file is closed.
void ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& onLine,
                     TextFileRead* read = nullptr);

// A text file read whole into one block, for a reader that keeps its lines where they lie.
struct TextBlock {
    std::unique_ptr<char[]> bytes;
    size_t textSize = 0;  // the text: the bytes before a byte 26 that ends it
    TextFileRead read;    // afterEndOfText holds a copy of the bytes from the byte 26 on

    std::string_view Text() const { return {bytes.get(), textSize}; }
};

// Reads the file whole; throws InOutError naming the file.
TextBlock ReadTextBlock(const std::string& path);

// Where a line of the text of a TextBlock ends, and where the next one starts (the text's
// size when none does). The lines are those ForEachTextLine hands out.
struct LineExtent {
    size_t length = 0;
    size_t next = 0;
};
LineExtent LineFrom(std::string_view text, size_t start);

// The start of the first line at or after `at`, or the text's size.
size_t LineStartAtOrAfter(std::string_view text, size_t at);

}  // namespace kalm
