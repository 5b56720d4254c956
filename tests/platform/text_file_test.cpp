#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "platform/errors.h"
#include "scratch_folder.h"

namespace kalm {
namespace {

using namespace std::string_literals;

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::TestMount;
using test::WriteRaw;

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

std::vector<SplitCase> SplitCases() {
    const std::string longLine(1 << 20, 'w');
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

INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTest, testing::ValuesIn(SplitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is read in blocks of a megabyte: line ends and lines that straddle a block
// boundary must come out as if the file were read whole.
// The rules read one byte at a time, as the splitting is checked against.
std::vector<std::string> LinesByteByByte(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1a') break;
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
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
    const std::string nearMisses = "\x8d\x8a\x9a\x0c\x0e\x0b\x1b\x19\x80\xff\x01\x2d";
    for (int b = 0; b < 256; ++b) {
        for (size_t place = 0; place < 16; ++place) {
            std::string bytes;
            for (size_t i = 0; i < place; ++i) bytes += nearMisses[i % nearMisses.size()];
            bytes += static_cast<char>(b);
            bytes += nearMisses + "\r\n" + nearMisses.substr(place % 5) + "\n";
            ASSERT_EQ(SplitLines(bytes), LinesByteByByte(bytes)) << "byte " << b << " at " << place;
        }
    }
}

TEST(ForEachTextLineTest, LinesAcrossReadBlocksMatchSplitLines) {
    ScratchFolder folder;
    const std::string path = folder.File("big.txt");
    const size_t block = 1 << 20;
    for (const size_t firstLength : {block - 2, block - 1, block, block + 1, 3 * block + 5}) {
        for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
            const std::string bytes = std::string(firstLength, 'a') + lineEnd + "b" + lineEnd +
                                      std::string(block, 'c') + "\x1a" + "ignored";
            WriteRaw(path, bytes);
            std::vector<std::string> seen;
            ForEachTextLine(path, [&seen](std::string_view line) {
                seen.emplace_back(line);
                return true;
            });
            EXPECT_EQ(seen, SplitLines(bytes)) << "first line " << firstLength;
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[0].size(), firstLength);
        }
    }
}

TEST(ForEachTextLineTest, StopsWhenTheCallbackSaysSo) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    WriteRaw(path, "a\r\nb\r\nc\r\n");
    std::vector<std::string> seen;
    ForEachTextLine(path, [&seen](std::string_view line) {
        seen.emplace_back(line);
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

size_t OpenDescriptorCount() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

TEST(ForEachTextLineTest, CallbackExceptionPassesThroughAndClosesTheFile) {
    ScratchFolder folder;
    const std::string path = folder.File("lines.txt");
    WriteRaw(path, "a\r\nb\r\n");
    const size_t before = OpenDescriptorCount();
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
    WriteRaw(folder.File("here"), "");
    EXPECT_TRUE(FileExists(folder.File("here")));
    try {
        ReadFileBytes(folder.path());
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.text(), "Access denied");
    }
}

TEST(CreateEmptyFileIfMissingTest, CreatesAnEmptyFileAndLeavesAnExistingOne) {
    ScratchFolder folder;
    const std::string fresh = folder.File("Kalmoria.D05");
    CreateEmptyFileIfMissing(fresh);
    EXPECT_TRUE(FileExists(fresh));
    EXPECT_EQ(ReadRaw(fresh), "");
    const std::string existing = folder.File("Kalmoria.D01");
    WriteRaw(existing, "#R:1\r\nhouse`1`\r\n");
    CreateEmptyFileIfMissing(existing);
    EXPECT_EQ(ReadRaw(existing), "#R:1\r\nhouse`1`\r\n");
    EXPECT_THROW(CreateEmptyFileIfMissing(folder.File("gone/x")), InOutError);
}

TEST(AppendLineTest, CreatesThenAppendsWithCrLf) {
    ScratchFolder folder;
    const std::string path = folder.File("events.log");
    AppendLine(path, "first");
    AppendLine(path, "");
    AppendLine(path, "third");
    EXPECT_EQ(ReadRaw(path), "first\r\n\r\nthird\r\n");
    EXPECT_THROW(AppendLine(folder.File("gone/events.log"), "x"), InOutError);
}

TEST(ReplaceFileTest, WritesLinesWithCrLf) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D02");
    WriteRaw(path, "old content that is longer than the new one\r\n");
    ReplaceFileLines(path, {"#R:2", "a`1`", "", "b`2`"});
    EXPECT_EQ(ReadRaw(path), "#R:2\r\na`1`\r\n\r\nb`2`\r\n");
    ReplaceFileBytes(path, "raw\0bytes\n"s);
    EXPECT_EQ(ReadRaw(path), "raw\0bytes\n"s);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D02"});
}

TEST(ReplaceFileTest, CreatesAMissingFileUnderTheUmask) {
    ScratchFolder folder;
    const std::string path = folder.File("new.txt");
    const mode_t oldMask = ::umask(022);
    ReplaceFileLines(path, {"x"});
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadRaw(path), "x\r\n");
}

TEST(ReplaceFileTest, KeepsTheModeBits) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D03");
    for (const mode_t mode : {0600u, 0640u, 0755u, 0444u}) {
        if ((mode & 0200u) == 0 && ::geteuid() != 0) continue;  // only root may replace it
        WriteRaw(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ReplaceFileLines(path, {"new"});
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(ReadRaw(path), "new\r\n");
    }
}

TEST(ReplaceFileTest, ASymbolicLinkStaysALink) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("real"));
    const std::string target = folder.File("real/Kalmoria.D04");
    WriteRaw(target, "old\r\n");
    struct Link {
        std::string path;
        std::string pointsTo;
    };
    const Link links[] = {
        {folder.File("absolute.D04"), target},
        {folder.File("relative.D04"), "real/Kalmoria.D04"},
        {folder.File("chain.D04"), "relative.D04"},
    };
    for (const Link& link : links) {
        std::filesystem::create_symlink(link.pointsTo, link.path);
        ReplaceFileLines(link.path, {"through " + link.path});
        EXPECT_TRUE(std::filesystem::is_symlink(link.path));
        EXPECT_EQ(std::filesystem::read_symlink(link.path).string(), link.pointsTo);
        EXPECT_EQ(ReadRaw(target), "through " + link.path + "\r\n");
    }
    EXPECT_EQ(NamesIn(folder.File("real")), std::vector<std::string>{"Kalmoria.D04"});
}

