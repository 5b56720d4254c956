// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A file its user may not write (mode 0444 in a folder the user may write) is not replaced:
// the atomic replace would otherwise put a new file in its place, and a settings file made
// read-only would silently change. Root may write any file, so as root the check runs in a
// child that has become the unprivileged user "nobody".

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/text_file.h"
#include "scratch_folder.h"

namespace kalm {
namespace {

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

constexpr uid_t Nobody = 65534;

// What one replace attempt gave.
enum Result : int { Replaced = 1, AccessDenied = 2, OtherFailure = 3 };

int TryReplace(const std::string& path) {
    try {
        ReplaceFileLines(path, {"new"});
        return Replaced;
    } catch (const InOutError& e) {
        return e.text() == "Access denied" ? AccessDenied : OtherFailure;
    }
}

// A replace of a file with the bytes it already holds, which is otherwise left as it is.
int TryReplaceSame(const std::string& path) {
    try {
        ReplaceFileStreamedUnlessSame(
            path, [](const std::function<void(std::string_view)>& write) { write("old\r\n"); },
            VersionOfFile(path));
        return Replaced;
    } catch (const InOutError& e) {
        return e.text() == "Access denied" ? AccessDenied : OtherFailure;
    }
}

int TryProfileWrite(const std::string& path) {
    try {
        WriteProfileString(path, "S", "K", "v");
        return Replaced;
    } catch (const ProfileWriteError& e) {
        return std::string(e.what()) == "Unable to write to " + path ? AccessDenied : OtherFailure;
    }
}

// Runs `attempt` as a user without privileges: this process when it is one, else a child
// that has given up root.
int AsUnprivilegedUser(const ScratchFolder& folder, const std::vector<std::string>& files,
                       int (*attempt)(const std::string&), const std::string& path) {
    if (::geteuid() != 0) return attempt(path);
    if (::chown(folder.path().c_str(), Nobody, Nobody) != 0) return OtherFailure;
    for (const std::string& file : files) {
        if (::chown(file.c_str(), Nobody, Nobody) != 0) return OtherFailure;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(OtherFailure);
        ::_exit(attempt(path));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : OtherFailure;
}

struct ModeCase {
    const char* name;
    mode_t mode;
    int expected;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

const ModeCase ModeCases[] = {
    {"ReadOnlyRefused", 0444, AccessDenied},
    {"OwnerReadOnlyRefused", 0400, AccessDenied},
    {"WritableReplaced", 0644, Replaced},
    {"OwnerWritableReplaced", 0600, Replaced},
};

class ReadOnlyFileTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ReadOnlyFileTest, DataFileReplacedOnlyWhenWritable) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    WriteRaw(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), GetParam().mode), 0);
    EXPECT_EQ(AsUnprivilegedUser(folder, {path}, TryReplace, path), GetParam().expected);
    EXPECT_EQ(ReadRaw(path), GetParam().expected == Replaced ? "new\r\n" : "old\r\n");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D01"});
}

// A rewrite that would change nothing is refused for a read-only file all the same.
TEST_P(ReadOnlyFileTest, UnchangedDataFileRefusedAlike) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    WriteRaw(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), GetParam().mode), 0);
    EXPECT_EQ(AsUnprivilegedUser(folder, {path}, TryReplaceSame, path), GetParam().expected);
    EXPECT_EQ(ReadRaw(path), "old\r\n");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D01"});
}

TEST_P(ReadOnlyFileTest, SettingsFileWrittenOnlyWhenWritable) {
    ScratchFolder folder;
    const std::string path = folder.File("wordsennl.INI");
    WriteRaw(path, "[S]\r\nK=old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), GetParam().mode), 0);
    EXPECT_EQ(AsUnprivilegedUser(folder, {path}, TryProfileWrite, path), GetParam().expected);
    EXPECT_EQ(ReadRaw(path),
              GetParam().expected == Replaced ? "[S]\r\nK=v\r\n" : "[S]\r\nK=old\r\n");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"wordsennl.INI"});
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyFileTest, testing::ValuesIn(ModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
