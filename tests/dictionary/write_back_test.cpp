// What the write-back at the end of a load keeps and when it declines: the bytes after a
// byte 26, a file that another program saved while we loaded, a file whose owner we cannot
// keep. A declined write-back keeps the file, logs one event line and loads from memory.

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace kalm
