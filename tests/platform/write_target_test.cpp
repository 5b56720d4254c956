// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file the user names: the way each type of file is written, and the nodes that a
// write must never replace by a regular file (FIFOs, character and block devices, folders).
// The device nodes are made in a scratch folder (as root), never the system's own.

#include "platform/write_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "scratch_folder.h"

namespace kalm {
namespace {

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

struct WayCase {
    const char* name;
    std::optional<mode_t> mode;
    WriteWay expected;
};

void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

const WayCase WayCases[] = {
    {"NoFile", std::nullopt, WriteWay::Replace},
    {"RegularFile", S_IFREG | 0644, WriteWay::Replace},
    {"Fifo", S_IFIFO | 0600, WriteWay::InPlace},
    {"CharacterDevice", S_IFCHR | 0666, WriteWay::InPlace},
    {"Folder", S_IFDIR | 0755, WriteWay::RefuseFolder},
    {"BlockDevice", S_IFBLK | 0660, WriteWay::RefuseSpecial},
    {"Socket", S_IFSOCK | 0755, WriteWay::RefuseSpecial},
};

class WriteWayTest : public testing::TestWithParam<WayCase> {};

TEST_P(WriteWayTest, FollowsTheFileType) {
    EXPECT_EQ(WriteWayFor(GetParam().mode), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Types, WriteWayTest, testing::ValuesIn(WayCases),
                         [](const auto& info) { return std::string(info.param.name); });

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A device node of the scratch folder with the numbers of a system device; false where this
// user may not make one.
bool MakeNode(const std::string& path, mode_t type, unsigned major, unsigned minor) {
    return ::mknod(path.c_str(), type | 0666, ::makedev(major, minor)) == 0;
}

std::string MessageOf(const std::string& path, std::string_view bytes) {
    try {
        WriteFileBytes(path, bytes);
    } catch (const InOutError& e) {
        return e.what();
    }
    return "";
}

TEST(WriteTargetTest, FifoIsWrittenInPlace) {
    ScratchFolder folder;
    const std::string fifo = folder.File("out.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that is there before the write and does not wait: the bytes stay in the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(MessageOf(fifo, "a,b\r\n"), "");
    char got[64];
    const ssize_t size = ::read(reader, got, sizeof got);
    ::close(reader);
    EXPECT_EQ(std::string(got, size > 0 ? static_cast<size_t>(size) : 0), "a,b\r\n");
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.csv"});
}

// A reader that goes away half-way makes the write fail, naming the file; the program lives on.
TEST(WriteTargetTest, FifoWhoseReaderLeavesFailsByName) {
    ScratchFolder folder;
    const std::string fifo = folder.File("out.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread reader([&fifo] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        char some[16];
        [[maybe_unused]] const ssize_t got = ::read(fd, some, sizeof some);
        ::close(fd);
    });
    const std::string bytes(size_t{4} << 20, 'x');
    EXPECT_EQ(MessageOf(fifo, bytes), "I/O error " + std::to_string(EPIPE) + ": " + fifo);
    reader.join();
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);
}

TEST(WriteTargetTest, CharacterDevicesAreWrittenInPlaceAndTheirErrorsNameThem) {
    ScratchFolder folder;
    const std::string null = folder.File("null");
    const std::string full = folder.File("full");
    if (!MakeNode(null, S_IFCHR, 1, 3) || !MakeNode(full, S_IFCHR, 1, 7))
        GTEST_SKIP() << "making device nodes needs root";
    EXPECT_EQ(MessageOf(null, "words\r\n"), "");
    EXPECT_EQ(MessageOf(full, "words\r\n"), "Disk full: " + full);
    EXPECT_EQ(TypeOf(null), S_IFCHR);
    EXPECT_EQ(TypeOf(full), S_IFCHR);
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"full", "null"}));
}

TEST(WriteTargetTest, FoldersAndBlockDevicesAreRefused) {
    ScratchFolder folder;
    const std::string sub = folder.File("adir");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    EXPECT_EQ(MessageOf(sub, "x"), "Is a folder: " + sub);
    EXPECT_EQ(TypeOf(sub), S_IFDIR);
    const std::string block = folder.File("disk");
    if (!MakeNode(block, S_IFBLK, 7, 0)) GTEST_SKIP() << "making device nodes needs root";
    EXPECT_EQ(MessageOf(block, "x"), "Is not a regular file: " + block);
    EXPECT_EQ(TypeOf(block), S_IFBLK);
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"adir", "disk"}));
}

TEST(WriteTargetTest, RegularFilesAndLinksToThemAreReplaced) {
    ScratchFolder folder;
    const std::string file = folder.File("list.csv");
    WriteRaw(file, "old\r\n");
    ASSERT_EQ(::symlink("list.csv", folder.File("link.csv").c_str()), 0);
    EXPECT_EQ(MessageOf(folder.File("link.csv"), "new\r\n"), "");
    EXPECT_EQ(ReadRaw(file), "new\r\n");
    EXPECT_EQ(TypeOf(folder.File("link.csv")), S_IFLNK);
    EXPECT_EQ(MessageOf(folder.File("new.csv"), "made\r\n"), "");
    EXPECT_EQ(ReadRaw(folder.File("new.csv")), "made\r\n");
}

// A replace through the atomic path never renames over a node either.
TEST(WriteTargetTest, AtomicReplaceRefusesWhatIsNoRegularFile) {
    ScratchFolder folder;
    const std::string fifo = folder.File("Kalmoria.D01");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        ReplaceFileBytes(fifo, "x");
        ADD_FAILURE() << "a FIFO was replaced";
    } catch (const InOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Is not a regular file: " + fifo);
    }
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D01"});
}

TEST(WriteTargetTest, FolderWithoutRoomForATemporarySaysSo) {
    ScratchFolder folder;
    const std::string sub = folder.File("ro");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    test::TestMount mount = test::TestMount::ReadOnlyBind(sub);
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    EXPECT_EQ(MessageOf(sub + "/out.csv", "x"),
              "Cannot create a temporary file in " + sub + ": " + sub + "/out.csv");
}

}  // namespace
}  // namespace kalm
