// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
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

// An existing file must keep its bytes, so creation may not truncate it. Parent folders are not
// made either: "gone" does not exist, so the last call throws.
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
    // An empty line still gets its own CrLf, which is why the expected bytes hold two line ends in
    // a row after "first".
    AppendLine(path, "");
    AppendLine(path, "third");
    EXPECT_EQ(ReadRaw(path), "first\r\n\r\nthird\r\n");
    EXPECT_THROW(AppendLine(folder.File("gone/events.log"), "x"), InOutError);
}

// Gives each test a folder to mount over. A TestMount local to the test body is destroyed before
// the fixture, so the unmount comes before the scratch folder is removed.
class FailingDiskTest : public testing::Test {
protected:
    ScratchFolder m_scratch;
    // Must stay declared after m_scratch: members are initialised in order of declaration, and
    // this path is built from it.
    std::string m_folder = m_scratch.File("disk");
    void SetUp() override { std::filesystem::create_directory(m_folder); }
};

TEST_F(FailingDiskTest, FullDiskLeavesTheOldFileAndNoTemporary) {
    TestMount mount = TestMount::Tmpfs(m_folder, 64 * 1024);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    const std::string path = m_folder + "/Kalmoria.D01";
    // 6 + 16384 + 2 = 16392 bytes, which fit in the 64 KiB mount; the 200 KiB line of the
    // replacement cannot.
    const std::string old = "#R:1\r\n" + std::string(16 * 1024, 'o') + "\r\n";
    WriteRaw(path, old);
    // WriteRaw reports no error, so reading back proves the old file was stored whole before the
    // replace is tried.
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
        // Larger than the whole mount, so the append runs out of room whatever part of it was
        // written first. The exact comparison below fails if any "x" stays behind "kept".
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
    // Written before the mount, since afterwards the folder takes no writes.
    WriteRaw(path, old);
    TestMount mount = TestMount::ReadOnlyBind(m_folder);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    // The unary plus turns each lambda into a plain function pointer. Without it the two lambdas
    // have different types and the braced list has no common element type to loop over.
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

// ENOENT has two texts, chosen by whether the parent folder exists: "x" lies in the real scratch
// folder, while "gone/x" has no parent. An errno without a text of its own, such as EIO, is shown
// by number.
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

    // Adding a place to an error changes only what(), which gets it in brackets. The offending
    // text, and below the text and file name, stay as they were, so code comparing them still
    // matches.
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
