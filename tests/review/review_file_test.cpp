// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review file: reading a table of files, card lines that always replay their review
// lines, and writers in several processes at once.

#include "review/review_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/scratch_folder.h"
#include "platform/text_file.h"

namespace kalm {
namespace {

// These tests drive the review file through its text form and through disk. Bytes are parsed into
// lines that hold a card, a review or damaged text, and formatting must give the same bytes back.
// Grades go in through AddReview in memory or RecordReview on a path with a lock, and CardMemoryOf
// is then compared with Replay over ReviewsOfCard, so the review lines are the source and the card
// lines follow from them. The last test forks writers that share one path and one lock.
constexpr UnixSeconds T0 = 1'767'225'600;  // 2026-01-01T00:00:00Z

// The two keys differ in direction alone, which is enough to make them two cards with separate
// histories.
const CardKey House{1, 2, "house", CardDirection::AB};
const CardKey HouseBack{1, 2, "house", CardDirection::BA};

TEST(ReviewFile, IsoTimesRoundTripAndOnlyTheirFormReads) {
    struct Case {
        UnixSeconds time;
        const char* text;
    };
    // Each row is checked both ways. The rows take in the epoch itself, a leap day in a century
    // year and the last second that fits a four-digit year.
    for (const Case& c : {Case{0, "1970-01-01T00:00:00Z"}, Case{T0, "2026-01-01T00:00:00Z"},
                          Case{951'827'696, "2000-02-29T12:34:56Z"},
                          Case{253'402'300'799, "9999-12-31T23:59:59Z"}}) {
        EXPECT_EQ(FormatIsoUtc(c.time), c.text);
        EXPECT_EQ(ParseIsoUtc(c.text), c.time) << c.text;
    }
    // Each text breaks one thing: a day the month lacks, a blank for the T, hour 24, no Z, a time
    // before the epoch, a month of one digit.
    for (const char* bad : {"2026-02-30T00:00:00Z", "2026-01-01 00:00:00Z", "2026-01-01T24:00:00Z",
                            "2026-01-01T00:00:00", "1969-12-31T23:59:59Z", "2026-1-01T00:00:00Z"})
        EXPECT_FALSE(ParseIsoUtc(bad)) << bad;
}

struct FileCase {
    const char* name;
    std::string bytes;
    size_t cards;
    size_t reviews;
    // Line numbers count from 1, in file order.
    std::vector<int> damagedLines;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name and not
// a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const FileCase& c) { return out << c.name; }

class ReviewFileTest : public ::testing::TestWithParam<FileCase> {};

// Every file comes back byte for byte, damaged lines and line ends included.
TEST_P(ReviewFileTest, ReadsLinesKeepsDamagedOnesAndWritesThemBack) {
    const FileCase& c = GetParam();
    const ReviewFile file = ParseReviewFile(c.bytes);
    size_t cards = 0, reviews = 0;
    // A line may hold neither a card nor a review, as blank and damaged lines do, so the two sums
    // need not add up to the number of lines.
    for (const ReviewLine& line : file.Lines) {
        cards += line.Card.has_value();
        reviews += line.Review.has_value();
    }
    EXPECT_EQ(cards, c.cards);
    EXPECT_EQ(reviews, c.reviews);
    std::vector<int> damaged;
    for (const ReviewLine* line : DamagedReviewLines(file)) damaged.push_back(line->LineNumber);
    EXPECT_EQ(damaged, c.damagedLines);
    // The parsed lines must remember their own line ends: the CRLF case mixes a blank line with a
    // last line that has no end at all.
    EXPECT_EQ(FormatReviewFile(file), c.bytes);
}

// The last two fields are the due time and the last review, here ten minutes apart. No line end is
// included, so each case can add LF or CRLF, or leave it off.
const std::string CardLine =
    "card\t1\t2\thouse\tAB\t1\t1\t2.3065\t2.11810397\t2026-01-01T00:10:00Z\t2026-01-01T00:00:00Z";
const std::string ReviewLineText = "review\t1\t2\thouse\tAB\t2026-01-01T00:00:00Z\t3";

// Tabs separate the fields, so a headword's own tab is written as backslash and t, and its
// backslash is doubled: the escaped case stands for a, tab, b, backslash, c. In the damaged case
// all twelve lines must be refused, so one check that turned lax would change both a count and the
// list of line numbers.
INSTANTIATE_TEST_SUITE_P(
    Files, ReviewFileTest,
    ::testing::Values(
        FileCase{"empty", "", 0, 0, {}},
        FileCase{"card_and_review", CardLine + "\n" + ReviewLineText + "\n", 1, 1, {}},
        FileCase{"crlf_and_no_last_end", CardLine + "\r\n\r\n" + ReviewLineText, 1, 1, {}},
        FileCase{"escaped_headword",
                 "review\t3\t1\ta\\tb\\\\c\tBA\t2026-01-01T00:00:00Z\t4\n",
                 0,
                 1,
                 {}},
        FileCase{"new_card_without_last",
                 "card\t1\t2\thouse\tBA\t0\t0\t0\t0\t2026-01-01T00:00:00Z\t\n",
                 1,
                 0,
                 {}},
        FileCase{"damaged_kinds",
                 "card\t1\t2\thouse\tAB\t4\t0\t1\t1\t2026-01-01T00:00:00Z\t\n"   // state 4
                 "review\t1\t2\thouse\tAB\t2026-01-01T00:00:00Z\t5\n"            // grade 5
                 "review\t1\t1\thouse\tAB\t2026-01-01T00:00:00Z\t3\n"            // one slot twice
                 "review\t1\t2\thouse\tXY\t2026-01-01T00:00:00Z\t3\n"            // direction
                 "review\t1\t2\thouse\tAB\t2026-01-01\t3\n"                      // date only
                 "card\t1\t2\thouse\tAB\t1\t0\t-1\t1\t2026-01-01T00:00:00Z\t\n"  // negative
                 "card\t1\t2\thouse\tAB\t1\t0\tnan\t1\t2026-01-01T00:00:00Z\t\n"
                 "review\t1\t2\thouse\\q\tAB\t2026-01-01T00:00:00Z\t3\n"  // unknown escape
                 "review\t1\t2\thouse\tAB\t2026-01-01T00:00:00Z\t3\textra\n"
                 "review\t1\t2\th\xff\tAB\t2026-01-01T00:00:00Z\t3\n"  // not UTF-8
                 "review\t1\t2\thouse\r\tAB\t2026-01-01T00:00:00Z\t3\n"
                 "some note\n",
                 0,
                 0,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));

TEST(ReviewFile, LinesRoundTripThroughTheirText) {
    // Neither 0.1 + 0.2 nor 1.0 / 3 survives printing with a few digits: the sum is
    // 0.30000000000000004, not 0.3.
    const CardRecord card{HouseBack, {CardState::Review, 0, 0.1 + 0.2, 1.0 / 3, T0 + 86400, T0}};
    const ReviewLine read = ParseReviewLine(FormatCardLine(card));
    ASSERT_TRUE(read.Card);
    EXPECT_EQ(*read.Card, card);  // shortest round-trip decimals give the same doubles back
    // A raw tab here would add a field and a raw newline would cut the line in two, so both must
    // leave and return through escapes.
    const ReviewEvent review{{2, 5, "a\tb\nc\\", CardDirection::BA}, T0 + 59, Grade::Hard};
    const ReviewLine readReview = ParseReviewLine(FormatReviewLine(review));
    ASSERT_TRUE(readReview.Review);
    EXPECT_EQ(*readReview.Review, review);
}

// Whatever order cards and grades come in, each card line is the replay of its review lines.
TEST(ReviewFile, CardLinesAreTheReplayOfTheirReviewLines) {
    const SchedulerSettings settings;
    ReviewFile file = ParseReviewFile("a note\n");
    // Across cards the list is not in time order: HouseBack at T0 + 65 is added after House at T0
    // + 600. Within each card the times do rise.
    const std::vector<ReviewEvent> grades = {{House, T0, Grade::Good},
                                             {HouseBack, T0 + 5, Grade::Again},
                                             {House, T0 + 600, Grade::Good},
                                             {HouseBack, T0 + 65, Grade::Good},
                                             {House, T0 + 3 * 86400, Grade::Again},
                                             {House, T0 + 3 * 86400 + 600, Grade::Hard}};
    for (const ReviewEvent& grade : grades) AddReview(file, grade, settings);
    for (const CardKey& key : {House, HouseBack}) {
        const std::vector<ReviewEvent> reviews = ReviewsOfCard(file, key);
        ASSERT_FALSE(reviews.empty());
        EXPECT_EQ(CardMemoryOf(file, key), Replay(reviews, settings));
    }
    EXPECT_EQ(ReviewsOfCard(file, House).size(), 4u);
    // One card line per card, written before the card's first review line; the note stays first.
    const ReviewFile read = ParseReviewFile(FormatReviewFile(file));
    // One note, two card lines and six review lines make nine.
    ASSERT_EQ(read.Lines.size(), 1u + 2 + grades.size());
    EXPECT_EQ(read.Lines[0].Damaged, "a note");
    EXPECT_TRUE(read.Lines[1].Card && read.Lines[1].Card->Card == House);
    EXPECT_TRUE(read.Lines[2].Review && read.Lines[2].Review->Card == House);
    // HouseBack's first grade came second, so its card line follows House's first review and not
    // House's card line.
    EXPECT_TRUE(read.Lines[3].Card && read.Lines[3].Card->Card == HouseBack);

    // A card line edited by hand, or lost, comes back as the replay; so does a changed retention.
    std::string bytes = FormatReviewFile(file);
    // The search text ends in AB, so it cannot hit HouseBack's line. The length taken out includes
    // the newline, otherwise a blank line would stay behind.
    const size_t cardLine = bytes.find("card\t1\t2\thouse\tAB");
    bytes.erase(cardLine, bytes.find('\n', cardLine) + 1 - cardLine);
    ReviewFile damaged = ParseReviewFile(bytes);
    SchedulerSettings lower;
    lower.DesiredRetention = 0.8;
    // The result tells whether a card line changed. House's line has to be made anew and
    // HouseBack's was worked out for another retention; the second call below finds nothing left
    // to do.
    EXPECT_TRUE(ReplayCardLines(damaged, lower));
    EXPECT_EQ(CardMemoryOf(damaged, House), Replay(ReviewsOfCard(damaged, House), lower));
    EXPECT_EQ(CardMemoryOf(damaged, HouseBack), Replay(ReviewsOfCard(damaged, HouseBack), lower));
    EXPECT_FALSE(ReplayCardLines(damaged, lower));
}

// A file as the program writes it (the one the documentation shows, a card line after its
// first review line, a line with blanks for tabs): its card lines already are the replay.
TEST(ReviewFile, TheSampleFileNeedsNoChange) {
    ReviewFile file = ReadReviewFile(KALM_TEST_DATA_DIR "/review/sample.REVIEW");
    ASSERT_EQ(file.Lines.size(), 6u);
    EXPECT_FALSE(ReplayCardLines(file, {}));
    // The bytes are compared after the replay, so a replay that moved or reformatted a line would
    // show here as well.
    EXPECT_EQ(FormatReviewFile(file), ReadFileBytes(KALM_TEST_DATA_DIR "/review/sample.REVIEW"));
    ASSERT_EQ(DamagedReviewLines(file).size(), 1u);
    EXPECT_EQ(DamagedReviewLines(file)[0]->LineNumber, 6);
}

TEST(ReviewFile, UpdateWritesOnlyOnChangeAndKeepsDamagedLines) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.REVIEW");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    EXPECT_TRUE(ReadReviewFile(path).Lines.empty());
    // The callback leaves the file as it is, and the update then skips the write.
    UpdateReviewFile(path, lock, {}, [](ReviewFile&) {});
    EXPECT_FALSE(FileExists(path));  // nothing to write, no file made
    ReplaceFileBytes(path, "broken\r\n");
    const ReviewFile file = RecordReview(path, lock, {}, {House, T0, Grade::Easy});
    // The file on disk uses CRLF, and the two added lines must take that over from the line
    // already there.
    EXPECT_EQ(ReadFileBytes(path),
              "broken\r\n" + FormatCardLine({House, *CardMemoryOf(file, House)}) + "\r\n" +
                  FormatReviewLine({House, T0, Grade::Easy}) + "\r\n");
    ASSERT_EQ(DamagedReviewLines(ReadReviewFile(path)).size(), 1u);
    // Reported once a run, however often the file is read again.
    std::set<std::string> reported;
    // The set is what remembers earlier reports, so the caller has to keep the same one between
    // reads. The file itself is read afresh each time.
    EXPECT_EQ(NewDamageReports(ReadReviewFile(path), "Kalmduoennl.REVIEW", reported),
              std::vector<std::string>{"Kalmduoennl.REVIEW, line 1: broken"});
    EXPECT_TRUE(NewDamageReports(ReadReviewFile(path), "Kalmduoennl.REVIEW", reported).empty());
}

TEST(ReviewFile, ConcurrentWritersInSeveralProcessesLoseNoGrade) {
    test::ScratchFolder folder;
    const std::string path = folder.File("Kalmduoennl.REVIEW");
    const std::string lock = folder.File("Kalmduoennl.INI.lock");
    // This line has to survive all 160 updates: four writers, twenty rounds, two grades a round.
    ReplaceFileBytes(path, "a damaged line\n");
    constexpr int Writers = 4;
    constexpr int GradesEach = 20;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            // A failure in the child reaches the parent only as exit status 1. The child must also
            // leave through _exit, or it would run on into the parent's part of the test.
            try {
                for (int k = 0; k < GradesEach; ++k) {
                    // Every writer grades the same card too, so its card line has rivals.
                    RecordReview(path, lock, {}, {House, T0 + w * 1000 + k, Grade::Good});
                    const CardKey own{1, 2, "w" + std::to_string(w), CardDirection::AB};
                    // Grades 1 to 4 come in turn, five of each per writer.
                    RecordReview(path, lock, {}, {own, T0 + k * 60, Grade(1 + k % 4)});
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    // All children must have ended before the file is read, or the counts below could be taken too
    // early.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const ReviewFile file = ReadReviewFile(path);
    EXPECT_EQ(ReviewsOfCard(file, House).size(), size_t(Writers * GradesEach));
    // The order in which the writers get their turn differs from run to run, so the expected
    // memory is replayed from the file and not written down here.
    EXPECT_EQ(CardMemoryOf(file, House), Replay(ReviewsOfCard(file, House)));
    for (int w = 0; w < Writers; ++w) {
        const CardKey own{1, 2, "w" + std::to_string(w), CardDirection::AB};
        EXPECT_EQ(ReviewsOfCard(file, own).size(), size_t(GradesEach));
        EXPECT_EQ(CardMemoryOf(file, own), Replay(ReviewsOfCard(file, own)));
    }
    // Exactly one damaged line also means that no writer left a torn or half-written line.
    ASSERT_EQ(DamagedReviewLines(file).size(), 1u);
    EXPECT_EQ(DamagedReviewLines(file)[0]->Damaged, "a damaged line");
}

}  // namespace
}  // namespace kalm
