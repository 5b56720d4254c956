// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scheduler: FSRS-6 with its 21 default weights, learning steps of 1 and 10 minutes, one
// relearning step of 10 minutes, short-term scheduling and a maximum interval of 36500 days.
// Without fuzz a card's schedule follows from its grades and their times alone, so the review
// file's card lines can always be recomputed from its review lines.

#include <array>
#include <span>

#include "review/review_types.h"

namespace kalm {

struct SchedulerSettings {
    double DesiredRetention = 0.9;  // the chance of recall the intervals aim at, 0.70..0.99
    bool Fuzz = false;              // spread review intervals of 3 days and more a little
};

// The settings of a desired retention given in percent (DesiredRetention, 70..99) and the
// ReviewFuzz switch; a percentage outside the range is taken at its nearest end.
SchedulerSettings SchedulerSettingsOf(int retentionPercent, bool fuzz);

// A card never graded, as it is before its first grade.
CardMemory NewCardMemory();

// The card after `grade` given at `now`. A time before the card's last review counts as the
// same moment.
CardMemory Schedule(const CardMemory& card, Grade grade, UnixSeconds now,
                    const SchedulerSettings& settings = {});

// The card after the grades of `reviews` in their order, starting from a new card. The events
// are those of one card; their card keys are not looked at.
CardMemory Replay(std::span<const ReviewEvent> reviews, const SchedulerSettings& settings = {});

// What each grade would make of the card at `now`, indexed by grade - 1 (Again, Hard, Good,
// Easy); Due - now is the interval a grade's button shows.
std::array<CardMemory, 4> PreviewGrades(const CardMemory& card, UnixSeconds now,
                                        const SchedulerSettings& settings = {});

// The chance of recalling the card at `now`, 0..1; 0 for a new card. Counts whole days of
// 24 hours since the last review.
double Retrievability(const CardMemory& card, UnixSeconds now);

}  // namespace kalm
