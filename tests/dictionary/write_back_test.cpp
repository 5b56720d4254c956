// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the write-back at the end of a load keeps and when it declines: the bytes after a
// byte 26, a file that another program saved while we loaded, a file whose owner we cannot
// keep. A declined write-back keeps the file, logs one event line and loads from memory.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/load_test_support.h"
#include "dictionary/loader.h"
#include "dictionary/store.h"
#include "platform/atomic_replace.h"
#include "platform/scratch_folder.h"
#include "program/app_files.h"

namespace kalm {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::LoadTest;
using testing_support::ReadBytes;
using testing_support::ReadCrLfLines;
using testing_support::Rec;
using testing_support::WriteBytes;

class WriteBackTest : public LoadTest {
protected:
    std::string EventLog() const { return ReadBytes(EventLogPath(m_appDir)); }
};

// The text ends at the byte 26; the rewrite puts everything from it on back unchanged after
// its last line, so the next load reads the same records and the bytes are still there.
TEST_F(WriteBackTest, KeepsEveryByteFromAByte26On) {
    InstallFixture("endoftext.txt", 1);
    const std::string old = ReadBytes(DataFile(1));
    const std::string tail = old.substr(old.find('\x1a'));
    SetLanguages(1, 2);
    LoadDictionary(1);
    const std::vector<std::string> sorted = {Rec("apple", "#appel"), Rec("fig", "#vijg"),
                                             Rec("pear", "#peer")};
    EXPECT_EQ(Store().EntryLines[1], sorted);
    const std::string rewritten = ReadBytes(DataFile(1));
    EXPECT_EQ(rewritten,
              testing_support::JoinCrLf({"#R:3", sorted[0], sorted[1], sorted[2]}) + tail);

    LoadDictionary(1);
    EXPECT_EQ(Store().EntryLines[1], sorted);
    EXPECT_EQ(ReadBytes(DataFile(1)), rewritten);
}

// The line that says where the records come from is kept where it stands by the sort and
// the merge of a rewrite, so an import still knows the file's source after any start.
TEST_F(WriteBackTest, KeepsTheSourceLineThroughSortAndMerge) {
    WriteBytes(DataFile(1),
               testing_support::JoinCrLf({"#R:4", "#source: table words.tsv", Rec("fig", "#vijg"),
                                          Rec("apple", "#appel"), Rec("apple", "#appel^appeltje"),
                                          Rec("pear", "#peer")}));
    SetLanguages(1, 2);
    LoadDictionary(1);
    const std::vector<std::string> lines = ReadCrLfLines(DataFile(1));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "#R:3");
    EXPECT_EQ(lines[1], "#source: table words.tsv");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#source: table words.tsv"), 1);
    EXPECT_EQ(Store().EntryLines[1].size(), 3u);
}

// Another program saves the file after we read it and before our rename: its version stays,
// the load goes on from memory, and the event log says why the file was not rewritten.
TEST_F(WriteBackTest, AFileSavedMeanwhileIsKeptAndLogged) {
    InstallFixture("descending.txt", 1);
    const std::string saved = ReadBytes(DataFile(1)) + Rec("echo", "#echo") + "\r\n";
    SetLanguages(1, 2);
    test::BeforeRenameSeam seam([&](const std::string& target) {
        if (target == DataFile(1).string()) WriteBytes(DataFile(1), saved);
    });
    LoadDictionary(1);
    EXPECT_EQ(ReadBytes(DataFile(1)), saved);
    EXPECT_EQ(Store().EntryLines[1].front(), Rec("alpha", "#alfa"));
    EXPECT_EQ(Store().Loading[1], 0);
    EXPECT_EQ(Store().OutOfOrder[1], 0);
    EXPECT_THAT(EventLog(),
                HasSubstr("~!~1~0~Kalmoria.D01 not rewritten: changed since it was read\r\n"));
}

