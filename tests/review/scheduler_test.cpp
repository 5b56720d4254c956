// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler against the reference table: review histories graded with ts-fsrs at the
// scheduler's defaults, one row per grade with the card the reference leaves. Every row is
// checked, so a history that goes wrong shows the first grade where it parts.

#include "review/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace kalm {
namespace {

// One graded review and the card the reference holds after it.
struct ReferenceRow {
    int Line = 0;
    // Stands on each row of the table, but the test takes it from a history's first row and uses
    // it for all of that history.
    double Retention = 0;
    ReviewEvent Review;
    CardMemory Expected;
};

// The table's histories by name, their rows in order.
std::map<std::string, std::vector<ReferenceRow>> ReadReference() {
    // If the file does not open, the loop ends at once and the map is empty; the minimum count of
    // histories in the test turns that into a failure.
    std::ifstream in(KALM_TEST_DATA_DIR "/review/fsrs_reference.tsv");
    std::map<std::string, std::vector<ReferenceRow>> histories;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The line is counted before comments and blanks are skipped, so reported numbers match
        // the file as an editor shows it.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        ReferenceRow row;
        row.Line = number;
        int grade = 0, state = 0;
        UnixSeconds last = 0;
        // The order of extraction is the order of the columns. Fields are split at white space, so
        // a history's name cannot contain a space. Grade, state and last review go through local
        // variables and are converted below.
        fields >> name >> row.Retention >> row.Review.Time >> grade >> state >> row.Expected.Step >>
            row.Expected.Stability >> row.Expected.Difficulty >> row.Expected.Due >> last;
        EXPECT_TRUE(fields) << "reference line " << number << " does not read";
        row.Review.Given = Grade(grade);
        row.Expected.State = CardState(state);
        row.Expected.LastReview = last;
        // Rows keep their file order, which has to be the order of the reviews, as each expected
        // card builds on the one before.
        histories[name].push_back(row);
    }
    return histories;
}

// The tolerance is relative to the expected value: 100 allows a difference of 1e-7, and an
// expected 0 allows none.
bool Near(double actual, double expected) {
    return std::fabs(actual - expected) <= 1e-9 * std::fabs(expected);
}

TEST(SchedulerTest, EveryReferenceHistoryGivesTheReferenceCards) {
    const auto histories = ReadReference();
    // This and the row count at the end keep a missing or shortened table from passing with little
    // or nothing checked.
    ASSERT_GE(histories.size(), 30u);
    size_t rows = 0;
    for (const auto& [name, history] : histories) {
        SchedulerSettings settings;
        settings.DesiredRetention = history.front().Retention;
        CardMemory card = NewCardMemory();
        std::vector<ReviewEvent> events;
        for (const ReferenceRow& row : history) {
            ++rows;
            // Each step starts from the scheduler's own last card, not from the reference's, so
            // small errors would add up along a history and show.
            card = Schedule(card, row.Review.Given, row.Review.Time, settings);
            events.push_back(row.Review);
            const CardMemory& want = row.Expected;
            // Lasts to the end of this pass of the loop, so a failing check below names its
            // history and table line. ASSERT leaves the whole test, so later histories are not
            // reached after a mismatch.
            SCOPED_TRACE(name + ", reference line " + std::to_string(row.Line));
            ASSERT_EQ(int(card.State), int(want.State));
            ASSERT_EQ(card.Step, want.Step);
            ASSERT_EQ(card.Due, want.Due);
            ASSERT_EQ(card.LastReview, want.LastReview);
            ASSERT_TRUE(Near(card.Stability, want.Stability))
                << card.Stability << " against " << want.Stability;
            ASSERT_TRUE(Near(card.Difficulty, want.Difficulty))
                << card.Difficulty << " against " << want.Difficulty;
        }
        // Replaying the whole list from the start has to end in the same card as grading step by
        // step, compared exactly and without the tolerance.
        EXPECT_EQ(Replay(events, settings), card) << name;
    }
    EXPECT_GE(rows, 2000u);
}

