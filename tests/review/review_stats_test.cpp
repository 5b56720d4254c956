// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The data of the statistics charts, over small histories whose counts can be read off.

#include "review/review_stats.h"

#include <gtest/gtest.h>

#include "review/scheduler.h"

namespace {

using namespace kalm;

constexpr UnixSeconds Day = 86400;
// 2027-01-14 12:00 UTC.
constexpr UnixSeconds Now = 1799928000;

CardKey Card(const char* headword, CardDirection direction = CardDirection::AB) {
    return {1, 2, headword, direction};
}

ReviewEvent At(UnixSeconds time, Grade grade, const char* headword = "house") {
    return {Card(headword), time, grade};
}

TEST(LocalDay, CountsDaysOfTheLearnersZone) {
    struct Case {
        const char* name;
        UnixSeconds time;
        int offset;
        long long day;
    } cases[] = {
        {"epoch", 0, 0, 0},
        {"last second of day 0", Day - 1, 0, 0},
        {"east of UTC moves past midnight", Day - 3600, 3600, 1},
        {"west of UTC stays the day before", Day + 1800, -3600, 0},
        {"before 1970 is day -1", -1, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalDay(c.time, c.offset), c.day) << c.name;
}

TEST(ReviewsPerDay, CountsEachDayByGrade) {
    const ReviewEvent events[] = {
        At(Now, Grade::Good),
        At(Now - 3600, Grade::Again),
        At(Now - 2 * 3600, Grade::Again, "tree"),
        At(Now - Day, Grade::Easy),
        At(Now - 29 * Day, Grade::Hard),
        At(Now - 30 * Day, Grade::Good),  // one day too old
        At(Now + Day, Grade::Good),       // not yet: a clock set back
    };
    const auto counts = ReviewsPerDay(events, Now, 0);
    ASSERT_EQ(counts.size(), 30u);
    EXPECT_EQ(counts[29], (std::array<int, 4>{2, 0, 1, 0}));
    EXPECT_EQ(counts[28], (std::array<int, 4>{0, 0, 0, 1}));
    EXPECT_EQ(counts[0], (std::array<int, 4>{0, 1, 0, 0}));
    int total = 0;
    for (const auto& day : counts)
        for (int n : day) total += n;
    EXPECT_EQ(total, 5);
}

TEST(ReviewsPerDay, AReviewLateInTheEveningCountsOnTheLearnersDay) {
    // 23:30 at UTC+2 is 21:30 UTC the same day, 00:30 at UTC+2 is 22:30 UTC the day before.
    const UnixSeconds midnightUtc = Now - 12 * 3600;
    const ReviewEvent events[] = {At(midnightUtc - 90 * 60, Grade::Good)};
    EXPECT_EQ(ReviewsPerDay(events, Now, 2 * 3600)[29], (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(ReviewsPerDay(events, Now, 0)[28], (std::array<int, 4>{0, 0, 1, 0}));
}

TEST(DuePerDay, CountsLearnedCardsOnTheirDueDayAndOverdueOnesToday) {
    auto due = [](UnixSeconds time, CardState state = CardState::Review) {
        CardMemory card;
        card.State = state;
        card.Due = time;
        card.LastReview = time - Day;
        return card;
    };
    const CardMemory cards[] = {
        due(Now - 5 * Day),  // overdue
        due(Now + 3600),     due(Now + Day), due(Now + Day + 60, CardState::Relearning),
        due(Now + 29 * Day),
        due(Now + 30 * Day),  // after the window
        NewCardMemory(),      // never due by date
    };
    const std::vector<int> counts = DuePerDay(cards, Now, 0);
    ASSERT_EQ(counts.size(), 30u);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[29], 1);
    int total = 0;
    for (int n : counts) total += n;
    EXPECT_EQ(total, 5);
}

// The grades of one card given each time it falls due, `grades` in order from `start`; the
// events and the interval each review was given before it.
std::vector<ReviewEvent> OnTime(UnixSeconds start, std::initializer_list<Grade> grades,
                                const char* headword, std::vector<double>* intervals) {
    std::vector<ReviewEvent> events;
    CardMemory card = NewCardMemory();
    UnixSeconds time = start;
    for (Grade grade : grades) {
        if (card.LastReview) {
            time = card.Due;
            if (intervals) intervals->push_back(double(card.Due - *card.LastReview) / Day);
        }
        events.push_back(At(time, grade, headword));
        card = Schedule(card, grade, time);
    }
    return events;
}

TEST(MatureRetention, CountsOnlyReviewsAfterAnIntervalOf21DaysOrMore) {
    using enum Grade;
    // Easy, Easy, Easy: intervals of about 2 weeks and then well over 3 weeks; the history
    // ends `Now`-wards, so its last reviews fall into the window.
    std::vector<double> intervals;
    std::vector<ReviewEvent> events =
        OnTime(Now - 200 * Day, {Easy, Easy, Easy, Again, Good}, "house", &intervals);
    ASSERT_EQ(intervals.size(), 4u);
    // Which reviews were mature, read from the intervals themselves.
    int mature = 0;
    for (double interval : intervals) mature += interval >= MatureIntervalDays;
    ASSERT_GE(mature, 1);
    ASSERT_LT(intervals[0], MatureIntervalDays);  // the second review is a young card's

    // Move the history so that its last review is today.
    const UnixSeconds shift = Now - events.back().Time;
    for (ReviewEvent& e : events) e.Time += shift;
    const auto days = MatureRetentionPerDay(events, Now, 0, 400);
    int recalled = 0, forgotten = 0;
    for (const RetentionDay& d : days) {
        recalled += d.Recalled;
        forgotten += d.Forgotten;
    }
    // The review after each mature interval counts: Easy ones recalled, the Again forgotten.
    int expectRecalled = 0, expectForgotten = 0;
    const Grade given[] = {Easy, Easy, Again, Good};
    for (size_t k = 0; k < intervals.size(); ++k)
        if (intervals[k] >= MatureIntervalDays)
            ++(given[k] == Again ? expectForgotten : expectRecalled);
    EXPECT_EQ(recalled, expectRecalled);
    EXPECT_EQ(forgotten, expectForgotten);
    EXPECT_EQ(forgotten, 1);  // the Again came after the longest interval
}

TEST(MatureRetention, KeepsCardsApartAndLooksAtTheLast30DaysOnly) {
    using enum Grade;
    // A young card graded Again today does not count; neither does a mature review 40 days ago.
    std::vector<ReviewEvent> events = {At(Now - 60 * 3600, Good, "tree"), At(Now, Again, "tree")};
    // "house" reviewed Easy, Easy, Easy on time: its third review is mature (interval checked).
    std::vector<double> intervals;
    std::vector<ReviewEvent> house = OnTime(0, {Easy, Easy, Easy}, "house", &intervals);
    ASSERT_GE(intervals[1], MatureIntervalDays);
    ASSERT_LT(intervals[0], MatureIntervalDays);
    const UnixSeconds shift = Now - house.back().Time;
    for (ReviewEvent& e : house) e.Time += shift;
    events.insert(events.begin(), house.begin(), house.end());  // out of time order on purpose
    // The same card in the other direction is another card: a new one.
    events.push_back({Card("house", CardDirection::BA), Now, Again});

    const auto days = MatureRetentionPerDay(events, Now, 0);
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days[29], (RetentionDay{1, 0}));
    EXPECT_EQ(RetentionOf(days), 1.0);

    // Forty days on, that review has left the window.
    const auto later = MatureRetentionPerDay(events, Now + 40 * Day, 0);
    EXPECT_EQ(RetentionOf(later), std::nullopt);
}

TEST(MatureRetention, RetentionIsTheShareRecalled) {
    const RetentionDay days[] = {{3, 1}, {0, 0}, {4, 0}};
    EXPECT_DOUBLE_EQ(*RetentionOf(days), 7.0 / 8.0);
}

}  // namespace
