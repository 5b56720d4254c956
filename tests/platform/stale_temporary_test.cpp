// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A writer killed during an atomic replace leaves its temporary file behind. The next replace
// of the same file removes such leftovers, and only those: a temporary that a live writer
// still holds stays, as do files of other names.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "scratch_folder.h"

namespace kalm {
namespace {

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

struct LeftoverCase {
    const char* name;
    std::vector<std::string> files;  // beside Kalmoria.D01 before the replace
    std::vector<std::string> kept;   // what is there afterwards besides Kalmoria.D01
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

const LeftoverCase LeftoverCases[] = {
    {"OneLeftoverRemoved", {".Kalmoria.D01.kalmtmp-Ab12Cd"}, {}},
    {"ManyLeftoversRemoved",
     {".Kalmoria.D01.kalmtmp-aaaaaa", ".Kalmoria.D01.kalmtmp-bbbbbb",
      ".Kalmoria.D01.kalmtmp-cccccc"},
     {}},
    {"OtherFilesLeftoversKept",
     {".Kalmoria.D02.kalmtmp-aaaaaa", ".Kalmduoennl.INI.kalmtmp-bbbbbb"},
     {".Kalmduoennl.INI.kalmtmp-bbbbbb", ".Kalmoria.D02.kalmtmp-aaaaaa"}},
    {"NamesNotOfOurPatternKept",
     {".Kalmoria.D01.kalmtmp-short", ".Kalmoria.D01.kalmtmp-toolong1",
      "Kalmoria.D01.kalmtmp-abcdef", ".Kalmoria.D01.kalmtmp-"},
     {".Kalmoria.D01.kalmtmp-", ".Kalmoria.D01.kalmtmp-short", ".Kalmoria.D01.kalmtmp-toolong1",
      "Kalmoria.D01.kalmtmp-abcdef"}},
};

class LeftoverTest : public testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverTest, ReplaceRemovesOnlyItsOwnLeftovers) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    WriteRaw(path, "old\r\n");
    for (const std::string& name : GetParam().files) WriteRaw(folder.File(name), "half a file");
    ReplaceFileLines(path, {"new"});
    EXPECT_EQ(ReadRaw(path), "new\r\n");
    std::vector<std::string> expected = GetParam().kept;
    expected.push_back("Kalmoria.D01");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftoverTest, testing::ValuesIn(LeftoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A temporary whose writer is alive holds a lock; it is not touched.
TEST(StaleTemporaryTest, ATemporaryALiveWriterHoldsIsKept) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    const std::string busy = folder.File(".Kalmoria.D01.kalmtmp-busy01");
    WriteRaw(path, "old\r\n");
    WriteRaw(busy, "being written");
    const int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ReplaceFileLines(path, {"new"});
    EXPECT_EQ(ReadRaw(busy), "being written");
    ::close(fd);
    ReplaceFileLines(path, {"newer"});
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D01"});
    EXPECT_EQ(ReadRaw(path), "newer\r\n");
}

// A real writer killed half-way: its temporary stays until the next replace of that file.
TEST(StaleTemporaryTest, AWriterKilledHalfWayLeavesNothingAfterTheNextReplace) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    WriteRaw(path, "old\r\n");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ReplaceFileStreamed(path, [&](const std::function<void(std::string_view)>& write) {
            write(std::string(4 << 20, 'x'));
            [[maybe_unused]] const ssize_t put = ::write(ready[1], "w", 1);
            ::pause();
        });
        ::_exit(0);
    }
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(NamesIn(folder.path()).size(), 2u) << "the killed writer's temporary is there";
    EXPECT_EQ(ReadRaw(path), "old\r\n");

    ReplaceFileLines(path, {"new"});
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D01"});
    EXPECT_EQ(ReadRaw(path), "new\r\n");
}

}  // namespace
}  // namespace kalm