// The same with a change of the same size whose modification time is put back to the
// nanosecond: the change time still tells, and the change is kept and logged.
TEST_F(WriteBackTest, AChangeWhoseTimeWasPutBackIsKeptAndLogged) {
    InstallFixture("descending.txt", 1);
    std::string saved = ReadBytes(DataFile(1));
    saved[saved.find("#alfa")] = '!';
    SetLanguages(1, 2);
    test::BeforeRenameSeam seam([&](const std::string& target) {
        if (target != DataFile(1).string()) return;
        struct stat st {};
        ::stat(target.c_str(), &st);
        test::AwaitNewerChangeTime(target);
        WriteBytes(DataFile(1), saved);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    });
    LoadDictionary(1);
    EXPECT_EQ(ReadBytes(DataFile(1)), saved);
    EXPECT_THAT(EventLog(),
                HasSubstr("~!~1~0~Kalmoria.D01 not rewritten: changed since it was read\r\n"));
}

// A member of the file's group loads a file another user owns: the new file could not be
// that user's, so the old one stays, and the load still succeeds.
TEST_F(WriteBackTest, AFileWhoseOwnerCannotBeKeptIsKeptAndLogged) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
    constexpr uid_t owner = 4201;
    constexpr gid_t group = 4202;
    constexpr uid_t member = 4203;
    InstallFixture("descending.txt", 1);
    const std::string old = ReadBytes(DataFile(1));
    ASSERT_EQ(::chmod(m_folder.c_str(), 0777), 0);
    ASSERT_EQ(::chown(DataFile(1).c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(DataFile(1).c_str(), 0664), 0);
    SetLanguages(1, 2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t groups[] = {group};
        if (::setgroups(1, groups) != 0 || ::setgid(group) != 0 || ::setuid(member) != 0) {
            ::_exit(3);
        }
        try {
            LoadDictionary(1);
            ::_exit(Store().EntryLines[1].front() == Rec("alpha", "#alfa") ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not sorted, 2: the load failed, 3: no such user";
    EXPECT_EQ(ReadBytes(DataFile(1)), old);
    EXPECT_THAT(EventLog(),
                HasSubstr("~!~1~0~Kalmoria.D01 not rewritten: its owner could not be kept\r\n"));
}

// The file as the write-back leaves it, and the inode and time that tell whether it was
// replaced.
struct OnDisk {
    std::string bytes;
    ino_t inode = 0;
    timespec modified{};
};

OnDisk Look(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {ReadBytes(path), st.st_ino, st.st_mtim};
}

bool SameFile(const OnDisk& a, const OnDisk& b) {
    return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

const std::string Sorted = testing_support::JoinCrLf(
    {"#R:3", Rec("apple", "#appel"), Rec("fig", "#vijg"), Rec("pear", "#peer")});

struct StartCase {
    const char* name;
    std::string bytes;
    bool replaced;  // by the first start
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const StartCase StartCases[] = {
    {"SortedKept", Sorted, false},
    {"SortedWithBytesAfterByte26Kept", Sorted + "\x1a" + "tail\r\n", false},
    {"OutOfOrderReplaced",
     testing_support::JoinCrLf(
         {"#R:3", Rec("fig", "#vijg"), Rec("apple", "#appel"), Rec("pear", "#peer")}),
     true},
    {"NoHeaderReplaced",
     testing_support::JoinCrLf({Rec("apple", "#appel"), Rec("fig", "#vijg"), Rec("pear", "#peer")}),
     true},
    {"WrongCountReplaced",
     testing_support::JoinCrLf(
         {"#R:4", Rec("apple", "#appel"), Rec("fig", "#vijg"), Rec("pear", "#peer")}),
     true},
    {"LineFeedsReplaced",
     "#R:3\n" + Rec("apple", "#appel") + "\n" + Rec("fig", "#vijg") + "\n" + Rec("pear", "#peer") +
         "\n",
     true},
    {"DuplicateMergedReplaced",
     testing_support::JoinCrLf({"#R:4", Rec("apple", "#appel"), Rec("apple", "#appel"),
                                Rec("fig", "#vijg"), Rec("pear", "#peer")}),
     true},
};

class WriteBackStartTest : public WriteBackTest, public testing::WithParamInterface<StartCase> {};

// A start rewrites a file only when its bytes would change; a second start on the file a
// first one wrote leaves it as it is, inode and time included.
TEST_P(WriteBackStartTest, ReplacesOnlyWhatWouldChange) {
    WriteBytes(DataFile(1), GetParam().bytes);
    SetLanguages(1, 2);
    const OnDisk before = Look(DataFile(1));
    LoadDictionary(1);
    const OnDisk first = Look(DataFile(1));
    EXPECT_EQ(!SameFile(before, first), GetParam().replaced);
    if (!GetParam().replaced) {
        EXPECT_EQ(first.bytes, before.bytes);
    }

    LoadDictionary(1);
    const OnDisk second = Look(DataFile(1));
    EXPECT_TRUE(SameFile(first, second));
    EXPECT_EQ(second.bytes, first.bytes);
    EXPECT_EQ(EventLog().find("not rewritten"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, WriteBackStartTest, testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A data file with a second hard link: a rename would split the link, so a file already as
// it would be written is left alone, and one that needs a rewrite is kept and logged, as a
// file whose owner cannot be kept is.
TEST_F(WriteBackTest, AFileWithAnotherHardLinkIsNeverSplit) {
    const struct {
        const char* name;
        std::string bytes;
        bool logged;
    } cases[] = {
        {"sorted", Sorted, false},
        {"out_of_order",
         testing_support::JoinCrLf(
             {"#R:3", Rec("fig", "#vijg"), Rec("apple", "#appel"), Rec("pear", "#peer")}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(EventLogPath(m_appDir));
        const std::filesystem::path other = m_folder / "linked.D01";
        std::filesystem::remove(other);
        WriteBytes(DataFile(1), c.bytes);
        ASSERT_EQ(::link(DataFile(1).c_str(), other.c_str()), 0);
        SetLanguages(1, 2);
        const OnDisk before = Look(DataFile(1));
        LoadDictionary(1);
        EXPECT_TRUE(SameFile(before, Look(DataFile(1))));
        EXPECT_EQ(Look(other).inode, before.inode);
        EXPECT_EQ(ReadBytes(DataFile(1)), c.bytes);
        EXPECT_EQ(Store().EntryLines[1].front(), Rec("apple", "#appel"));
        const std::string log = std::filesystem::exists(EventLogPath(m_appDir)) ? EventLog() : "";
        if (c.logged) {
            EXPECT_THAT(log, HasSubstr("~!~1~0~Kalmoria.D01 not rewritten: it has further hard "
                                       "links\r\n"));
        } else {
            EXPECT_EQ(log.find("not rewritten"), std::string::npos);
        }
    }
}

// A file already in order that another program saves meanwhile is declined and logged as
// any rewrite is, and a writer's leftover temporary goes all the same.
TEST_F(WriteBackTest, AnUnchangedFileSavedMeanwhileIsKeptAndLogged) {
    WriteBytes(DataFile(1), Sorted);
    const std::filesystem::path leftover = m_folder / ".Kalmoria.D01.kalmtmp-abc123";
    WriteBytes(leftover, "half");
    const std::string saved = Sorted + Rec("quince", "#kwee") + "\r\n";
    SetLanguages(1, 2);
    test::BeforeRenameSeam seam([&](const std::string& target) {
        if (target == DataFile(1).string()) WriteBytes(DataFile(1), saved);
    });
    LoadDictionary(1);
    EXPECT_EQ(ReadBytes(DataFile(1)), saved);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(Store().Loading[1], 0);
    EXPECT_THAT(EventLog(),
                HasSubstr("~!~1~0~Kalmoria.D01 not rewritten: changed since it was read\r\n"));
}

}  // namespace
}  // namespace kalm
