// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the statistics window draws, computed from the review lines and the cards' states:
// reviews per day by grade, cards falling due per day, and how often mature cards were
// recalled. Days are calendar days of the learner's time zone, given as its offset from UTC,
// so that a review at 23:30 counts on the day the learner saw it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "review/review_file.h"
#include "review/review_types.h"
#include "review/scheduler.h"

namespace kalm {

inline constexpr int StatisticsDays = 30;
// A card is mature when the interval it was given before a review is this long or longer.
inline constexpr int MatureIntervalDays = 21;

// The day number (days since 1970-01-01 in the zone `utcOffset` seconds east of UTC) of `time`.
long long LocalDay(UnixSeconds time, int utcOffset);

// The reviews of each of the `days` days up to and including the day of `now`, oldest first,
// counted by grade (index grade - 1: Again, Hard, Good, Easy).
std::vector<std::array<int, 4>> ReviewsPerDay(std::span<const ReviewEvent> events, UnixSeconds now,
                                              int utcOffset, int days = StatisticsDays);

// The cards that fall due on each of the `days` days from the day of `now` on, today first;
// today's count holds the overdue cards too. New cards are not counted: they are not due.
std::vector<int> DuePerDay(std::span<const CardMemory> cards, UnixSeconds now, int utcOffset,
                           int days = StatisticsDays);

// The reviews of mature cards on one day: how many were recalled (Hard, Good or Easy) and
// how many forgotten (Again).
struct RetentionDay {
    int Recalled = 0;
    int Forgotten = 0;

    bool operator==(const RetentionDay&) const = default;
};

// The reviews of mature cards on each of the `days` days up to the day of `now`, oldest
// first. A review counts when the interval the scheduler had given its card before it
// (its due time less its last review) was MatureIntervalDays or more; the cards' states are
// rebuilt by replaying each card's grades in time order under `settings`.
std::vector<RetentionDay> MatureRetentionPerDay(std::span<const ReviewEvent> events,
                                                UnixSeconds now, int utcOffset,
                                                int days = StatisticsDays,
                                                const SchedulerSettings& settings = {});

// The share of recalled reviews over all of `days`, 0..1; nothing when there was none.
std::optional<double> RetentionOf(std::span<const RetentionDay> days);

// The review lines and the card states of the pair `langA`-`langB` in `file`.
struct PairHistory {
    std::vector<ReviewEvent> Reviews;
    std::vector<CardMemory> Cards;
};
PairHistory PairHistoryOf(const ReviewFile& file, int langA, int langB);

// The offset from UTC, in seconds, of the local time zone at `time`.
int LocalUtcOffset(UnixSeconds time);

}  // namespace kalm
