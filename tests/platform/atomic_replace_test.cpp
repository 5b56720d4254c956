// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a replace keeps besides the bytes: the version it was told to expect (another program
// may save the file between our read and our rename), and the owner, group, mode, access ACL
// and extended attributes of the file it replaces. The attribute cases need root: they hand
// the file to other users and run writers as them.

#include "platform/atomic_replace.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "scratch_folder.h"

namespace kalm {
namespace {

using namespace std::string_literals;

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

struct ChangeCase {
    // Used as the test's name suffix, so letters and digits only.
    const char* name;
    // What another program does to the file between our read and our rename.
    void (*change)(const std::string& path);
    // Also tells the test which outcome to expect: "new\r\n" means the replace goes through,
    // anything else means it must be declined.
    std::string expected;  // the file afterwards
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const ChangeCase ChangeCases[] = {
    {"Nothing", [](const std::string&) {}, "new\r\n"},
    {"Appended", [](const std::string& p) { WriteRaw(p, "old\r\nmore\r\n"); }, "old\r\nmore\r\n"},
    // Same size, same inode: only the modification time tells.
    {"SameSizeRewritten",
     [](const std::string& p) {
         struct stat st {};
         ::stat(p.c_str(), &st);
         WriteRaw(p, "OLD\r\n");
         const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec, st.st_mtim.tv_nsec + 1}};
         ::utimensat(AT_FDCWD, p.c_str(), times, 0);
     },
     "OLD\r\n"},
    // An editor that saves by renaming its own copy over the file: a new inode.
    {"SavedOverByRename",
     [](const std::string& p) {
         struct stat st {};
         ::stat(p.c_str(), &st);
         WriteRaw(p + ".editor", "old\r\n");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, (p + ".editor").c_str(), times, 0);
         std::rename((p + ".editor").c_str(), p.c_str());
     },
     "old\r\n"},
    // Same size, same inode, the modification time put back to the nanosecond: only the
    // change time, which no program can set, tells.
    {"SameSizeRewrittenTimePutBack",
     [](const std::string& p) {
         struct stat st {};
         ::stat(p.c_str(), &st);
         test::AwaitNewerChangeTime(p);
         WriteRaw(p, "OLD\r\n");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, p.c_str(), times, 0);
     },
     "OLD\r\n"},
};

class ChangedFileTest : public testing::TestWithParam<ChangeCase> {};

// The version is recorded first, the hook then alters the file during the replace, and the replace
// must notice. Either way the folder must end with one file, so a declined replace also has to
// remove its temporary file.
TEST_P(ChangedFileTest, ReplacesOnlyTheVersionThatWasRead) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    WriteRaw(path, "old\r\n");
    const FileVersion read = VersionOfFile(path);
    ASSERT_TRUE(read.exists);
    // Stays installed while this object lives. It acts only on the file under test and runs after
    // the version was recorded, which is the gap the test is about.
    test::BeforeRenameSeam seam([&](const std::string& target) {
        if (target == path) GetParam().change(path);
    });
    // Derived from the expected content, so a row needs no flag of its own. Even the row that ends
    // with "old\r\n" counts as a change.
    const bool changes = GetParam().expected != "new\r\n";
    try {
        ReplaceFileBytes(path, "new\r\n", &read);
        EXPECT_FALSE(changes) << "replaced a file that changed";
    } catch (const ReplaceDeclined& e) {
        EXPECT_TRUE(changes) << e.what();
        EXPECT_EQ(e.text(), "changed since it was read");
        EXPECT_EQ(e.fileName(), path);
    }
    EXPECT_EQ(ReadRaw(path), GetParam().expected);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D01"});
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedFileTest, testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A change made after the read and before a replace that would change nothing: the bytes
// differ from the ones to be written, so the replace must not rename over the change.
TEST(ReplaceFileTest, AnIdenticalRewriteKeepsAChangeWhoseTimeWasPutBack) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D01");
    WriteRaw(path, "old\r\n");
    const FileVersion read = VersionOfFile(path);
    test::AwaitNewerChangeTime(path);
    WriteRaw(path, "OLD\r\n");
    const timespec times[2] = {{0, UTIME_OMIT}, {read.modifiedSeconds, read.modifiedNanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    try {
        ReplaceFileStreamedUnlessSame(
            path, [](const std::function<void(std::string_view)>& write) { write("old\r\n"); },
            read);
        ADD_FAILURE() << "replaced a file that changed";
    } catch (const ReplaceDeclined& e) {
        EXPECT_EQ(e.text(), "changed since it was read");
    }
    EXPECT_EQ(ReadRaw(path), "OLD\r\n");
}

// Lines get CR LF, and an empty string becomes a bare line end. The old content is longer than the
// new, so leftover bytes would show.
TEST(ReplaceFileTest, WritesLinesWithCrLf) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D02");
    WriteRaw(path, "old content that is longer than the new one\r\n");
    ReplaceFileLines(path, {"#R:2", "a`1`", "", "b`2`"});
    EXPECT_EQ(ReadRaw(path), "#R:2\r\na`1`\r\n\r\nb`2`\r\n");
    // The byte form adds no line ends. The s suffix keeps the embedded zero, where a plain literal
    // would stop at it.
    ReplaceFileBytes(path, "raw\0bytes\n"s);
    EXPECT_EQ(ReadRaw(path), "raw\0bytes\n"s);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D02"});
}

