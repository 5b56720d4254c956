// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kalm {

// Runs one sitting from two lists: a queue in fixed order and the learning cards waiting for their
// time. TakeNextCard removes the card it returns, so the caller holds the sole copy until
// CardGraded puts it back among the learning cards or lets it go. The sitting ends when both lists
// are empty and no card is out.
ReviewSession StartSession(std::vector<SessionCard> queue, std::vector<SessionCard> later) {
    ReviewSession session;
    session.Queue = std::move(queue);
    session.Learning = std::move(later);
    return session;
}

std::optional<SessionCard> TakeNextCard(ReviewSession& session, UnixSeconds now) {
    // Learning is kept in the order cards were added, so the earliest due time is searched for on
    // each call; on equal times the card added first wins.
    auto earliest = std::min_element(
        session.Learning.begin(), session.Learning.end(),
        [](const SessionCard& a, const SessionCard& b) { return a.Memory.Due < b.Memory.Due; });
    const bool learningDue = earliest != session.Learning.end() && earliest->Memory.Due <= now;
    if (!learningDue && !session.Queue.empty()) {
        SessionCard card = std::move(session.Queue.front());
        session.Queue.erase(session.Queue.begin());
        return card;
    }
    // Reached when a learning card is due or the queue is empty, so `earliest` is at the end just
    // when both lists are empty.
    if (earliest == session.Learning.end()) return std::nullopt;
    SessionCard card = std::move(*earliest);
    session.Learning.erase(earliest);
    return card;
}

void CardGraded(ReviewSession& session, const CardKey& key, Grade grade, const CardMemory& after) {
    // The clamp keeps the index within 0..3 whatever number the grade holds.
    ++session.Graded[static_cast<size_t>(std::clamp(static_cast<int>(grade), 1, 4) - 1)];
    if (after.State == CardState::Learning || after.State == CardState::Relearning)
        session.Learning.push_back({key, after});
}

int CardsLeft(const ReviewSession& session) {
    return static_cast<int>(session.Queue.size() + session.Learning.size());
}

int CardsGraded(const ReviewSession& session) {
    int total = 0;
    for (int n : session.Graded) total += n;
    return total;
}

IntervalText ShortInterval(UnixSeconds seconds) {
    const double minutes = static_cast<double>(std::max<UnixSeconds>(seconds, 0)) / 60.0;
    const double days = minutes / (24 * 60);
    // Never shows 0: 20 seconds is 0.33 minutes, rounds to 0 and is raised to 1.
    auto whole = [](double n) { return std::to_string(std::max<long long>(std::llround(n), 1)); };
    auto tenths = [](double n) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", n);
        std::string number = text;
        if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0)
            number.resize(number.size() - 2);
        return number;
    };
    // The limits sit half a unit early so that rounding can't give "60 min": 3570 seconds is 59.5
    // minutes and becomes 1 hour.
    if (minutes < 59.5) return {MsgMinutesShort, whole(minutes)};
    if (minutes < 23.5 * 60) return {MsgHoursShort, whole(minutes / 60)};
    if (days < 29.5) return {MsgDaysShort, whole(days)};
    // 45 days gives "1.5"; 30 days gives "1.0", which tenths cuts to "1".
    if (days < 365) return {MsgMonthsShort, tenths(days / 30)};
    return {MsgYearsShort, tenths(days / 365)};
}

}  // namespace kalm
