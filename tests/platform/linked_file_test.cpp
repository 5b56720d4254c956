// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A settings or study file that is a symbolic link: written through the link only when its
// target is a regular file of the user running the program; otherwise the writers leave the
// file as it is and say why.

#include "platform/linked_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/profile.h"
#include "scratch_folder.h"

namespace kalm {
namespace {

using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

TEST(LinkedFileTest, OnlyALinkToARegularFileOfTheUserIsFollowed) {
    constexpr uint32_t user = 1000;
    const struct {
        const char* name;
        bool isLink;
        bool targetExists;
        uint32_t mode;
        uint32_t owner;
        LinkedFile expected;
    } cases[] = {
        {"no_link", false, true, S_IFREG | 0644, 4201, LinkedFile::NotALink},
        {"no_file_at_all", false, false, 0, 0, LinkedFile::NotALink},
        {"own_file", true, true, S_IFREG | 0600, user, LinkedFile::OwnFile},
        {"own_read_only_file", true, true, S_IFREG | 0400, user, LinkedFile::OwnFile},
        {"another_users_file", true, true, S_IFREG | 0666, 4201, LinkedFile::OtherUsersFile},
        {"roots_file", true, true, S_IFREG | 0644, 0, LinkedFile::OtherUsersFile},
        {"missing_target", true, false, 0, 0, LinkedFile::NoTarget},
        {"folder", true, true, S_IFDIR | 0700, user, LinkedFile::NotAFile},
        {"device", true, true, S_IFCHR | 0666, user, LinkedFile::NotAFile},
        {"fifo", true, true, S_IFIFO | 0600, user, LinkedFile::NotAFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JudgeLinkedFile(c.isLink, c.targetExists, c.mode, c.owner, user), c.expected)
            << c.name;
    }
}

// The settings writer leaves a link it may not follow and its target as they are and throws
// LinkedFileLeft naming the file; through a link to the user's own file it writes as ever.
TEST(LinkedFileTest, TheSettingsWriterFollowsOnlyALinkToTheUsersOwnFile) {
    ScratchFolder folder;
    const std::string ini = folder.File("Kalmduoennl.INI");
    const std::string target = folder.File("dotfiles.INI");
    const std::string before = "[Kalmduoennl]\r\nLang=1\r\n";
    WriteRaw(target, before);
    ASSERT_EQ(::symlink(target.c_str(), ini.c_str()), 0);
    WriteProfileString(ini, "Kalmduoennl", "Lang", "2");
    EXPECT_EQ(ReadRaw(target), "[Kalmduoennl]\r\nLang=2\r\n");

    const struct {
        const char* name;
        void (*make)(const std::string& target);
        LinkedFile reason;
        bool needsRoot;
    } cases[] = {
        {"missing", [](const std::string& t) { ::unlink(t.c_str()); }, LinkedFile::NoTarget, false},
        {"folder", [](const std::string& t) { ::mkdir(t.c_str(), 0700); }, LinkedFile::NotAFile,
         false},
        {"another_users",
         [](const std::string& t) {
             WriteRaw(t, "[Kalmduoennl]\r\nLang=1\r\n");
             [[maybe_unused]] const int handed = ::chown(t.c_str(), 4201, 4201);
         },
         LinkedFile::OtherUsersFile, true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(target);
        c.make(target);
        struct stat was {};
        const bool existed = ::lstat(target.c_str(), &was) == 0;
        try {
            WriteProfileString(ini, "Kalmduoennl", "Lang", "3");
            ADD_FAILURE() << "written through the link";
        } catch (const LinkedFileLeft& left) {
            EXPECT_EQ(left.reason(), c.reason);
            EXPECT_EQ(left.fileName(), ini);
        }
        struct stat now {};
        EXPECT_EQ(::lstat(target.c_str(), &now) == 0, existed);
        if (existed) {
            EXPECT_EQ(now.st_ino, was.st_ino);
        }
        if (existed && S_ISREG(now.st_mode)) {
            EXPECT_EQ(ReadRaw(target), before);
        }
        struct stat link {};
        ASSERT_EQ(::lstat(ini.c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
    }
}

}  // namespace
}  // namespace kalm
