// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The study list file: reading a table of files, the changes that keep damaged lines and
// other pairs' words, and writers in several processes at once.

#include "study/study_list.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/linked_file.h"
#include "platform/scratch_folder.h"
#include "platform/text_file.h"

namespace kalm {
namespace {

// Checks the study list at three levels: text read and written back, changes to a list in memory,
// and updates of real files. The first two compare the complete text from FormatStudyList, so a
// moved line or a changed line end fails as a missing word does. The file tests pass
// UpdateStudyList a function that edits the list it is given and returns whether there is
// something to write. Unlike the history, which puts words in by time, a new study word goes to
// the end of the file.
struct FileCase {
    const char* name;
    std::string bytes;
    // Words of every pair count, not just those of one.
    size_t words;
    // Line numbers from 1; a blank line takes a number but is not listed.
    std::vector<int> damagedLines;
    std::string written;  // FormatStudyList of what was read
};

std::ostream& operator<<(std::ostream& out, const FileCase& c) { return out << c.name; }

class StudyFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(StudyFileTest, ReadsWordsKeepsDamagedLinesAndWritesThemBack) {
    const FileCase& c = GetParam();
    const StudyList list = ParseStudyList(c.bytes);
    size_t words = 0;
    // has_value() adds 1 for a word and 0 for a damaged or blank line.
    for (const StudyLine& line : list.Lines) words += line.Word.has_value();
    EXPECT_EQ(words, c.words);
    std::vector<int> damaged;
    for (const StudyLine* line : DamagedLines(list)) damaged.push_back(line->LineNumber);
    EXPECT_EQ(damaged, c.damagedLines);
    EXPECT_EQ(FormatStudyList(list), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StudyFileTest,
    ::testing::Values(
        FileCase{"empty", "", 0, {}, ""},
        // Blank lines are no damage, but they stay where they were.
        FileCase{"only_line_ends", "\n\r\n\n", 0, {}, "\n\r\n\n"},
        // Only LF ends a line; a CR elsewhere is a byte of its line.
        FileCase{"lone_cr_inside_a_line",
                 "first half\rsecond half\n1\t2\ta\t2026-01-01\n1\t2\tb\r\t2026-01-01\r\n"
                 "\r",
                 1,
                 {1, 3, 4},
                 "first half\rsecond half\n1\t2\ta\t2026-01-01\n1\t2\tb\r\t2026-01-01\r\n\r"},
        FileCase{"blank_lines_between_words",
                 "1\t2\ta\t2026-01-01\r\n\r\n\n2\t1\tb\t2026-01-02\n",
                 2,
                 {},
                 "1\t2\ta\t2026-01-01\r\n\r\n\n2\t1\tb\t2026-01-02\n"},
        FileCase{"one_word", "1\t2\thouse\t2026-01-31\n", 1, {}, "1\t2\thouse\t2026-01-31\n"},
        FileCase{"crlf_and_no_last_line_end",
                 "1\t2\ta\t2026-01-01\r\n2\t1\tb\t2026-01-02",
                 2,
                 {},
                 "1\t2\ta\t2026-01-01\r\n2\t1\tb\t2026-01-02"},
        FileCase{"other_pairs_words_are_kept",
                 "1\t2\thouse\t2026-01-01\n5\t1\t\xE0\xB8\x9A\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\x99"
                 "\t2026-01-02\n",
                 2,
                 {},
                 "1\t2\thouse\t2026-01-01\n5\t1\t\xE0\xB8\x9A\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\x99"
                 "\t2026-01-02\n"},
        FileCase{"escaped_tab_and_backslash",
                 "1\t2\ta\\tb\\\\c\t2026-01-01\n",
                 1,
                 {},
                 "1\t2\ta\\tb\\\\c\t2026-01-01\n"},
        FileCase{"damaged_lines_stay_where_they_were",
                 "1\t2\ta\t2026-01-01\nnot a word\n1\t9\tb\t2026-01-01\n1\t1\tc\t2026-01-01\n"
                 "1\t2\t\t2026-01-01\n1\t2\td\t2026-13-01\n1\t2\te\n1\t2\tf\t2026-01-01\textra\n"
                 "1\t2\t\xC3\x28\t2026-01-01\n1\t2\tg\\x\t2026-01-01\n2\t1\th\t2026-02-02\n",
                 2,
                 {2, 3, 4, 5, 6, 7, 8, 9, 10},
                 "1\t2\ta\t2026-01-01\nnot a word\n1\t9\tb\t2026-01-01\n1\t1\tc\t2026-01-01\n"
                 "1\t2\t\t2026-01-01\n1\t2\td\t2026-13-01\n1\t2\te\n1\t2\tf\t2026-01-01\textra\n"
                 "1\t2\t\xC3\x28\t2026-01-01\n1\t2\tg\\x\t2026-01-01\n2\t1\th\t2026-02-02\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StudyList, ALineRoundTripsThroughItsText) {
    // Covers plain text, Thai in UTF-8 with a leap day, and a headword with a tab, a backslash, CR
    // and LF, all of which must be escaped.
    const StudyWord words[] = {
        {1, 2, "house", "2026-01-31"},
        {5, 1, "\xE0\xB8\x9A\xE0\xB9\x89\xE0\xB8\xB2\xE0\xB8\x99", "2000-02-29"},
        {3, 4, "tab\there\\ and\r\nbreaks", "2026-12-01"}};
    for (const StudyWord& word : words) {
        SCOPED_TRACE(word.Headword);
        const std::string line = FormatStudyLine(word);
        // A raw LF in the text would split one word into two lines at the next reading.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(ParseStudyLine(line), word);
    }
}

TEST(StudyList, ChangesTouchOnlyTheirPairAndNeverADamagedLine) {
    StudyList list = ParseStudyList("1\t2\ta\t2026-01-01\nbroken\n2\t1\ta\t2026-01-01\n");
    EXPECT_TRUE(HasStudyWord(list, 1, 2, "a"));
    EXPECT_FALSE(HasStudyWord(list, 1, 2, "A"));
    // The pair and headword decide whether a word is already there. The other date does not make
    // it new, and the old date stays.
    EXPECT_FALSE(AddStudyWord(list, {1, 2, "a", "2026-05-05"}));
    EXPECT_TRUE(AddStudyWord(list, {1, 2, "b", "2026-05-05"}));
    EXPECT_EQ(StudyWordsOfPair(list, 1, 2).size(), 2u);
    EXPECT_TRUE(RemoveStudyWord(list, 1, 2, "a"));
    EXPECT_FALSE(RemoveStudyWord(list, 1, 2, "a"));
    // The "a" of pair 2-1 survives the removal of "a" from 1-2, and "b" stands after it because
    // new words are appended.
    EXPECT_EQ(FormatStudyList(list), "broken\n2\t1\ta\t2026-01-01\n1\t2\tb\t2026-05-05\n");
    // Gives the number of words removed: only "b" was left of this pair.
    EXPECT_EQ(ClearStudyPair(list, 1, 2), 1u);
    EXPECT_EQ(FormatStudyList(list), "broken\n2\t1\ta\t2026-01-01\n");
}

struct ChangeCase {
    const char* name;
    std::string bytes;
    std::string written;  // after removing "a" of 1-2 and adding "n" of 1-2
};

// Lets GoogleTest name the case in a failure message.
std::ostream& operator<<(std::ostream& out, const ChangeCase& c) { return out << c.name; }

class StudyChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// A change keeps every other line with its bytes and line end; a new line takes the line
// end of the file's first line.
TEST_P(StudyChangeTest, KeepsOtherLinesAndTheirLineEnds) {
    StudyList list = ParseStudyList(GetParam().bytes);
    // The result is not checked, because several cases have no "a" of pair 1-2 and the removal
    // then finds nothing.
    RemoveStudyWord(list, 1, 2, "a");
    EXPECT_TRUE(AddStudyWord(list, {1, 2, "n", "2026-05-05"}));
    EXPECT_EQ(FormatStudyList(list), GetParam().written);
}

// When the first line ends in CRLF the new word does too, even right after a line that ends in LF.
// A last line without an end first gets one, or the new word would become part of it: "junk" turns
// into "junk", LF, then the word. With no line end anywhere in the file, LF is used.
INSTANTIATE_TEST_SUITE_P(
    Changes, StudyChangeTest,
    ::testing::Values(ChangeCase{"empty_file_takes_lf", "", "1\t2\tn\t2026-05-05\n"},
                      ChangeCase{
                          "crlf_file",
                          "2\t1\tb\t2026-01-01\r\n\r\n1\t2\ta\t2026-01-01\r\nbroken\rline\r\n",
                          "2\t1\tb\t2026-01-01\r\n\r\nbroken\rline\r\n1\t2\tn\t2026-05-05\r\n"},
                      ChangeCase{"first_line_end_counts", "junk\r\n2\t1\tb\t2026-01-01\n",
                                 "junk\r\n2\t1\tb\t2026-01-01\n1\t2\tn\t2026-05-05\r\n"},
                      ChangeCase{"last_line_without_end_gets_one", "2\t1\tb\t2026-01-01\n\nlast",
                                 "2\t1\tb\t2026-01-01\n\nlast\n1\t2\tn\t2026-05-05\n"},
                      ChangeCase{"single_line_without_end", "junk", "junk\n1\t2\tn\t2026-05-05\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StudyList, UpdateReadsTheFileAsItIsNowAndWritesOnlyOnChange) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.STUDY");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    // A missing file reads as an empty list and is no error.
    EXPECT_TRUE(ReadStudyList(path).Lines.empty());
    // Returning false means nothing is written, so the file is not even created.
    UpdateStudyList(path, lock, [](StudyList&) { return false; });
    EXPECT_FALSE(FileExists(path));
    ReplaceFileBytes(path, "junk line\n");
    // Another program adds a word between two of our changes: both stay.
    UpdateStudyList(path, lock, [](StudyList& l) {
        return AddStudyWord(l, {1, 2, "a", "2026-01-01"});
    });
    // Adds its line with CRLF, as the expected bytes show. The next update must keep that end and
    // still give its own line LF, after the file's first line.
    AppendLine(path, "1\t2\tb\t2026-01-02");
    const StudyList after = UpdateStudyList(path, lock, [](StudyList& l) {
        return AddStudyWord(l, {1, 2, "c", "2026-01-03"});
    });
    // The returned list holds the junk line, both earlier words and the new one, so it reflects
    // the file as read in this call.
    EXPECT_EQ(after.Lines.size(), 4u);
    EXPECT_EQ(ReadFileBytes(path),
              "junk line\n1\t2\ta\t2026-01-01\n1\t2\tb\t2026-01-02\r\n1\t2\tc\t2026-01-03\n");
}

// A study file that is a link is changed through it only when it leads to the user's own
// regular file; otherwise it stays as it is and the update says why.
TEST(StudyList, UpdateFollowsOnlyALinkToTheUsersOwnFile) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.STUDY");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    const std::string target = folder.File("dotfiles.STUDY");
    const auto star = [](StudyList& l) { return AddStudyWord(l, {1, 2, "a", "2026-01-01"}); };
    ReplaceFileBytes(target, "junk\n");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    UpdateStudyList(path, lock, star);
    // The new word has to arrive in the target; replacing the link with a regular file would leave
    // the target with only its first line.
    EXPECT_EQ(ReadFileBytes(target), "junk\n1\t2\ta\t2026-01-01\n");

    ::unlink(target.c_str());
    // The link now leads nowhere, and the update must refuse it without creating the target.
    EXPECT_THROW(UpdateStudyList(path, lock, star), LinkedFileLeft);
    EXPECT_FALSE(FileExists(target));
    // Giving a file to another user needs root, so this part is skipped for other users. Root
    // could write the file anyway, so the refusal has to come from a check of the owner and not
    // from file permissions.
    if (::geteuid() == 0) {
        ReplaceFileBytes(target, "junk\n");
        ASSERT_EQ(::chown(target.c_str(), 4201, 4201), 0);
        try {
            UpdateStudyList(path, lock, star);
            // Reached only when the update did not throw.
            ADD_FAILURE() << "another user's file was written";
        } catch (const LinkedFileLeft& left) {
            EXPECT_EQ(left.reason(), LinkedFile::OtherUsersFile);
            // The error names the link the caller passed, not the file it leads to.
            EXPECT_EQ(left.fileName(), path);
        }
        EXPECT_EQ(ReadFileBytes(target), "junk\n");
    }
}

TEST(StudyList, ConcurrentWritersInSeveralProcessesLoseNoWord) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.STUDY");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    ReplaceFileBytes(path, "a damaged line\n");
    constexpr int Writers = 4;
    constexpr int WordsEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        // After the fork each child has its own memory, so the processes meet only through the
        // study file and its lock.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                for (int k = 0; k < WordsEach; ++k) {
                    const std::string word = "w" + std::to_string(w) + "_" + std::to_string(k);
                    // Each headword is new, so every call returns true and writes: 100 rewrites of
                    // one file. A writer that edited a list read before it held the lock would
                    // wipe out words added in between.
                    UpdateStudyList(path, lock, [&](StudyList& l) {
                        return AddStudyWord(l, {1, 2, word, "2026-01-01"});
                    });
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // All children must have ended before the file is read, or words still to come would look
        // lost.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const StudyList list = ReadStudyList(path);
    std::set<std::string> words;
    for (const StudyWord& word : StudyWordsOfPair(list, 1, 2)) words.insert(word.Headword);
    EXPECT_EQ(words.size(), static_cast<size_t>(Writers * WordsEach));
    // Stops the test before index 0 is used on an empty result, and shows that the many rewrites
    // neither dropped nor doubled the damaged line.
    ASSERT_EQ(DamagedLines(list).size(), 1u);
    EXPECT_EQ(DamagedLines(list)[0]->Damaged, "a damaged line");
}

}  // namespace
}  // namespace kalm