// The buttons show what grading would do; grading then does exactly that.
TEST(SchedulerTest, PreviewsAreWhatEachGradeGives) {
    const UnixSeconds t0 = 1'750'000'000;
    const std::vector<ReviewEvent> history = {
        {{}, t0, Grade::Good}, {{}, t0 + 600, Grade::Good}, {{}, t0 + 5 * 86400, Grade::Again}};
    CardMemory card = NewCardMemory();
    // Runs once more than there are reviews: each of the three is previewed before it is applied,
    // and the last pass previews the final card a day after the Again without grading it.
    for (size_t i = 0; i <= history.size(); ++i) {
        const UnixSeconds now = i < history.size() ? history[i].Time : t0 + 6 * 86400;
        const auto previews = PreviewGrades(card, now);
        for (int g = 1; g <= 4; ++g) EXPECT_EQ(previews[g - 1], Schedule(card, Grade(g), now));
        // Compares each grade with the next one up, hence the stop at 3: a better grade may not
        // bring the card back sooner. Grades count from 1 and the array from 0.
        for (int g = 1; g < 4; ++g)
            EXPECT_LE(previews[g - 1].Due, previews[g].Due) << "grade " << g;
        if (i < history.size()) card = Schedule(card, history[i].Given, history[i].Time);
    }
}

TEST(SchedulerTest, RetrievabilityFallsWithTime) {
    const UnixSeconds t0 = 1'750'000'000;
    const CardMemory card = Schedule(NewCardMemory(), Grade::Easy, t0);
    // A card never reviewed has no chance of recall, and one just reviewed has full certainty;
    // both are compared exactly.
    EXPECT_EQ(Retrievability(NewCardMemory(), t0), 0);
    EXPECT_EQ(Retrievability(card, t0), 1);
    // One stability's worth of days later the chance is the scheduler's 90 %.
    const UnixSeconds atStability = t0 + UnixSeconds(card.Stability) * 86400;
    EXPECT_NEAR(Retrievability(card, atStability), 0.9, 0.005);
    EXPECT_LT(Retrievability(card, t0 + 100 * 86400), Retrievability(card, atStability));
}

// 90 lies within the range and passes through, 50 is raised to 0.7 and 100 lowered to 0.99. The
// second argument goes straight to Fuzz.
TEST(SchedulerTest, RetentionPercentIsClampedToItsRange) {
    EXPECT_EQ(SchedulerSettingsOf(90, false).DesiredRetention, 0.9);
    EXPECT_EQ(SchedulerSettingsOf(50, false).DesiredRetention, 0.7);
    EXPECT_EQ(SchedulerSettingsOf(100, true).DesiredRetention, 0.99);
    EXPECT_TRUE(SchedulerSettingsOf(100, true).Fuzz);
}

// Fuzz spreads review intervals but stays reproducible and near the unfuzzed interval.
TEST(SchedulerTest, FuzzIsDeterministicAndNearTheInterval) {
    const UnixSeconds t0 = 1'750'000'000;
    SchedulerSettings fuzz;
    fuzz.Fuzz = true;
    CardMemory plain = Schedule(NewCardMemory(), Grade::Easy, t0);
    CardMemory fuzzed = Schedule(NewCardMemory(), Grade::Easy, t0, fuzz);
    EXPECT_EQ(fuzzed, Schedule(NewCardMemory(), Grade::Easy, t0, fuzz));
    // Both cards are graded at the plain card's due time, even if the fuzzed one was due on
    // another day, so the two new intervals are measured from the same moment.
    const UnixSeconds later = plain.Due;
    plain = Schedule(plain, Grade::Good, later);
    fuzzed = Schedule(fuzzed, Grade::Good, later, fuzz);
    const double plainDays = double(plain.Due - later) / 86400;
    const double fuzzedDays = double(fuzzed.Due - later) / 86400;
    // Allows a tenth of the interval plus one day: 30 plain days accept anything from 26 to 34.
    EXPECT_NEAR(fuzzedDays, plainDays, 0.1 * plainDays + 1);
}

}  // namespace
}  // namespace kalm
