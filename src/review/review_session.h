// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One sitting of review, as the review window runs it: the cards to go through in order, and
// the learning cards graded in it that come again once they fall due, before it ends.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "languages/messages.h"
#include "review/review_types.h"

namespace kalm {

struct SessionCard {
    CardKey Key;
    CardMemory Memory;

    bool operator==(const SessionCard&) const = default;
};

struct ReviewSession {
    std::vector<SessionCard> Queue;     // still to show, in order (due cards, then new ones)
    std::vector<SessionCard> Learning;  // graded in the sitting and to come again
    std::array<int, 4> Graded{};        // grades given, by grade - 1
};

// A sitting over `queue`, with `later` the learning cards not yet due that fall due while it
// may still run (they come again like the ones graded in it).
ReviewSession StartSession(std::vector<SessionCard> queue, std::vector<SessionCard> later = {});

// The card to show at `now`, taken out of the sitting: a learning card that is due, else the
// next of the queue, else the learning card due first, shown early rather than kept waiting.
// Nothing when the sitting is over.
std::optional<SessionCard> TakeNextCard(ReviewSession& session, UnixSeconds now);

// Counts `grade` given to a card that the scheduler made `after`; a card in (re)learning
// comes again in the sitting.
void CardGraded(ReviewSession& session, const CardKey& key, Grade grade, const CardMemory& after);

// The cards still to show, the ones to come again included.
int CardsLeft(const ReviewSession& session);

// The grades given in the sitting.
int CardsGraded(const ReviewSession& session);

// An interval as a grade button shows it: the message of its unit ("<n> min", "<n> h", "<n> d",
// "<n> mo", "<n> y") and the number for "<n>", whole below a month and with one decimal above.
struct IntervalText {
    MessageId Unit = MsgMinutesShort;
    std::string Number;

    bool operator==(const IntervalText&) const = default;
};
IntervalText ShortInterval(UnixSeconds seconds);

}  // namespace kalm
