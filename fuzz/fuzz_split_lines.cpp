// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit text-file reader: SplitLines against a reference written from the rules, the
// streaming reader of a file agreeing with it, and lines written by the atomic replace
// reading back unchanged.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/text_file.h"

namespace {

using kalm::fuzz::Quote;

// CR, CR LF and a bare LF end a line; byte 26 ends the text; a last line without a line end
// counts unless it is empty.
std::vector<std::string> ReferenceSplit(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false;  // bytes since the last line end
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == 26) break;
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        current.push_back(c);
        open = true;
    }
    if (open) lines.push_back(current);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = kalm::SplitLines(bytes);
    KALM_FUZZ_CHECK(lines == ReferenceSplit(bytes), "SplitLines of " + Quote(bytes));

    const std::string file = kalm::fuzz::ScratchFolder() + "text";
    kalm::fuzz::WriteScratchFile(file, bytes);
    std::vector<std::string> streamed;
    kalm::fuzz::RunAllowingCoreErrors([&] {
        kalm::ForEachTextLine(file, [&](std::string_view line) {
            streamed.emplace_back(line);
            return true;
        });
    });
    KALM_FUZZ_CHECK(streamed == lines, "ForEachTextLine differs from SplitLines");

    kalm::fuzz::RunAllowingCoreErrors([&] { kalm::ReplaceFileLines(file, lines); });
    std::string written = kalm::fuzz::ReadScratchFile(file);
    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";
    KALM_FUZZ_CHECK(written == expected, "ReplaceFileLines wrote " + Quote(written));
    KALM_FUZZ_CHECK(kalm::SplitLines(written) == lines, "written lines do not read back");
    return 0;
}
