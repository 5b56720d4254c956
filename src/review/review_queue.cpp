// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_queue.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <string_view>
#include <tuple>

#include "program/settings.h"

namespace kalm {

namespace {

// Decides which cards of a language pair are to be reviewed now and in what order. PairCards joins
// the study list with the stored memories, and BuildReviewQueue sorts the result into learning,
// review and new cards; PairReviewQueue runs both for one moment in time. Review cards go by the
// day, which begins at 04:00 local time, while learning cards go by the second. Nothing is stored
// here: how many new cards were started today is counted from the review lines.
constexpr UnixSeconds SecondsPerDay = 86400;

// A card's key as an ordered value, so a file of many lines is read once, not once a card.
using CardKeyView = std::tuple<int, int, std::string_view, int>;

// The key borrows the headword's characters, so the card it was made from must outlive it.
CardKeyView ViewOf(const CardKey& card) {
    return {card.LangA, card.LangB, card.Headword, int(card.Direction)};
}

bool IsLearning(const CardMemory& memory) {
    return memory.State == CardState::Learning || memory.State == CardState::Relearning;
}

// The start of the next review day: 04:00 local time on the next calendar day, which is not
// always 24 hours on when the clocks change.
UnixSeconds NextDayStart(UnixSeconds dayStart) {
    // 27 hours after 04:00 is 07:00 on the next day, or an hour either side when the clocks
    // change, and ReviewDayStart takes that back to 04:00. Adding just 24 hours on a 25-hour day
    // would reach only 03:00, which still belongs to the old review day.
    return ReviewDayStart(dayStart + SecondsPerDay + 3 * 3600);
}

}  // namespace

ReviewSettings ReviewSettingsOf(int retentionPercent, int fuzz, int newCardsPerDay, int directions,
                                int typing) {
    ReviewSettings settings;
    settings.Scheduler = SchedulerSettingsOf(retentionPercent, fuzz != 0);
    // 0 is a valid limit and means no new cards; -5 becomes 0 and 20000 becomes 9999.
    settings.NewCardsPerDay = std::clamp(newCardsPerDay, 0, 9999);
    // Any value other than 1 and 2 falls back to both directions.
    settings.Directions = directions == 1   ? ReviewDirections::AToB
                          : directions == 2 ? ReviewDirections::BToA
                                            : ReviewDirections::Both;
    settings.Typing = typing != 0;
    return settings;
}

ReviewSettings ReadReviewSettings() {
    return ReviewSettingsOf(
        ReadIntSetting(Setting::DesiredRetention), ReadIntSetting(Setting::ReviewFuzz),
        ReadIntSetting(Setting::NewCardsPerDay), ReadIntSetting(Setting::ReviewDirections),
        ReadIntSetting(Setting::ReviewTyping));
}

std::vector<QueueCard> PairCards(const StudyList& study, const ReviewFile& reviews, int langA,
                                 int langB, ReviewDirections directions) {
    std::map<CardKeyView, const CardMemory*> stored;
    for (const ReviewLine& line : reviews.Lines) {
        // emplace leaves an existing entry alone, so the first card line of a card wins. The map
        // points into `reviews`, which stays unchanged here.
        if (line.Card) stored.emplace(ViewOf(line.Card->Card), &line.Card->Memory);
    }
    std::vector<QueueCard> cards;
    for (const StudyWord& word : StudyWordsOfPair(study, langA, langB)) {
        // A word's AB card comes directly before its BA card. New cards are later taken in this
        // order, so a daily limit of 1 gives the first word in one direction only.
        for (CardDirection direction : {CardDirection::AB, CardDirection::BA}) {
            if (directions == ReviewDirections::AToB && direction != CardDirection::AB) continue;
            if (directions == ReviewDirections::BToA && direction != CardDirection::BA) continue;
            CardKey key{langA, langB, word.Headword, direction};
            const auto found = stored.find(ViewOf(key));
            // Copied before the key is moved away, so the returned cards do not depend on
            // `reviews`. A card without a card line counts as new.
            const CardMemory memory = found != stored.end() ? *found->second : NewCardMemory();
            cards.push_back({std::move(key), memory});
        }
    }
    return cards;
}

// 02:30 on 10 May belongs to the review day that began at 04:00 on 9 May; 04:00 itself already
// starts the new one.
UnixSeconds ReviewDayStart(UnixSeconds now) {
    const std::time_t time = std::time_t(now);
    std::tm local{};
    localtime_r(&time, &local);
    if (local.tm_hour < 4) --local.tm_mday;  // mktime carries it into the month before
    local.tm_hour = 4;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out whether summer time holds at 04:00, as the flag for `now` may differ on
    // the day the clocks change.
    local.tm_isdst = -1;
    return UnixSeconds(std::mktime(&local));
}

int NewCardsGradedSince(const std::vector<QueueCard>& cards, const ReviewFile& reviews,
                        UnixSeconds dayStart) {
    // Only a card's first grade says when it was new.
    std::map<CardKeyView, UnixSeconds> firstGrade;
    for (const ReviewLine& line : reviews.Lines) {
        // Keeps the first review line in file order, so a card first graded yesterday and again
        // today is not counted as new today.
        if (line.Review) firstGrade.emplace(ViewOf(line.Review->Card), line.Review->Time);
    }
    int count = 0;
    // Only the given cards are counted, so another pair's grades do not use up this pair's limit.
    for (const QueueCard& card : cards) {
        const auto found = firstGrade.find(ViewOf(card.Card));
        count += found != firstGrade.end() && found->second >= dayStart;
    }
    return count;
}

std::vector<QueueCard> BuildReviewQueue(const std::vector<QueueCard>& cards, UnixSeconds now,
                                        UnixSeconds dayStart, int newCardsPerDay,
                                        int newGradedToday) {
    const UnixSeconds dayEnd = NextDayStart(dayStart);
    std::vector<QueueCard> learning, review, fresh;
    // With a limit of 20 and 5 already started, 15 are left. If the limit is lowered to 3 after
    // those 5, the result is 0 instead of -2.
    int newLeft = std::max(0, newCardsPerDay - newGradedToday);
    for (const QueueCard& card : cards) {
        const CardMemory& m = card.Memory;
        if (m.State == CardState::New) {
            if (newLeft > 0) {
                fresh.push_back(card);
                --newLeft;
            }
        } else if (IsLearning(m)) {
            // Learning steps wait for their exact time, while a review card below is offered from
            // the start of the day it falls due.
            if (m.Due <= now) learning.push_back(card);
        } else if (m.Due < dayEnd) {
            review.push_back(card);
        }
    }
    auto byDue = [](const QueueCard& a, const QueueCard& b) { return a.Memory.Due < b.Memory.Due; };
    // The sort is stable, so cards due at the same second keep the order of the study list.
    std::stable_sort(learning.begin(), learning.end(), byDue);
    std::stable_sort(review.begin(), review.end(), byDue);
    // `learning` becomes the whole queue: learning cards first, then reviews, then new cards.
    learning.insert(learning.end(), review.begin(), review.end());
    learning.insert(learning.end(), fresh.begin(), fresh.end());
    return learning;
}

std::vector<QueueCard> PairReviewQueue(const StudyList& study, const ReviewFile& reviews, int langA,
                                       int langB, const ReviewSettings& settings, UnixSeconds now) {
    const std::vector<QueueCard> cards =
        PairCards(study, reviews, langA, langB, settings.Directions);
    const UnixSeconds dayStart = ReviewDayStart(now);
    return BuildReviewQueue(cards, now, dayStart, settings.NewCardsPerDay,
                            NewCardsGradedSince(cards, reviews, dayStart));
}

std::optional<UnixSeconds> NextLearningDue(const std::vector<QueueCard>& cards, UnixSeconds now,
                                           UnixSeconds dayStart) {
    const UnixSeconds dayEnd = NextDayStart(dayStart);
    std::optional<UnixSeconds> next;
    for (const QueueCard& card : cards) {
        const CardMemory& m = card.Memory;
        // Cards due at or before `now` are left out because the queue already has them. With `now`
        // at 1000 and cards due at 900, 1300 and 1100, the result is 1100; with none left today it
        // is empty.
        if (IsLearning(m) && m.Due > now && m.Due < dayEnd && (!next || m.Due < *next))
            next = m.Due;
    }
    return next;
}

}  // namespace kalm