TEST(ReplaceFileTest, ADanglingLinkGetsItsTargetCreated) {
    ScratchFolder folder;
    const std::string link = folder.File("link.txt");
    std::filesystem::create_symlink("target.txt", link);
    ReplaceFileLines(link, {"made"});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadRaw(folder.File("target.txt")), "made\r\n");
}

TEST(ReplaceFileTest, TheTemporaryFileIsRecognisableAndBesideTheTarget) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D06");
    WriteRaw(path, "old\r\n");
    std::vector<std::string> during;
    ReplaceFileStreamed(path, [&](const std::function<void(std::string_view)>& write) {
        write("new\r\n");
        during = NamesIn(folder.path());
    });
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].rfind(".Kalmoria.D06.kalmtmp-", 0), 0u) << during[0];
    EXPECT_EQ(during[0].size(), std::string(".Kalmoria.D06.kalmtmp-XXXXXX").size());
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D06"});
}

TEST(ReplaceFileTest, AnAbandonedReplaceLeavesTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D07");
    const std::string old = "#R:1\r\nold`1`\r\n";
    WriteRaw(path, old);
    EXPECT_THROW(ReplaceFileStreamed(path,
                                     [](const std::function<void(std::string_view)>& write) {
                                         write(std::string(3 << 20, 'x'));
                                         throw ConvertError("x");
                                     }),
                 ConvertError);
    EXPECT_EQ(ReadRaw(path), old);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D07"});
}

TEST(ReplaceFileTest, AMissingFolderIsPathNotFound) {
    ScratchFolder folder;
    const std::string path = folder.File("gone/Kalmoria.D01");
    try {
        ReplaceFileLines(path, {"x"});
        ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.text(), "Path not found");
        EXPECT_EQ(e.fileName(), path);
    }
}

