// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The typed-answer check and the order of the cards in a sitting.

#include "review/review_session.h"

#include <gtest/gtest.h>

#include "review/review_cards.h"

namespace {

using namespace kalm;
using enum AnswerPieceKind;

// A typed answer is compared with the accepted ones, and a sitting hands out cards until none is
// left. For the answers the tests check the verdict, the index of the nearest accepted answer and
// the pieces that mark the difference. For the sitting, StartSession takes the queue, and
// TakeNextCard and CardGraded then alternate, with the caller passing in the time and the card's
// new memory. The grade buttons' interval texts are checked as well.
TEST(CheckTypedAnswer, AcceptsAnyAnswerBySortKey) {
    const std::vector<std::string> accepted = {"bank", "oever", "(zich) vergissen"};
    // The closest index is expected for wrong answers too: "oeber" is one letter from "oever",
    // index 1. In the accent row the literal is split because the hex escape would otherwise take
    // in the e after it.
    struct Case {
        const char* name;
        const char* typed;
        bool correct;
        size_t closest;
    } cases[] = {
        {"the first answer", "bank", true, 0},
        {"another answer", "oever", true, 1},
        {"case does not count", "OEVER", true, 1},
        {"accents do not count",
         "\xf6"
         "ever",
         true, 1},  // o with diaeresis in CP1252
        {"the remark before it does not count", "vergissen", true, 2},
        {"a wrong letter", "oeber", false, 1},
        {"nearest of the others", "banks", false, 0},
        {"nothing typed", "", false, 0},
    };
    for (const Case& c : cases) {
        const AnswerCheck check = CheckTypedAnswer(1, c.typed, accepted);
        EXPECT_EQ(check.Correct, c.correct) << c.name;
        EXPECT_EQ(check.Closest, c.closest) << c.name;
    }
}

// Same and Missing pieces joined spell the accepted answer, and Same and Extra pieces spell the
// typed one, case aside. For "apfel" that is ap + p + el and ap + f + el. At a wrong letter the
// Missing piece comes before the Extra one, and Same pieces carry the answer's own spelling.
TEST(CheckTypedAnswer, MarksWhatDiffered) {
    struct Case {
        const char* name;
        const char* typed;
        const char* answer;
        std::vector<AnswerPiece> pieces;
    } cases[] = {
        {"equal, case aside", "Appel", "appel", {{Same, "appel"}}},
        {"a letter wrong",
         "apfel",
         "appel",
         {{Same, "ap"}, {Missing, "p"}, {Extra, "f"}, {Same, "el"}}},
        {"a letter missing", "apel", "appel", {{Same, "ap"}, {Missing, "p"}, {Same, "el"}}},
        {"a letter too many", "appell", "appel", {{Same, "appel"}, {Extra, "l"}}},
        {"nothing typed", "", "appel", {{Missing, "appel"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckTypedAnswer(1, c.typed, {c.answer}).Pieces, c.pieces) << c.name;
}

SessionCard Card(const char* headword, UnixSeconds due = 0) {
    SessionCard card{{1, 2, headword, CardDirection::AB}, {}};
    card.Memory.Due = due;
    return card;
}

// Taking a card changes the session, so each call moves the sitting on. A sitting without cards
// left reads as "(end)".
std::string Next(ReviewSession& session, UnixSeconds now) {
    const auto card = TakeNextCard(session, now);
    return card ? card->Key.Headword : "(end)";
}

CardMemory InState(CardState state, UnixSeconds due) {
    CardMemory memory;
    memory.State = state;
    memory.Due = due;
    return memory;
}

TEST(ReviewSession, LearningCardsComeAgainOnceDueAndBeforeTheEnd) {
    ReviewSession session = StartSession({Card("apple"), Card("bank"), Card("bed")});
    EXPECT_EQ(CardsLeft(session), 3);
    EXPECT_EQ(Next(session, 100), "apple");
    // The session does no scheduling itself: it takes the state and due time it is given and keeps
    // the card only while it is still learning.
    CardGraded(session, Card("apple").Key, Grade::Again, InState(CardState::Learning, 160));
    EXPECT_EQ(CardsLeft(session), 3);       // apple comes again
    EXPECT_EQ(Next(session, 110), "bank");  // apple not due yet
    CardGraded(session, Card("bank").Key, Grade::Good, InState(CardState::Review, 100000));
    EXPECT_EQ(CardsLeft(session), 2);
    EXPECT_EQ(Next(session, 170), "apple");  // due: before the rest of the queue
    CardGraded(session, Card("apple").Key, Grade::Hard, InState(CardState::Learning, 800));
    EXPECT_EQ(Next(session, 180), "bed");
    CardGraded(session, Card("bed").Key, Grade::Easy, InState(CardState::Review, 900000));
    // Apple is due at 800 and it is only 190, but with the queue empty waiting would end the
    // sitting too soon.
    EXPECT_EQ(Next(session, 190), "apple");  // only learning left: shown early
    CardGraded(session, Card("apple").Key, Grade::Good, InState(CardState::Review, 90000));
    EXPECT_EQ(Next(session, 200), "(end)");
    EXPECT_EQ(CardsLeft(session), 0);
    // The counts stand in the order Again, Hard, Good, Easy. Apple alone gave three of the five
    // grades, so this counts grades and not cards.
    EXPECT_EQ(session.Graded, (std::array<int, 4>{1, 1, 2, 1}));
    EXPECT_EQ(CardsGraded(session), 5);
}

}  // namespace

namespace {

// A month counts as 30 days and a year as 365: 45 / 30 gives 1.5, and 400 / 365 is 1.096, shown as
// 1.1. An even result drops its decimal, so 60 days read "2". Anything below a minute is raised to
// 1, so that no button shows zero.
TEST(ShortInterval, ShowsTheUnitAGradeButtonUses) {
    struct Case {
        const char* name;
        kalm::UnixSeconds seconds;
        kalm::IntervalText text;
    } cases[] = {
        {"under a minute is one", 20, {kalm::MsgMinutesShort, "1"}},
        {"ten minutes", 600, {kalm::MsgMinutesShort, "10"}},
        {"an hour", 3600, {kalm::MsgHoursShort, "1"}},
        {"a day", 86400, {kalm::MsgDaysShort, "1"}},
        {"29 days", 29 * 86400, {kalm::MsgDaysShort, "29"}},
        {"45 days in months", 45 * 86400, {kalm::MsgMonthsShort, "1.5"}},
        {"two months even", 60 * 86400, {kalm::MsgMonthsShort, "2"}},
        {"a year and a bit", 400 * 86400, {kalm::MsgYearsShort, "1.1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(kalm::ShortInterval(c.seconds), c.text) << c.name;
}

}  // namespace

namespace {

TEST(ReviewSession, LearningCardsOfAnEarlierSittingComeOnceDue) {
    using namespace kalm;
    SessionCard waiting{{1, 2, "bank", CardDirection::BA}, {}};
    waiting.Memory.State = CardState::Learning;
    waiting.Memory.Due = 500;
    SessionCard fresh{{1, 2, "apple", CardDirection::AB}, {}};
    // The second list holds cards still in learning from before. They count as left from the
    // start, but wait for their due time or for the end of the queue.
    ReviewSession session = StartSession({fresh}, {waiting});
    EXPECT_EQ(CardsLeft(session), 2);
    EXPECT_EQ(TakeNextCard(session, 100)->Key.Headword, "apple");
    EXPECT_EQ(TakeNextCard(session, 110)->Key.Headword, "bank");  // shown early at the end
    // Neither card was graded, and a card once handed out does not come back by itself.
    EXPECT_FALSE(TakeNextCard(session, 120).has_value());
}

}  // namespace