TEST(ReplaceFileTest, CreatesAMissingFileUnderTheUmask) {
    ScratchFolder folder;
    const std::string path = folder.File("new.txt");
    // The mask belongs to the whole process, so it is put back right after the call, before an
    // assertion can leave the test early.
    const mode_t oldMask = ::umask(022);
    ReplaceFileLines(path, {"x"});
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 0666 without the bits of 022 is 0644. A file left with the private mode 0600 of a typical
    // temporary file would fail here.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadRaw(path), "x\r\n");
}

TEST(ReplaceFileTest, KeepsTheModeBits) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D03");
    // 0444 comes last, so no later round has to write over a read-only file.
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

// A rename onto the link's own name would turn the link into a regular file, so the replace has to
// find the real target and work there. The text written names the link, so each round proves its
// own write arrived.
TEST(ReplaceFileTest, ASymbolicLinkStaysALink) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("real"));
    const std::string target = folder.File("real/Kalmoria.D04");
    WriteRaw(target, "old\r\n");
    struct Link {
        std::string path;
        std::string pointsTo;
    };
    // A relative target is resolved from the folder of the link, not from the working directory.
    // The chain points to relative.D04 and so must come after it.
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
    // The temporary file would be made beside the real target, so that is the folder to check for
    // leftovers.
    EXPECT_EQ(NamesIn(folder.File("real")), std::vector<std::string>{"Kalmoria.D04"});
}

// The target does not exist yet: the replace must create it and leave the link itself alone.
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
    // The folder is listed from inside the writer callback, the moment when old file and temporary
    // file exist together.
    ReplaceFileStreamed(path, [&](const std::function<void(std::string_view)>& write) {
        write("new\r\n");
        during = NamesIn(folder.path());
    });
    ASSERT_EQ(during.size(), 2u);
    // The leading dot sorts before K, so the temporary file is expected first.
    EXPECT_EQ(during[0].rfind(".Kalmoria.D06.kalmtmp-", 0), 0u) << during[0];
    // The X's only give the length: six generated characters follow the dash.
    EXPECT_EQ(during[0].size(), std::string(".Kalmoria.D06.kalmtmp-XXXXXX").size());
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmoria.D06"});
}

TEST(ReplaceFileTest, AnAbandonedReplaceLeavesTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.File("Kalmoria.D07");
    const std::string old = "#R:1\r\nold`1`\r\n";
    WriteRaw(path, old);
    // The writer throws after 3 << 20, that is 3,145,728 bytes, so a good deal has been written by
    // then. The same exception must reach the caller, with the old file untouched and the
    // temporary one gone.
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
        // The error must name the file the caller asked for, not the temporary file that could not
        // be made.
        EXPECT_EQ(e.fileName(), path);
    }
}

// Plain numbers are enough: chown and setuid take ids that have no account. The member's id
// differs from the owner's, so that process has access to the file only through the group.
constexpr uid_t OtherOwner = 4101;
constexpr gid_t OtherGroup = 4102;
constexpr uid_t GroupMember = 4103;

// An access ACL in the kernel's extended-attribute form: version 2, then entries of tag,
// permissions and id.
std::string AccessAcl(uid_t extraUser) {
    // Two 16-bit fields and one 32-bit field make 8 bytes without padding, so an entry can be
    // copied as raw memory. The kernel's form is little-endian, so this relies on a little-endian
    // host.
    struct Entry {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    };
    // The kernel checks this order of tags, and a named user requires a mask entry. Only the named
    // user carries a real id; the others hold the undefined id 0xFFFFFFFF.
    const Entry entries[] = {
        {0x01, 6, 0xFFFFFFFFu},  // owner rw
        {0x02, 6, extraUser},    // one more user rw
        {0x04, 4, 0xFFFFFFFFu},  // owning group r
        {0x10, 6, 0xFFFFFFFFu},  // mask rw
        {0x20, 0, 0xFFFFFFFFu},  // others nothing
    };
    // The version is a 32-bit little-endian number, so 2 goes into the first byte. With five
    // entries of 8 bytes the value is 44 bytes long.
    std::string bytes(4, '\0');
    bytes[0] = 2;
    for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

// Any failure reads as "(none)", including a value longer than the 256-byte buffer; the values
// used here are far shorter.
std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<size_t>(size));
}

