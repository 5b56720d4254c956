// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/errors.h"
#include "platform/scratch_folder.h"

namespace kalm {
namespace {

using namespace std::chrono_literals;
using Mode = FolderLock::Mode;

// Counts the waits it is told of and ends each after `tries` questions.
class CountingWaiter : public FolderLockWaiter {
public:
    explicit CountingWaiter(int tries) : m_tries(tries) {}
    void Waiting() override { ++waits; }
    bool KeepWaiting() override { return ++questions < m_tries; }
    int waits = 0;
    int questions = 0;

private:
    int m_tries;
};

struct LockCase {
    const char* name;
    Mode held;
    Mode wanted;
    bool granted;
};

class FolderLockModes : public testing::TestWithParam<LockCase> {};

// Readers share the lock; a writer has it alone. Two locks of one lock file conflict as two
// programs' do, since each opens the file itself.
TEST_P(FolderLockModes, GrantOrWait) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.lock");
    FolderLock holder(path);
    ASSERT_TRUE(holder.Take(GetParam().held, nullptr));
    FolderLock other(path);
    CountingWaiter waiter(3);
    EXPECT_EQ(other.Take(GetParam().wanted, &waiter), GetParam().granted);
    EXPECT_EQ(other.Held(), GetParam().granted);
    EXPECT_EQ(waiter.waits, GetParam().granted ? 0 : 1);
    EXPECT_EQ(waiter.questions, GetParam().granted ? 0 : 3);
    holder.Release();
    EXPECT_TRUE(other.Take(GetParam().wanted, nullptr, 0ms));
}

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLockModes,
    testing::Values(LockCase{"ReadersShare", Mode::Shared, Mode::Shared, true},
                    LockCase{"WriterWaitsForReader", Mode::Shared, Mode::Exclusive, false},
                    LockCase{"ReaderWaitsForWriter", Mode::Exclusive, Mode::Shared, false},
                    LockCase{"WriterWaitsForWriter", Mode::Exclusive, Mode::Exclusive, false}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST(FolderLock, AWaitEndsAtItsLimit) {
    test::ScratchFolder folder;
    FolderLock holder(folder.File("Kalmoria.lock"));
    ASSERT_TRUE(holder.Take(Mode::Exclusive, nullptr));
    FolderLock other(folder.File("Kalmoria.lock"));
    EXPECT_FALSE(other.Take(Mode::Exclusive, nullptr, 100ms));
    EXPECT_FALSE(other.Held());
}

// A lock file that is a symbolic link is not followed: no file appears where it points.
TEST(FolderLock, ALinkIsNotFollowed) {
    test::ScratchFolder folder;
    std::filesystem::create_symlink(folder.File("elsewhere"), folder.File("Kalmoria.lock"));
    EXPECT_THROW(FolderLock lock(folder.File("Kalmoria.lock")), InOutError);
    EXPECT_FALSE(std::filesystem::exists(folder.File("elsewhere")));
}

// The lock file stays when the lock is let go: a waiter locks the file everyone else sees.
TEST(FolderLock, TheLockFileStays) {
    test::ScratchFolder folder;
    {
        FolderLock lock(folder.File("Kalmoria.lock"));
        ASSERT_TRUE(lock.Take(Mode::Exclusive, nullptr));
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("Kalmoria.lock")));
}

}  // namespace
}  // namespace kalm
