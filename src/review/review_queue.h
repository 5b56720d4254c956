// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review queue of the shown pair: which cards the review window asks, in which order.
// Pure functions of the study list, the review file, the time and the settings.

#include <optional>
#include <vector>

#include "review/review_file.h"
#include "review/review_types.h"
#include "review/scheduler.h"
#include "study/study_list.h"

namespace kalm {

// Which cards a starred word gives (ReviewDirections).
enum class ReviewDirections : int { Both = 0, AToB = 1, BToA = 2 };

struct ReviewSettings {
    SchedulerSettings Scheduler;
    int NewCardsPerDay = 20;
    ReviewDirections Directions = ReviewDirections::Both;
    bool Typing = false;
};

// The settings from their stored numbers; a number out of range is taken at its nearest end
// (NewCardsPerDay 0..9999, an unknown direction choice is both).
ReviewSettings ReviewSettingsOf(int retentionPercent, int fuzz, int newCardsPerDay, int directions,
                                int typing);

// The settings as the settings file holds them now.
ReviewSettings ReadReviewSettings();

struct QueueCard {
    CardKey Card;
    CardMemory Memory;  // NewCardMemory() for a card never graded
    bool operator==(const QueueCard&) const = default;
};

// The cards of the pair's starred words in study-list order, A to B before B to A, each with
// its card line from the review file.
std::vector<QueueCard> PairCards(const StudyList& study, const ReviewFile& reviews, int langA,
                                 int langB, ReviewDirections directions);

// The start of the review day that holds `now`: 04:00 local time, so that a late evening's
// reviews belong to the day they began in.
UnixSeconds ReviewDayStart(UnixSeconds now);

// How many of `cards` were first graded at or after `dayStart`.
int NewCardsGradedSince(const std::vector<QueueCard>& cards, const ReviewFile& reviews,
                        UnixSeconds dayStart);

// The cards to ask at `now`, in order: learning and relearning cards whose time has come
// (earliest first), review cards due before the review day ends (earliest first), then new
// cards in study-list order, as many as the day's limit leaves after `newGradedToday`.
std::vector<QueueCard> BuildReviewQueue(const std::vector<QueueCard>& cards, UnixSeconds now,
                                        UnixSeconds dayStart, int newCardsPerDay,
                                        int newGradedToday);

// The queue of the pair at `now` in one call: PairCards, the review day of `now`, the new cards
// graded in it and BuildReviewQueue with the settings' limit and directions.
std::vector<QueueCard> PairReviewQueue(const StudyList& study, const ReviewFile& reviews, int langA,
                                       int langB, const ReviewSettings& settings, UnixSeconds now);

// When the next learning or relearning card falls due after `now` within the review day,
// so the window can ask it again then; nothing when none does.
std::optional<UnixSeconds> NextLearningDue(const std::vector<QueueCard>& cards, UnixSeconds now,
                                           UnixSeconds dayStart);

}  // namespace kalm
