// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/text_file.h"
#include "scratch_folder.h"

namespace kalm {
namespace {

using namespace std::string_literals;

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::TestMount;
using test::WriteRaw;

// Checks how text is cut into lines, by one table of cases run through each way of reading:
// splitting a string, streaming a file to a callback, and loading a file whole and walking it by
// line extents. All must agree that CR, LF and the pair CR LF each end a line and that byte 26
// ends the text. Larger generated inputs then put line ends on block and piece boundaries, and the
// last tests cover early stops, exceptions and the errors for paths that cannot be read.
struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

std::vector<SplitCase> SplitCases() {
    const std::string longLine(1 << 20, 'w');
    // A last line without a line end still counts, but a line end at the very end adds no empty
    // line. Literals with byte 26 are split after \x1a because a hex escape swallows every hex
    // digit that follows, such as the "c" of the next line.
    return {
        {"CarriageReturn", "a\rb\r", {"a", "b"}},
        {"CarriageReturnLineFeed", "a\r\nb\r\n", {"a", "b"}},
        {"BareLineFeed", "a\nb\n", {"a", "b"}},
        {"CrCrLfIsTwoLines", "a\r\r\nb", {"a", "", "b"}},
        {"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
        {"MixedLineEnds", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"EndOfTextInTheMiddle",
         "a\r\nb\x1a"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"EndOfTextAfterLineEnd",
         "a\r\n\x1a"
         "b",
         {"a"}},
        {"EndOfTextFirst",
         "\x1a"
         "a\r\n",
         {}},
        {"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
        {"EmptyText", "", {}},
        {"OnlyLineEnd", "\r\n", {""}},
        {"EmptyLinesKept", "\n\n\r\n", {"", "", ""}},
        {"NulAndHighBytesKept", "a\0b\xff\r\n"s, {"a\0b\xff"s}},
        {"OneMegabyteLine", longLine + "\r\nx", {longLine, "x"}},
    };
}

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, SplitsText) { EXPECT_EQ(SplitLines(GetParam().bytes), GetParam().lines); }

TEST_P(SplitLinesTest, StreamsTheSameLinesFromAFile) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    WriteRaw(path, GetParam().bytes);
    std::vector<std::string> seen;
    ForEachTextLine(path, [&seen](std::string_view line) {
        seen.emplace_back(line);
        return true;
    });
    EXPECT_EQ(seen, GetParam().lines);
    EXPECT_EQ(ReadTextLines(path), GetParam().lines);
}

// A file read whole has the same lines, however it is cut into stretches at line starts, and
// keeps the bytes from a byte 26 on.
TEST_P(SplitLinesTest, ReadWholeGivesTheSameLinesInEveryStretch) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    const std::string& bytes = GetParam().bytes;
    WriteRaw(path, bytes);
    const TextBlock block = ReadTextBlock(path);
    const std::string_view text = block.Text();
    const size_t end = bytes.find('\x1a');
    // Byte 26 itself belongs to the kept rest, so the text and the rest together give back the
    // file.
    EXPECT_EQ(block.read.afterEndOfText, end == std::string::npos ? "" : bytes.substr(end));
    EXPECT_TRUE(block.read.version.exists);
    // Short texts are cut at every position. The megabyte case has 1048579 bytes and steps by
    // 149797, which gives eight cuts instead of a million. The step is never 0, so an empty text
    // is tried once, at cut 0.
    const size_t step = text.size() > 64 ? text.size() / 7 : 1;
    for (size_t cut = 0; cut <= text.size(); cut += step) {
        std::vector<std::string> seen;
        // A cut inside a line moves on to the next line start, so neither stretch gets part of a
        // line. In "a\r\nb" a cut at 2 lies between CR and LF and must move to 3; starting at 2
        // would read the LF as an extra empty line.
        const size_t middle = LineStartAtOrAfter(text, cut);
        for (const auto& [from, to] : {std::pair{size_t{0}, middle}, {middle, text.size()}}) {
            for (size_t at = from; at < to;) {
                const LineExtent line = LineFrom(text, at);
                seen.emplace_back(text.substr(at, line.length));
                // The length leaves out the line end and next lies behind it, so the loop advances
                // even over an empty line.
                at = line.next;
            }
        }
        ASSERT_EQ(seen, GetParam().lines) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTest, testing::ValuesIn(SplitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is read in blocks of a megabyte: line ends and lines that straddle a block
// boundary must come out as if the file were read whole.
// The rules read one byte at a time, as the splitting is checked against.
std::vector<std::string> LinesByteByByte(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string current;
    // True while bytes have come since the last line end. It makes "a\nb" give a final "b" and
    // keeps "a\n" from giving an empty second line.
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Leaving the loop, not the function, lets the bytes before byte 26 still count as a last
        // line.
        if (c == '\x1a') break;
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            // Only an LF directly after the CR is skipped: in "a\r\r\nb" the first CR ends "a" and
            // the second, with its LF, ends an empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        current += c;
        open = true;
    }
    if (open) lines.push_back(current);
    return lines;
}

// Line ends are searched several bytes at a time: each byte value, at each place within such
// a group and among bytes that differ from a line end in one bit, splits as the rules say.
TEST(SplitLinesWordTest, EveryByteAtEveryPlaceSplitsAsByteByByte) {
    // None of these bytes is CR, LF or 26, so none may split. For example, 0x8d is CR with its top
    // bit set, and 0x0c is CR with its lowest bit flipped.
    const std::string nearMisses = "\x8d\x8a\x9a\x0c\x0e\x0b\x1b\x19\x80\xff\x01\x2d";
    for (int b = 0; b < 256; ++b) {
        for (size_t place = 0; place < 16; ++place) {
            std::string bytes;
            for (size_t i = 0; i < place; ++i) bytes += nearMisses[i % nearMisses.size()];
            bytes += static_cast<char>(b);
            // The tail holds two more line ends at shifting distances, which must be found after
            // an ordinary byte and ignored when the tested byte is 26.
            bytes += nearMisses + "\r\n" + nearMisses.substr(place % 5) + "\n";
            ASSERT_EQ(SplitLines(bytes), LinesByteByByte(bytes)) << "byte " << b << " at " << place;
        }
    }
}

TEST(ForEachTextLineTest, LinesAcrossReadBlocksMatchSplitLines) {
    ScratchFolder folder;
    const std::string path = folder.File("big.txt");
    const size_t block = 1 << 20;
    // With CR LF, block - 2 puts the pair at the very end of the first block, block - 1 parts it
    // between two blocks, and block starts the second block with it. The last length makes one
    // line span four blocks.
    for (const size_t firstLength : {block - 2, block - 1, block, block + 1, 3 * block + 5}) {
        for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
            // The third line fills a block's worth of bytes and is ended by byte 26 alone;
            // "ignored" must not appear.
            const std::string bytes = std::string(firstLength, 'a') + lineEnd + "b" + lineEnd +
                                      std::string(block, 'c') + "\x1a" + "ignored";
            WriteRaw(path, bytes);
            std::vector<std::string> seen;
            ForEachTextLine(path, [&seen](std::string_view line) {
                seen.emplace_back(line);
                return true;
            });
            EXPECT_EQ(seen, SplitLines(bytes)) << "first line " << firstLength;
            // Checked apart from SplitLines, so a mistake shared by both readers would still show,
            // and seen[0] below is sure to exist.
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[0].size(), firstLength);
        }
    }
}

// A large file is read in pieces on several threads: every byte in its place, whatever the
// size against the pieces, a byte 26 and what follows it kept apart.
TEST(ReadTextBlockTest, ALargeFileReadsWhole) {
    ScratchFolder folder;
    const std::string path = folder.File("large.txt");
    const size_t piece = size_t{4} << 20;
    // Exact multiples of the piece, sizes just past one, and one that ends short of a full piece.
    for (const size_t size : {2 * piece, 2 * piece + 1, 3 * piece, 3 * piece + 4097, 5 * piece - 3}) {
        std::string bytes(size, 'x');
        // The marks run from 'a' to 'w' and so differ from the 'x' around them. As 997 does not
        // divide the piece size, they fall at other offsets in each piece, and a piece put in the
        // wrong place shows.
        for (size_t i = 0; i < size; i += 997) bytes[i] = static_cast<char>('a' + i % 23);
        // The only byte 26, ten bytes before the end. For 2 * piece + 1 it lies before the second
        // piece boundary, and the rest after it crosses that boundary.
        bytes[size - 10] = '\x1a';
        WriteRaw(path, bytes);
        const TextBlock block = ReadTextBlock(path);
        ASSERT_EQ(block.Text().size(), size - 10) << size;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
        EXPECT_TRUE(block.Text() == std::string_view(bytes).substr(0, size - 10)) << size;
        EXPECT_EQ(block.read.afterEndOfText, bytes.substr(size - 10)) << size;
    }
}

TEST(ForEachTextLineTest, StopsWhenTheCallbackSaysSo) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    WriteRaw(path, "a\r\nb\r\nc\r\n");
    std::vector<std::string> seen;
    ForEachTextLine(path, [&seen](std::string_view line) {
        seen.emplace_back(line);
        // False comes with the second line, which has been delivered by then; "c" must not follow.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

// Linux lists one entry per open descriptor here. The one that reads the listing is counted too,
// but equally in each call, so two counts can be compared.
size_t OpenDescriptorCount() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

TEST(ForEachTextLineTest, CallbackExceptionPassesThroughAndClosesTheFile) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    WriteRaw(path, "a\r\nb\r\n");
    const size_t before = OpenDescriptorCount();
    // The return type is spelled out because a body that only throws would be deduced as void, not
    // the bool the callback must give.
    EXPECT_THROW(ForEachTextLine(
                     path, [](std::string_view) -> bool { throw std::logic_error("stop here"); }),
                 std::logic_error);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(ReadFileTest, MissingFileAndMissingFolderNameTheFile) {
    ScratchFolder folder;
    struct Case {
        std::string path;
        std::string text;
    };
    // The two paths differ in whether the parent folder exists, and the message must tell these
    // cases apart.
    for (const Case& c : {Case{folder.File("Kalmoria.D01"), "File not found"},
                          Case{folder.File("gone/Kalmoria.D01"), "Path not found"}}) {
        try {
            ReadFileBytes(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const InOutError& e) {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.fileName(), c.path);
            EXPECT_EQ(std::string(e.what()), c.text + ": " + c.path);
        }
        EXPECT_THROW(ForEachTextLine(c.path, [](std::string_view) { return true; }), InOutError);
    }
}

TEST(ReadFileTest, AFolderIsNoFile) {
    ScratchFolder folder;
    EXPECT_FALSE(FileExists(folder.path()));
    EXPECT_FALSE(FileExists(folder.File("missing")));
    // An empty file still counts as existing.
    WriteRaw(folder.File("here"), "");
    EXPECT_TRUE(FileExists(folder.File("here")));
    try {
        ReadFileBytes(folder.path());
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.text(), "Access denied");
    }
}

}  // namespace
}  // namespace kalm
