// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The history file: its lines, the damaged lines it keeps, a word shown again, the cap on its
// length, the typed words that make one step, and writers that interleave.

#include "study/history_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/scratch_folder.h"
#include "platform/text_file.h"

namespace kalm {
namespace {

// Checks the history list in three stages: text into lines and back, changes applied to a list in
// memory, and updates of a real file. Tables feed ParseHistoryLine, ApplyHistoryChanges and
// NoteShownWord, and the change table compares the whole formatted text, so a lost line end shows
// as well as a lost word. A HistoryRecorder collects changes until they are ready, and the file
// tests hand them to UpdateHistoryList with the path of the file and of its lock. Times are UTC
// strings with T1 before T2 before T3, and that order decides where a word lands.
constexpr const char* T1 = "2026-12-31T10:00:00Z";
constexpr const char* T2 = "2026-12-31T10:00:05Z";
constexpr const char* T3 = "2026-12-31T10:01:00Z";

struct LineCase {
    const char* name;
    std::string line;
    // Holds nullopt where the line must be refused. Otherwise `line` must be exactly what
    // FormatHistoryLine gives for the word, as the test also goes the way back.
    std::optional<HistoryWord> word;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the bytes
// of the struct instead of the case name.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

class HistoryLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(HistoryLineTest, ReadsAWordOrNothing) {
    const LineCase& c = GetParam();
    EXPECT_EQ(ParseHistoryLine(c.line), c.word);
    if (c.word) {
        EXPECT_EQ(FormatHistoryLine(*c.word), c.line);
    }
}

// A doubled backslash in these literals is one backslash in the file, while a plain \t is the tab
// between fields. So the escaped headword reads as a, tab, b, backslash, c, line feed, d, and
// formats back to the same escapes. An unknown escape such as \x makes the whole line unreadable,
// and so does the lone byte E8, which is no valid UTF-8 before an m.
INSTANTIATE_TEST_SUITE_P(
    Lines, HistoryLineTest,
    ::testing::Values(
        LineCase{"word", "1\t2\tbird\t2026-12-31T10:00:00Z", HistoryWord{1, 2, "bird", T1}},
        LineCase{"utf8_headword", "4\t1\tcr\xC3\xA8me\t2026-12-31T10:00:00Z",
                 HistoryWord{4, 1, "cr\xC3\xA8me", T1}},
        LineCase{"escaped_headword", "1\t2\ta\\tb\\\\c\\nd\t2026-12-31T10:00:00Z",
                 HistoryWord{1, 2, "a\tb\\c\nd", T1}},
        LineCase{"stray_backslash", "1\t2\ta\\x\t2026-12-31T10:00:00Z", std::nullopt},
        LineCase{"same_slot_twice", "1\t1\tbird\t2026-12-31T10:00:00Z", std::nullopt},
        LineCase{"slot_out_of_range", "9\t1\tbird\t2026-12-31T10:00:00Z", std::nullopt},
        LineCase{"empty_headword", "1\t2\t\t2026-12-31T10:00:00Z", std::nullopt},
        LineCase{"date_without_time", "1\t2\tbird\t2026-12-31", std::nullopt},
        LineCase{"local_time_without_z", "1\t2\tbird\t2026-12-31T10:00:00", std::nullopt},
        LineCase{"hour_25", "1\t2\tbird\t2026-12-31T25:00:00Z", std::nullopt},
        LineCase{"three_fields", "1\t2\tbird", std::nullopt},
        LineCase{"five_fields", "1\t2\tbird\t2026-12-31T10:00:00Z\tx", std::nullopt},
        LineCase{"cp1252_not_utf8", "4\t1\tcr\xE8me\t2026-12-31T10:00:00Z", std::nullopt},
        LineCase{"cr_inside", "1\t2\tbi\rrd\t2026-12-31T10:00:00Z", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A script of changes on a file: 's' shows the next word of `words`, 'c' clears.
struct ChangeCase {
    const char* name;
    std::string before;
    const char* script;
    // Each 's' takes the next one in order: the script "scs" shows the first word, clears, then
    // shows the second.
    std::vector<HistoryWord> words;
    // Must equal `before` byte for byte when the script changes nothing, since the test derives
    // the expected return value from comparing the two.
    std::string after;
    // Numbers count from 1 and include blank lines, which are themselves not damaged: a word, a
    // blank line and "broken" give 3.
    std::vector<int> damagedLines;  // of `before`
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c) { return out << c.name; }

class HistoryChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(HistoryChangeTest, KeepsDamagedLinesAndPutsTheWordShownOnTop) {
    const ChangeCase& c = GetParam();
    HistoryList list = ParseHistoryList(c.before);
    std::vector<int> damaged;
    // Collected before the changes are applied, so the numbers are those of the text as it was
    // read.
    for (const HistoryLine* line : DamagedHistoryLines(list)) damaged.push_back(line->LineNumber);
    EXPECT_EQ(damaged, c.damagedLines);
    std::vector<HistoryChange> changes;
    size_t next = 0;
    for (const char* s = c.script; *s != '\0'; ++s) {
        if (*s == 'c') {
            changes.push_back({HistoryChange::Kind::Cleared, {}});
        } else {
            // at() throws if a script has more 's' than the case has words, so a mistake in the
            // table fails the test instead of reading past the vector.
            changes.push_back({HistoryChange::Kind::Shown, c.words.at(next++)});
        }
    }
    // The return value has to tell whether the text differs, including false for an empty script.
    EXPECT_EQ(ApplyHistoryChanges(list, changes), c.after != c.before);
    EXPECT_EQ(FormatHistoryList(list), c.after);
}

// A word is known by its pair and headword together, so "a" of 1-2 and "a" of 1-4 both stay, while
// "a" of 1-2 shown again leaves its old place. The time sets the place among the words: 10:00:05
// goes below 10:01:00 and above 10:00:00. Damaged lines hold their position around them, which is
// why the new word lands between the notes and the older word, and a CRLF line keeps its own end
// beside a new LF line.
INSTANTIATE_TEST_SUITE_P(
    Changes, HistoryChangeTest,
    ::testing::Values(
        ChangeCase{"nothing_changes_nothing",
                   "junk\r\n1\t2\ta\t2026-12-31T10:00:00Z",
                   "",
                   {},
                   "junk\r\n1\t2\ta\t2026-12-31T10:00:00Z",
                   {1}},
        ChangeCase{"first_word_of_an_empty_file",
                   "",
                   "s",
                   {{1, 2, "a", T1}},
                   "1\t2\ta\t2026-12-31T10:00:00Z\n",
                   {}},
        ChangeCase{"newest_first",
                   "",
                   "ss",
                   {{1, 2, "a", T1}, {1, 2, "b", T2}},
                   "1\t2\tb\t2026-12-31T10:00:05Z\n1\t2\ta\t2026-12-31T10:00:00Z\n",
                   {}},
        ChangeCase{"shown_again_moves_to_the_top",
                   "1\t2\tb\t2026-12-31T10:00:05Z\n1\t2\ta\t2026-12-31T10:00:00Z\n",
                   "s",
                   {{1, 2, "a", T3}},
                   "1\t2\ta\t2026-12-31T10:01:00Z\n1\t2\tb\t2026-12-31T10:00:05Z\n",
                   {}},
        ChangeCase{"same_headword_of_another_pair_is_another_word",
                   "1\t2\ta\t2026-12-31T10:00:00Z\n",
                   "s",
                   {{1, 4, "a", T2}},
                   "1\t4\ta\t2026-12-31T10:00:05Z\n1\t2\ta\t2026-12-31T10:00:00Z\n",
                   {}},
        // Another program showed a word later than ours: it stays above.
        ChangeCase{"a_newer_word_of_another_program_stays_above",
                   "1\t2\tz\t2026-12-31T10:01:00Z\n1\t2\ta\t2026-12-31T10:00:00Z\n",
                   "s",
                   {{1, 2, "b", T2}},
                   "1\t2\tz\t2026-12-31T10:01:00Z\n1\t2\tb\t2026-12-31T10:00:05Z\n"
                   "1\t2\ta\t2026-12-31T10:00:00Z\n",
                   {}},
        ChangeCase{"damaged_lines_stay_in_their_place",
                   "# my notes\n1\t2\ta\t2026-12-31T10:00:00Z\r\nbroken\tline\n",
                   "s",
                   {{1, 2, "b", T2}},
                   "# my notes\n1\t2\tb\t2026-12-31T10:00:05Z\n1\t2\ta\t2026-12-31T10:00:00Z\r\n"
                   "broken\tline\n",
                   {1, 3}},
        ChangeCase{"clear_keeps_damaged_and_blank_lines",
                   "1\t2\ta\t2026-12-31T10:00:00Z\n\nbroken\n1\t2\tb\t2026-12-31T10:00:05Z\n",
                   "c",
                   {},
                   "\nbroken\n",
                   {3}},
        ChangeCase{"a_word_after_a_clear",
                   "1\t2\ta\t2026-12-31T10:00:00Z\n",
                   "scs",
                   {{1, 2, "b", T2}, {1, 2, "c", T3}},
                   "1\t2\tc\t2026-12-31T10:01:00Z\n",
                   {}},
        ChangeCase{"a_last_line_without_end_stays_so",
                   "junk",
                   "s",
                   {{1, 2, "a", T1}},
                   "1\t2\ta\t2026-12-31T10:00:00Z\njunk",
                   {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line has the same time, earlier than T1, so a word shown at T1 lands above them all. With
// equal times only the position tells which is oldest: WordLines(1, 3) gives w1, w2, w3, and w3 is
// the first to go.
std::string WordLines(int from, int count) {
    std::string bytes;
    for (int k = from; k < from + count; ++k)
        bytes += "1\t2\tw" + std::to_string(k) + "\t2026-01-01T00:00:00Z\n";
    return bytes;
}

struct CapCase {
    const char* name;
    std::string before;
    // Counts every line, with the damaged and blank ones, as the cap does.
    size_t lines;      // after showing one word
    size_t damaged;    // after it
    std::string last;  // the last line after it
};

std::ostream& operator<<(std::ostream& out, const CapCase& c) { return out << c.name; }

class HistoryCapTest : public ::testing::TestWithParam<CapCase> {};

TEST_P(HistoryCapTest, TheOldestWordsGiveWay) {
    const CapCase& c = GetParam();
    HistoryList list = ParseHistoryList(c.before);
    NoteShownWord(list, {1, 2, "new", T1});
    EXPECT_EQ(list.Lines.size(), c.lines);
    EXPECT_EQ(DamagedHistoryLines(list).size(), c.damaged);
    // Stops the test here if no word is left, because front() and back() below need a list that is
    // not empty.
    ASSERT_FALSE(HistoryWords(list).empty());
    EXPECT_EQ(HistoryWords(list).front().Headword, "new");
    const HistoryLine& last = list.Lines.back();
    // The last line may be a word or a damaged one, so the text to compare comes from whichever of
    // the two it holds.
    EXPECT_EQ(last.Word ? last.Word->Headword : last.Damaged, c.last);
}

// With 1000 words the new one makes 1001 lines, so w1000 goes and w999 ends the list. With a
// damaged line added there are 1002, so w1000 and w999 both go and "broken" stays last. In the
// last case "x" and 1198 blank lines make 1199 lines that cannot be dropped; w1 to w3 go, but the
// new word stays, which leaves 1200 lines, above the cap of 1000.
INSTANTIATE_TEST_SUITE_P(
    Caps, HistoryCapTest,
    ::testing::Values(
        CapCase{"below_the_cap", WordLines(1, 998), 999, 0, "w998"},
        CapCase{"at_the_cap", WordLines(1, 999), 1000, 0, "w999"},
        CapCase{"over_the_cap_drops_the_oldest", WordLines(1, 1000), 1000, 0, "w999"},
        CapCase{"a_longer_file_comes_down_to_the_cap", WordLines(1, 1200), 1000, 0, "w999"},
        CapCase{"damaged_lines_never_give_way", WordLines(1, 1000) + "broken\n", 1000, 1, "broken"},
        CapCase{"the_word_shown_stays_among_many_damaged_lines",
                "x" + std::string(1199, '\n') + WordLines(1, 3), 1200, 1, "new"}),
    [](const auto& info) { return std::string(info.param.name); });

// The word box's letters make one step, as Back counts them: only the word the last letter
// showed is written, and it waits until the next step makes it final.
TEST(HistoryRecorder, TypedLettersMakeOneWordWrittenOnceFinal) {
    HistoryRecorder recorder;
    recorder.Shown({1, 2, "a", T1}, false, false);
    // With the first flag true the word is held back instead of being ready at once; with the
    // second flag also true it replaces the held one. So "h" gives way to "ho" and is never
    // written.
    recorder.Shown({1, 2, "h", T1}, true, false);
    recorder.Shown({1, 2, "ho", T1}, true, true);
    EXPECT_TRUE(recorder.HasReady());
    EXPECT_EQ(recorder.TakeReady(),
              (std::vector<HistoryChange>{{HistoryChange::Kind::Shown, {1, 2, "a", T1}}}));
    EXPECT_FALSE(recorder.HasReady());
    // Taking the ready words did not end the step: "ho" was still held, so "house" can replace it
    // and nothing becomes ready yet.
    recorder.Shown({1, 2, "house", T2}, true, true);
    EXPECT_TRUE(recorder.TakeReady().empty());
    // A word with both flags false makes the held "house" final and is ready itself, so one call
    // yields two changes, in the order shown.
    recorder.Shown({1, 2, "home", T3}, false, false);
    EXPECT_EQ(recorder.TakeReady(),
              (std::vector<HistoryChange>{{HistoryChange::Kind::Shown, {1, 2, "house", T2}},
                                          {HistoryChange::Kind::Shown, {1, 2, "home", T3}}}));
    // A word that could not be written goes back in front of the later ones.
    recorder.Shown({1, 2, "b", T3}, true, false);
    recorder.PutBack({{HistoryChange::Kind::Shown, {1, 2, "home", T3}}});
    recorder.Cleared();
    // The order matters because the changes are applied one after another: with the clear in front
    // of "b", that word would survive it.
    EXPECT_EQ(recorder.TakeAll(),
              (std::vector<HistoryChange>{{HistoryChange::Kind::Shown, {1, 2, "home", T3}},
                                          {HistoryChange::Kind::Shown, {1, 2, "b", T3}},
                                          {HistoryChange::Kind::Cleared, {}}}));
    EXPECT_TRUE(recorder.Pending().empty());
}

// Two programs with one settings file, each writing what it showed since its last write:
// their writes interleave and every word stays, the newest on top.
TEST(HistoryFile, TwoProgramsInterleavedLoseNothing) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.HISTORY");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    ReplaceFileBytes(path, "a damaged line\n");
    HistoryRecorder first;
    HistoryRecorder second;
    first.Shown({1, 2, "apple", "2026-12-31T10:00:00Z"}, false, false);
    second.Shown({2, 1, "vogel", "2026-12-31T10:00:01Z"}, false, false);
    first.Shown({1, 2, "bird", "2026-12-31T10:00:02Z"}, false, false);
    // The second program writes first although "apple" was shown earlier, so the order on disk has
    // to come from the times and not from the order of the writes.
    UpdateHistoryList(path, lock, second.TakeReady());
    second.Shown({1, 2, "apple", "2026-12-31T10:00:03Z"}, false, false);
    UpdateHistoryList(path, lock, first.TakeReady());
    // This "apple" is one second newer than "bird" and replaces the one the first program has just
    // written, so four showings leave three words.
    const HistoryList after = UpdateHistoryList(path, lock, second.TakeReady());
    EXPECT_EQ(ReadFileBytes(path),
              "1\t2\tapple\t2026-12-31T10:00:03Z\n"
              "1\t2\tbird\t2026-12-31T10:00:02Z\n"
              "2\t1\tvogel\t2026-12-31T10:00:01Z\n"
              "a damaged line\n");
    EXPECT_EQ(HistoryWords(after).size(), 3u);
    // Writing nothing leaves the file as it is.
    EXPECT_EQ(FormatHistoryList(UpdateHistoryList(path, lock, {})), ReadFileBytes(path));
}

// Reading, changing and writing must be one step under the lock. Otherwise two processes could
// start from the same bytes, and the later write would drop the other's word.
TEST(HistoryFile, WritersInSeveralProcessesLoseNoWord) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.HISTORY");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    ReplaceFileBytes(path, "a damaged line\n");
    constexpr int Writers = 4;
    constexpr int WordsEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The exit status is how a child reports failure. Every exception is caught here, and
            // _exit skips destructors and exit handlers, so a child never returns into its copy of
            // the test runner or cleans up what the parent still uses.
            int status = 0;
            try {
                for (int k = 0; k < WordsEach; ++k) {
                    const std::string word = "w" + std::to_string(w) + "_" + std::to_string(k);
                    // The four writers use the same times, 0 to 24 seconds after the epoch, so
                    // only the headwords differ. The 100 words and the damaged line stay well
                    // below the cap, which therefore cannot hide a loss.
                    UpdateHistoryList(path, lock,
                                      {{HistoryChange::Kind::Shown, {1, 2, word, IsoTimeUtc(k)}}});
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
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal fails
        // at the first half.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const HistoryList list = ReadHistoryList(path);
    // A set counts a repeated headword once, so 100 entries mean 100 different words.
    std::set<std::string> words;
    for (const HistoryWord& word : HistoryWords(list)) words.insert(word.Headword);
    EXPECT_EQ(words.size(), static_cast<size_t>(Writers * WordsEach));
    ASSERT_EQ(DamagedHistoryLines(list).size(), 1u);
    EXPECT_EQ(list.Lines.back().Damaged, "a damaged line");
}

TEST(HistoryFile, TimesAreWrittenInUtc) {
    EXPECT_EQ(IsoTimeUtc(0), "1970-01-01T00:00:00Z");
    // The last second of a year: a local offset ahead of UTC would already give 2027.
    EXPECT_EQ(IsoTimeUtc(1798761599), "2026-12-31T23:59:59Z");
    // What the clock function writes must pass the reader's check of the time, or each new line
    // would come back as damaged.
    EXPECT_TRUE(ParseHistoryLine("1\t2\ta\t" + IsoTimeUtc(1798761599)).has_value());
}

}  // namespace
}  // namespace kalm
