// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_stats.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <tuple>

namespace kalm {

namespace {

// Turns review events and card states into counts per local calendar day. Times become day numbers
// through LocalDay, and a day number becomes a position in a fixed window, where days outside it
// are dropped. Retention needs more than counting: it replays every event through the scheduler to
// learn what interval each card had before a review.
constexpr UnixSeconds SecondsPerDay = 86400;

// The index of `day` among the `days` days that end with `lastDay`, or -1 outside them.
int IndexInWindow(long long day, long long firstDay, int days) {
    const long long index = day - firstDay;
    return index >= 0 && index < days ? static_cast<int>(index) : -1;
}

// Clamped so that an odd grade number still lands in one of the four counters.
int GradeIndex(Grade grade) { return std::clamp(static_cast<int>(grade), 1, 4) - 1; }

using CardId = std::tuple<int, int, std::string, CardDirection>;

// CardKey defines equality but no order, which std::map needs; a tuple compares field by field.
CardId IdOf(const CardKey& key) { return {key.LangA, key.LangB, key.Headword, key.Direction}; }

}  // namespace

long long LocalDay(UnixSeconds time, int utcOffset) {
    // With an offset of 7200, 82800 (23:00 UTC) becomes 90000 and so day 1. A local value of -1 or
    // -86400 gives day -1, and -86401 gives day -2.
    const UnixSeconds local = time + utcOffset;
    // Floor division: a time before 1970 belongs to the day before, not to day 0.
    return local >= 0 ? local / SecondsPerDay : -((-local + SecondsPerDay - 1) / SecondsPerDay);
}

std::vector<std::array<int, 4>> ReviewsPerDay(std::span<const ReviewEvent> events, UnixSeconds now,
                                              int utcOffset, int days) {
    std::vector<std::array<int, 4>> counts(static_cast<size_t>(std::max(days, 0)),
                                           std::array<int, 4>{});
    // If today is day 100 and `days` is 30, the window starts at day 71 and today has index 29.
    // Events later than today fall outside it.
    const long long firstDay = LocalDay(now, utcOffset) - days + 1;
    for (const ReviewEvent& event : events) {
        const int index = IndexInWindow(LocalDay(event.Time, utcOffset), firstDay, days);
        if (index >= 0)
            ++counts[static_cast<size_t>(index)][static_cast<size_t>(GradeIndex(event.Given))];
    }
    return counts;
}

std::vector<int> DuePerDay(std::span<const CardMemory> cards, UnixSeconds now, int utcOffset,
                           int days) {
    std::vector<int> counts(static_cast<size_t>(std::max(days, 0)), 0);
    if (days <= 0) return counts;
    const long long today = LocalDay(now, utcOffset);
    for (const CardMemory& card : cards) {
        if (card.State == CardState::New) continue;
        // An overdue card is moved up to today, so it lands at index 0 instead of before the
        // window.
        const long long day = std::max(LocalDay(card.Due, utcOffset), today);
        const int index = IndexInWindow(day, today, days);
        if (index >= 0) ++counts[static_cast<size_t>(index)];
    }
    return counts;
}

std::vector<RetentionDay> MatureRetentionPerDay(std::span<const ReviewEvent> events,
                                                UnixSeconds now, int utcOffset, int days,
                                                const SchedulerSettings& settings) {
    std::vector<RetentionDay> counts(static_cast<size_t>(std::max(days, 0)));
    const long long firstDay = LocalDay(now, utcOffset) - days + 1;
    // Each card's grades in time order; equal times keep the order of the file.
    std::vector<const ReviewEvent*> ordered;
    ordered.reserve(events.size());
    for (const ReviewEvent& event : events) ordered.push_back(&event);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ReviewEvent* a, const ReviewEvent* b) { return a->Time < b->Time; });
    std::map<CardId, CardMemory> cards;
    for (const ReviewEvent* event : ordered) {
        // A card starts as new at its first event; later events find the state the previous one
        // left.
        auto [it, added] = cards.try_emplace(IdOf(event->Card), NewCardMemory());
        CardMemory& card = it->second;
        // Must be read before Schedule replaces the state below, since the interval given before
        // this review decides. The limit is 21 * 86400 = 1814400 seconds.
        const bool mature = card.State != CardState::New && card.LastReview &&
                            card.Due - *card.LastReview >= MatureIntervalDays * SecondsPerDay;
        // Events before the window are not counted but are still replayed, because they build the
        // state that later reviews are judged by.
        const int index = IndexInWindow(LocalDay(event->Time, utcOffset), firstDay, days);
        if (mature && index >= 0) {
            RetentionDay& day = counts[static_cast<size_t>(index)];
            ++(event->Given == Grade::Again ? day.Forgotten : day.Recalled);
        }
        card = Schedule(card, event->Given, event->Time, settings);
    }
    return counts;
}

std::optional<double> RetentionOf(std::span<const RetentionDay> days) {
    long long recalled = 0;
    long long all = 0;
    for (const RetentionDay& day : days) {
        recalled += day.Recalled;
        all += day.Recalled + day.Forgotten;
    }
    // Without this the division would be by zero; 18 recalled and 2 forgotten give 0.9.
    if (all == 0) return std::nullopt;
    return static_cast<double>(recalled) / static_cast<double>(all);
}

PairHistory PairHistoryOf(const ReviewFile& file, int langA, int langB) {
    PairHistory history;
    // The languages must match in this order: a card of pair 1, 2 is not found when asking for 2,
    // 1.
    auto ofPair = [&](const CardKey& key) { return key.LangA == langA && key.LangB == langB; };
    for (const ReviewLine& line : file.Lines) {
        if (line.Review && ofPair(line.Review->Card)) history.Reviews.push_back(*line.Review);
        if (line.Card && ofPair(line.Card->Card)) history.Cards.push_back(line.Card->Memory);
    }
    return history;
}

int LocalUtcOffset(UnixSeconds time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // A time that can't be converted is treated as UTC.
    if (localtime_r(&t, &local) == nullptr) return 0;
    // Seconds east of UTC at that very moment, daylight saving included, so summer and winter
    // times can give different offsets.
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace kalm
