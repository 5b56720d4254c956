// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_set_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/scratch_folder.h"
#include "platform/text_file.h"

namespace kalm {
namespace {

namespace fs = std::filesystem;

// Checks that files staged together are replaced together or left alone, reading the scratch
// folder back from disk after each outcome. Stage takes a path and a producer, a function that is
// given a write callback and passes the new content to it. The content waits in a temporary in the
// target's folder until Commit renames it into place, and a writer destroyed without Commit
// removes its temporaries. Bytes builds a producer from a fixed text and captures it by value, so
// the producer does not depend on the caller's string.
FileSetWriter::Producer Bytes(const std::string& text) {
    return [text](const auto& write) { write(text); };
}

TEST(FileSetWriter, CommitReplacesEveryFileKeepingModeAndLinks) {
    test::ScratchFolder folder;
    test::WriteRaw(folder.File("a"), "old a");
    ::chmod(folder.File("a").c_str(), 0640);
    test::WriteRaw(folder.File("target"), "old b");
    // The link holds a relative path, resolved against its own folder. The new bytes must land in
    // "target" while "b" stays a link.
    fs::create_symlink("target", folder.File("b"));
    {
        FileSetWriter writer;
        writer.Stage(folder.File("a"), Bytes("new a"));
        writer.Stage(folder.File("b"), Bytes("new b"));
        writer.Stage(folder.File("c"), Bytes("new c"));
        // Nothing has changed before the commit.
        EXPECT_EQ(test::ReadRaw(folder.File("a")), "old a");
        EXPECT_FALSE(fs::exists(folder.File("c")));
        writer.Commit();
    }
    EXPECT_EQ(test::ReadRaw(folder.File("a")), "new a");
    EXPECT_EQ(test::ReadRaw(folder.File("target")), "new b");
    EXPECT_EQ(test::ReadRaw(folder.File("c")), "new c");
    EXPECT_TRUE(fs::is_symlink(folder.File("b")));
    struct stat st {};
    ASSERT_EQ(::stat(folder.File("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The exact listing also proves that no temporary is left beside the four names.
    EXPECT_EQ(test::NamesIn(folder.path()), (std::vector<std::string>{"a", "b", "c", "target"}));
}

TEST(FileSetWriter, WithoutCommitNothingChangesAndNoTemporaryStays) {
    test::ScratchFolder folder;
    test::WriteRaw(folder.File("a"), "old a");
    {
        FileSetWriter writer;
        writer.Stage(folder.File("a"), Bytes("new a"));
        writer.Stage(folder.File("b"), Bytes("new b"));
        // "b" itself does not exist yet: the three names are the old "a" and one temporary for
        // each staged file.
        EXPECT_EQ(test::NamesIn(folder.path()).size(), 3u) << "a and two temporaries";
    }
    EXPECT_EQ(test::ReadRaw(folder.File("a")), "old a");
    EXPECT_EQ(test::NamesIn(folder.path()), (std::vector<std::string>{"a"}));
}

TEST(FileSetWriter, AFailingProducerLeavesTheOldFiles) {
    test::ScratchFolder folder;
    test::WriteRaw(folder.File("a"), "old a");
    FileSetWriter writer;
    writer.Stage(folder.File("a"), Bytes("new a"));
    // The producer fails after part of its output, and its own error must come out of Stage
    // unchanged in type.
    EXPECT_THROW(writer.Stage(folder.File("b"),
                              [](const auto& write) {
                                  write("half");
                                  throw InOutError("Disk full", "b");
                              }),
                 InOutError);
    EXPECT_EQ(test::ReadRaw(folder.File("a")), "old a");
}

TEST(FileSetWriter, AFailedRenamePutsBackTheFilesRenamedBefore) {
    test::ScratchFolder folder;
    test::WriteRaw(folder.File("a"), "old a");
    // A regular file cannot be renamed over a folder, so staging "b" works and only Commit fails,
    // once "a" has had its turn.
    fs::create_directory(folder.File("b"));
    FileSetWriter writer;
    writer.Stage(folder.File("a"), Bytes("new a"));
    writer.Stage(folder.File("b"), Bytes("new b"));
    EXPECT_THROW(writer.Commit(), InOutError);
    EXPECT_EQ(test::ReadRaw(folder.File("a")), "old a");
    EXPECT_TRUE(fs::is_directory(folder.File("b")));
    // The writer is still alive here, so the failed Commit itself must have removed the
    // temporaries, not the destructor.
    EXPECT_EQ(test::NamesIn(folder.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(FileSetWriter, AFolderThatIsMissingIsNamed) {
    FileSetWriter writer;
    try {
        writer.Stage("/nonexistent-kalmview-folder/x", Bytes("x"));
        FAIL() << "staged";
    } catch (const InOutError& e) {
        // The error carries the path the caller asked for, not the name of a temporary.
        EXPECT_EQ(e.fileName(), "/nonexistent-kalmview-folder/x");
    }
}

}  // namespace
}  // namespace kalm