class FailingDiskTest : public testing::Test {
protected:
    ScratchFolder m_scratch;
    std::string m_folder = m_scratch.File("disk");
    void SetUp() override { std::filesystem::create_directory(m_folder); }
};

TEST_F(FailingDiskTest, FullDiskLeavesTheOldFileAndNoTemporary) {
    TestMount mount = TestMount::Tmpfs(m_folder, 64 * 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    const std::string path = m_folder + "/Kalmoria.D01";
    const std::string old = "#R:1\r\n" + std::string(16 * 1024, 'o') + "\r\n";
    WriteRaw(path, old);
    ASSERT_EQ(ReadRaw(path), old);
    try {
        ReplaceFileLines(path, {"#R:1", std::string(200 * 1024, 'n')});
        ADD_FAILURE() << "a full disk was reported as success";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.text(), "Disk full");
        EXPECT_EQ(e.fileName(), path);
    }
    EXPECT_EQ(ReadRaw(path), old);
    EXPECT_EQ(NamesIn(m_folder), std::vector<std::string>{"Kalmoria.D01"});
}

TEST_F(FailingDiskTest, FullDiskCutsAHalfAppendedLineBack) {
    TestMount mount = TestMount::Tmpfs(m_folder, 64 * 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    const std::string path = m_folder + "/events.log";
    AppendLine(path, "kept");
    try {
        AppendLine(path, std::string(200 * 1024, 'x'));
        ADD_FAILURE() << "a full disk was reported as success";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.text(), "Disk full");
    }
    EXPECT_EQ(ReadRaw(path), "kept\r\n");
}

TEST_F(FailingDiskTest, ReadOnlyFolderLeavesTheOldFileAndNoTemporary) {
    const std::string path = m_folder + "/Kalmoria.D01";
    const std::string old = "#R:1\r\nold`1`\r\n";
    WriteRaw(path, old);
    TestMount mount = TestMount::ReadOnlyBind(m_folder);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    for (const auto& replace : {+[](const std::string& p) { ReplaceFileLines(p, {"new"}); },
                                +[](const std::string& p) { AppendLine(p, "new"); }}) {
        try {
            replace(path);
            ADD_FAILURE() << "a read-only folder was reported as success";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.text(), "Access denied");
            EXPECT_EQ(std::string(e.what()), "Access denied: " + path);
        }
        EXPECT_EQ(ReadRaw(path), old);
        EXPECT_EQ(NamesIn(m_folder), std::vector<std::string>{"Kalmoria.D01"});
    }
}

TEST(ErrorTextTest, RuntimeTextsForErrnoValues) {
    ScratchFolder folder;
    struct Case {
        int err;
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {ENOENT, folder.File("x"), "File not found"},
        {ENOENT, folder.File("gone/x"), "Path not found"},
        {ENOTDIR, folder.File("x"), "Path not found"},
        {EMFILE, folder.File("x"), "Too many open files"},
        {EACCES, folder.File("x"), "Access denied"},
        {EROFS, folder.File("x"), "Access denied"},
        {ENOSPC, folder.File("x"), "Disk full"},
        {EIO, folder.File("x"), "I/O error " + std::to_string(EIO)},
    };
    for (const Case& c : cases) {
        const InOutError e = IoErrorFromErrno(c.err, c.path);
        EXPECT_EQ(e.text(), c.text) << c.err;
        EXPECT_EQ(std::string(e.what()), c.text + ": " + c.path);
    }
    EXPECT_STREQ(ConvertError("1 ").what(), "'1 ' is not a valid integer value");
    EXPECT_EQ(ConvertError("x2").offendingText(), "x2");

    const ConvertError located(ConvertError("3^"), "Kalmoria.D01, line 17");
    EXPECT_STREQ(located.what(), "'3^' is not a valid integer value (Kalmoria.D01, line 17)");
    EXPECT_EQ(located.offendingText(), "3^");
    const InOutError io(IoErrorFromErrno(ENOSPC, "Kalmoria.D01"), "line 2");
    EXPECT_STREQ(io.what(), "Disk full: Kalmoria.D01 (line 2)");
    EXPECT_EQ(io.text(), "Disk full");
    EXPECT_EQ(io.fileName(), "Kalmoria.D01");
}

}  // namespace
}  // namespace kalm