struct Owned {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

Owned OwnerOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask 07777 keeps the set-ID and sticky bits along with the permissions and drops the
    // file type.
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

class AttributeTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
        // Other users must be able to create and rename files here, so that a refusal comes from
        // the file's owner and not from the folder.
        ASSERT_EQ(::chmod(m_folder.path().c_str(), 0777), 0);
        WriteRaw(m_path, "old\r\n");
    }

    // Must stay declared before m_path, whose initialiser uses it; members are initialised in the
    // order of declaration.
    ScratchFolder m_folder;
    std::string m_path = m_folder.File("Kalmoria.D01");
};

// Root replacing another user's file, with a mode, an ACL and an attribute of its own: all
// of it comes back on the new file.
TEST_F(AttributeTest, TheNewFileKeepsOwnerGroupModeAclAndAttributes) {
    ASSERT_EQ(::chown(m_path.c_str(), OtherOwner, OtherGroup), 0);
    // Follows the chown, because changing the owner may clear set-ID bits such as the 02000 here.
    ASSERT_EQ(::chmod(m_path.c_str(), 02640), 0);
    const std::string acl = AccessAcl(GroupMember);
    // The length 8 leaves out the terminating zero, so the value reads back as exactly "lesson 4".
    if (::setxattr(m_path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(m_path.c_str(), "user.origin", "lesson 4", 8, 0) != 0) {
        GTEST_SKIP() << "this file system takes no ACL or user attributes";
    }
    // Read after the ACL is set, because the ACL's mask becomes the group bits of the mode: rw
    // turns 0640 into 0660. Comparing with the literal from the chmod would therefore fail.
    const Owned before = OwnerOf(m_path);
    const std::string aclBefore = Attribute(m_path, "system.posix_acl_access");

    ReplaceFileLines(m_path, {"new"});

    EXPECT_EQ(ReadRaw(m_path), "new\r\n");
    const Owned after = OwnerOf(m_path);
    EXPECT_EQ(after.uid, OtherOwner);
    EXPECT_EQ(after.gid, OtherGroup);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(Attribute(m_path, "system.posix_acl_access"), aclBefore);
    EXPECT_EQ(Attribute(m_path, "user.origin"), "lesson 4");
}

// A folder's default ACL gives a new file an ACL; the replaced file had none, so the new
// one has none either.
TEST_F(AttributeTest, TheNewFileTakesNoAclTheOldOneDidNotHave) {
    const std::string acl = AccessAcl(GroupMember);
    // Affects only files created from now on. The file from SetUp already exists and stays without
    // an ACL, which the assertion below confirms.
    if (::setxattr(m_folder.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(),
                   0) != 0) {
        GTEST_SKIP() << "this file system takes no default ACL";
    }
    ASSERT_EQ(Attribute(m_path, "system.posix_acl_access"), "(none)");
    ReplaceFileLines(m_path, {"new"});
    EXPECT_EQ(ReadRaw(m_path), "new\r\n");
    EXPECT_EQ(Attribute(m_path, "system.posix_acl_access"), "(none)");
}

// A member of the file's group may write it but cannot make the new file another user's:
// the replace is declined and the old file stays, owner and all.
TEST_F(AttributeTest, AGroupMemberCannotReplaceAnotherUsersFile) {
    ASSERT_EQ(::chown(m_path.c_str(), OtherOwner, OtherGroup), 0);
    // The group may write, so writing into the old file directly would succeed; what fails is
    // giving a new file the same owner.
    ASSERT_EQ(::chmod(m_path.c_str(), 0664), 0);
    // Giving up root cannot be undone within a process, so the attempt runs in a child.
    const pid_t pid = ::fork();
    // The child leaves through _exit on each path, so it neither runs the fixture's destructor,
    // which belongs to the parent, nor carries on with the test run.
    if (pid == 0) {
        const gid_t groups[] = {OtherGroup};
        // The order is fixed: once setuid has dropped root, the groups can no longer be changed.
        // setgroups also removes the groups inherited from root.
        if (::setgroups(1, groups) != 0 || ::setgid(OtherGroup) != 0 ||
            ::setuid(GroupMember) != 0) {
            ::_exit(3);
        }
        try {
            ReplaceFileLines(m_path, {"new"});
            ::_exit(0);
        } catch (const ReplaceDeclined& e) {
            ::_exit(e.text() == "its owner could not be kept" ? 1 : 2);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: replaced, 2: another failure, 3: no such user";
    EXPECT_EQ(ReadRaw(m_path), "old\r\n");
    EXPECT_EQ(OwnerOf(m_path).uid, OtherOwner);
    EXPECT_EQ(NamesIn(m_folder.path()), std::vector<std::string>{"Kalmoria.D01"});
}

}  // namespace
}  // namespace kalm
