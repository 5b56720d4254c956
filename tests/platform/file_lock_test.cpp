// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that writers of one file share: a second holder waits for the first, and a lock
// file that cannot be made is an error naming it.

#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/errors.h"
#include "platform/scratch_folder.h"

namespace kalm {
namespace {

TEST(FileLock, ASecondHolderWaitsForTheFirst) {
    test::ScratchFolder folder;
    const std::string lock = folder.File("x.INI.lock");
    int go[2];
    int got[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(got), 0);
    // The child exists before the lock is taken, so it holds no copy of the locked file.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) ::_exit(1);
        FileLock mine(lock);  // waits until the parent lets go
        byte = 'L';
        ::_exit(::write(got[1], &byte, 1) == 1 ? 0 : 1);
    }
    ::close(got[1]);
    auto held = std::make_unique<FileLock>(lock);
    const char start = 'G';
    ASSERT_EQ(::write(go[1], &start, 1), 1);
    // The child cannot have the lock while we hold it: nothing arrives within a while.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(got[0], &set);
    timeval wait{0, 300000};
    EXPECT_EQ(::select(got[0] + 1, &set, nullptr, nullptr, &wait), 0);
    held.reset();
    char byte = 0;
    EXPECT_EQ(::read(got[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'L');
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {go[0], go[1], got[0]}) ::close(fd);
}

TEST(FileLock, AMissingFolderIsAnInputOutputErrorNamingTheLockFile) {
    try {
        FileLock lock("/nonexistent-folder/x.INI.lock");
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/x.INI.lock"),
                  std::string::npos);
    }
}

// A lock file is never followed through a link (one to a missing path would create its
// target), and one that is a folder says so.
TEST(FileLock, AFolderOrALinkIsNoLockFile) {
    test::ScratchFolder folder;
    const std::string lock = folder.File("x.INI.lock");
    const std::string target = folder.File("made-through-the-link");
    const struct {
        const char* name;
        void (*make)(const std::string& lock, const std::string& target);
        const char* text;
    } cases[] = {
        {"folder", [](const std::string& l, const std::string&) { ::mkdir(l.c_str(), 0700); },
         "Is a folder"},
        {"link_to_a_missing_path",
         [](const std::string& l, const std::string& t) {
             EXPECT_EQ(::symlink(t.c_str(), l.c_str()), 0);
         },
         "Is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(lock);
        c.make(lock, target);
        try {
            FileLock held(lock);
            ADD_FAILURE() << "locked";
        } catch (const InOutError& error) {
            EXPECT_EQ(error.text(), c.text);
            EXPECT_EQ(error.fileName(), lock);
        }
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

}  // namespace
}  // namespace kalm
