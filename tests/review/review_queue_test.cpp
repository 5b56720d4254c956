// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The review queue: the pair's cards, the order of due and new cards, the day's limit of new
// cards and the review day that begins at 04:00 local time (time zones given through TZ).

#include "review/review_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/scratch_folder.h"
#include "platform/text_file.h"
#include "program/identity.h"

namespace kalm {
namespace {

// Study words and review lines are turned into the cards of one language pair, and from these into
// the queue for a given moment. The tests follow that path: ReviewDayStart finds when the
// learner's day began, PairCards joins the study list with the card memories, NewCardsGradedSince
// counts what the day's limit has already used, and BuildReviewQueue orders the rest.
// PairReviewQueue does it all in one call. Times are Unix seconds, and the local zone is read from
// the process environment, so tests that depend on it set TZ first.
constexpr UnixSeconds Hour = 3600;
constexpr UnixSeconds Day = 86400;
constexpr UnixSeconds T0 = 1'767'225'600;  // 2026-01-01T00:00:00Z

// Sets the zone of the whole process for one scope and puts the old one back at its end, so a test
// cannot pass its zone on to the next.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // The text is copied into a string at once, because the pointer from getenv may not
        // outlive the setenv that follows.
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Without a value TZ was not set before, and the destructor removes it again.
    std::optional<std::string> m_old;
};

// The result is dereferenced unchecked, so this is for well-formed literals only.
UnixSeconds Utc(const char* iso) { return *ParseIsoUtc(iso); }

TEST(ReviewQueue, TheReviewDayBeginsAt4LocalTime) {
    struct Case {
        const char* tz;
        const char* now;
        const char* dayStart;
    };
    // POSIX counts the offset westwards, so CET-1 is one hour ahead of UTC. Summer time runs from
    // the last Sunday of March to the last Sunday of October.
    const char* Cet = "CET-1CEST,M3.5.0,M10.5.0/3";
    for (const Case& c : {
             // Going back 24 hours from today's 04:00 is not enough. On 25 October 04:00 is 03:00
             // UTC, but the day before it was still summer time and 04:00 was 02:00 UTC, which is
             // the start expected for 02:30 that night.
             Case{"UTC0", "2026-01-01T04:00:00Z", "2026-01-01T04:00:00Z"},
             Case{"UTC0", "2026-01-01T03:59:59Z", "2025-12-31T04:00:00Z"},
             Case{"UTC0", "2026-03-01T01:00:00Z", "2026-02-28T04:00:00Z"},
             Case{Cet, "2026-01-01T02:59:59Z", "2025-12-31T03:00:00Z"},  // 03:59:59 in Amsterdam
             Case{Cet, "2026-01-01T03:00:00Z", "2026-01-01T03:00:00Z"},
             Case{Cet, "2026-03-29T10:00:00Z", "2026-03-29T02:00:00Z"},  // summer time began
             Case{Cet, "2026-10-25T01:30:00Z", "2026-10-24T02:00:00Z"},  // 02:30, clocks go back
             Case{"JST-9", "2026-01-01T00:00:00Z", "2025-12-31T19:00:00Z"},
             Case{"PST8PDT,M3.2.0,M11.1.0", "2026-01-01T11:59:59Z", "2025-12-31T12:00:00Z"},
         }) {
        // The zone lives for one round of the loop and must be set before ReviewDayStart is
        // called.
        TimeZone zone(c.tz);
        EXPECT_EQ(FormatIsoUtc(ReviewDayStart(Utc(c.now))), c.dayStart) << c.tz << " " << c.now;
    }
}

// Each word gets the other language of the two as its second one: 1 goes with 2, and 2 with 1.
StudyList Study(const std::vector<std::pair<int, std::string>>& words) {
    StudyList list;
    for (const auto& [langA, headword] : words)
        AddStudyWord(list, {langA, langA == 1 ? 2 : 1, headword, "2026-01-01"});
    return list;
}

TEST(ReviewQueue, PairCardsFollowTheStudyListAndTheDirections) {
    // "house" is starred from language 2 to 1, which is another pair, so it must not turn up among
    // the cards of 1 and 2.
    const StudyList study = Study({{1, "huis"}, {2, "house"}, {1, "boom"}});
    ReviewFile reviews;
    // One Easy takes a new card straight to the Review state, so "boom BA" can be told from the
    // cards that have no review line and read as New.
    AddReview(reviews, {{1, 2, "boom", CardDirection::BA}, T0, Grade::Easy}, {});
    struct Case {
        ReviewDirections directions;
        std::vector<std::string> cards;  // headword and direction
    };
    for (const Case& c :
         {Case{ReviewDirections::Both, {"huis AB", "huis BA", "boom AB", "boom BA"}},
          Case{ReviewDirections::AToB, {"huis AB", "boom AB"}},
          Case{ReviewDirections::BToA, {"huis BA", "boom BA"}}}) {
        std::vector<std::string> names;
        for (const QueueCard& card : PairCards(study, reviews, 1, 2, c.directions)) {
            names.push_back(card.Card.Headword + " " +
                            std::string(DirectionName(card.Card.Direction)));
            const bool graded =
                card.Card.Headword == "boom" && card.Card.Direction == CardDirection::BA;
            EXPECT_EQ(card.Memory.State, graded ? CardState::Review : CardState::New)
                << names.back();
        }
        EXPECT_EQ(names, c.cards);
    }
}

// Unstarring a word leaves its review lines; starring it again finds the card where it was.
TEST(ReviewQueue, AWordStarredAgainResumesItsCards) {
    StudyList study = Study({{1, "huis"}});
    ReviewFile reviews;
    const CardKey huis{1, 2, "huis", CardDirection::AB};
    AddReview(reviews, {huis, T0, Grade::Good}, {});
    AddReview(reviews, {huis, T0 + 600, Grade::Good}, {});
    // The memory is copied before the word is removed, to have something to compare the resumed
    // card with.
    const CardMemory before = *CardMemoryOf(reviews, huis);
    ASSERT_TRUE(RemoveStudyWord(study, 1, 2, "huis"));
    EXPECT_TRUE(PairCards(study, reviews, 1, 2, ReviewDirections::Both).empty());
    AddStudyWord(study, {1, 2, "huis", "2026-02-01"});
    const std::vector<QueueCard> cards = PairCards(study, reviews, 1, 2, ReviewDirections::Both);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].Memory, before);
    // Only the AB card was ever graded, so its partner starts as a new card.
    EXPECT_EQ(cards[1].Memory, NewCardMemory());
}

QueueCard Card(const char* headword, CardState state, UnixSeconds due) {
    CardMemory memory;
    memory.State = state;
    memory.Due = due;
    // A new card keeps LastReview unset. The commas hang all three assignments on this one
    // condition.
    if (state != CardState::New)
        memory.LastReview = due - Day, memory.Stability = 1, memory.Difficulty = 5;
    return {{1, 2, headword, CardDirection::AB}, memory};
}

// Only headwords are kept, so the two directions of a word look the same in the result.
std::vector<std::string> Names(const std::vector<QueueCard>& cards) {
    std::vector<std::string> names;
    for (const QueueCard& card : cards) names.push_back(card.Card.Headword);
    return names;
}

TEST(ReviewQueue, DueCardsComeFirstThenNewOnesUpToTheDaysLimit) {
    TimeZone zone("UTC0");
    // At 10:00 the review day runs from 04:00 to the next 04:00, T0 + 28 hours. A Review card
    // counts as due for that whole day, so 20:00 is in, while the card due at exactly T0 + 28
    // hours belongs to tomorrow. Learning cards go by the second, so the one due in five minutes
    // waits.
    const UnixSeconds now = T0 + 10 * Hour;  // dayStart is 04:00 UTC
    const UnixSeconds dayStart = ReviewDayStart(now);
    const std::vector<QueueCard> cards = {
        Card("new1", CardState::New, 0),
        Card("review_later_today", CardState::Review, T0 + 20 * Hour),
        Card("learning_due", CardState::Learning, now - 60),
        Card("new2", CardState::New, 0),
        Card("review_tomorrow", CardState::Review, T0 + 28 * Hour),
        Card("relearning_earlier", CardState::Relearning, now - 600),
        Card("learning_in_5_min", CardState::Learning, now + 300),
        Card("review_overdue", CardState::Review, now - 3 * Day),
        Card("new3", CardState::New, 0),
    };
    struct Case {
        int limit;
        int gradedToday;
        std::vector<std::string> queue;
    };
    // Learning and relearning cards come first by due time, then review cards by due time. New
    // cards follow in the order of the list.
    const std::vector<std::string> due = {"relearning_earlier", "learning_due", "review_overdue",
                                          "review_later_today"};
    // New cards get the limit less those graded today: 20 - 19 leaves one place, and 3 - 5 leaves
    // none instead of going negative. The due cards come whatever the limit is.
    for (const Case& c : {Case{20, 0, {"new1", "new2", "new3"}}, Case{2, 0, {"new1", "new2"}},
                          Case{20, 19, {"new1"}}, Case{3, 5, {}}, Case{0, 0, {}}}) {
        std::vector<std::string> want = due;
        want.insert(want.end(), c.queue.begin(), c.queue.end());
        EXPECT_EQ(Names(BuildReviewQueue(cards, now, dayStart, c.limit, c.gradedToday)), want)
            << "limit " << c.limit << ", graded today " << c.gradedToday;
    }
    // The learning card asked again in five minutes, while the window stays open.
    EXPECT_EQ(NextLearningDue(cards, now, dayStart), now + 300);
    // Index 2 puts the card after the two learning cards that fell due earlier and still before
    // the review cards.
    EXPECT_EQ(Names(BuildReviewQueue(cards, now + 300, dayStart, 0, 0))[2], "learning_in_5_min");
    // A card due at this very second is already in the queue, so nothing is left to wait for.
    EXPECT_EQ(NextLearningDue(cards, now + 300, dayStart), std::nullopt);
}

TEST(ReviewQueue, OnlyCardsFirstGradedSinceTheDayBeganCountAsNewToday) {
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const StudyList study = Study({{1, "a"}, {1, "b"}, {1, "c"}, {2, "other pair"}});
    const UnixSeconds dayStart = Utc("2026-01-02T03:00:00Z");  // 04:00 in Amsterdam
    ReviewFile reviews;
    const CardKey a{1, 2, "a", CardDirection::AB}, b{1, 2, "b", CardDirection::BA},
        c{1, 2, "c", CardDirection::AB}, other{2, 1, "other pair", CardDirection::AB};
    AddReview(reviews, {a, dayStart - 1, Grade::Good}, {});  // yesterday, 03:59:59
    AddReview(reviews, {a, dayStart + 60, Grade::Good}, {});
    AddReview(reviews, {b, dayStart, Grade::Again}, {});
    AddReview(reviews, {b, dayStart + 60, Grade::Good}, {});
    AddReview(reviews, {c, dayStart + 120, Grade::Easy}, {});
    AddReview(reviews, {other, dayStart + 180, Grade::Easy}, {});
    const std::vector<QueueCard> cards = PairCards(study, reviews, 1, 2, ReviewDirections::Both);
    // These are b and c. Card a had its first grade a second before the day began, and the fourth
    // card is of another pair. Starting two seconds earlier takes a in as well.
    EXPECT_EQ(NewCardsGradedSince(cards, reviews, dayStart), 2);
    EXPECT_EQ(NewCardsGradedSince(cards, reviews, dayStart - 2), 3);
    // With a limit of 4, the three new cards left of the pair take the two places left.
    EXPECT_EQ(Names(BuildReviewQueue(cards, dayStart + 200, dayStart, 4, 2)),
              (std::vector<std::string>{"a", "b"}));
    // The same in one call.
    ReviewSettings settings = ReviewSettingsOf(90, 0, 4, 0, 0);
    // This call is given only the time and works out the day's start itself, which is why the test
    // sets the zone.
    EXPECT_EQ(Names(PairReviewQueue(study, reviews, 1, 2, settings, dayStart + 200)),
              (std::vector<std::string>{"a", "b"}));
}

// The settings come from the program's own section; missing keys read as the defaults.
TEST(ReviewQueue, SettingsAreReadFromTheProgramsSection) {
    test::ScratchFolder folder;
    // The program's identity is global state. It is reset before and after, and the derived INI
    // path lies in the scratch folder.
    ResetApp();
    DeriveIdentityFromPath(folder.File("kalmviewennl"), App());
    // No INI file exists yet, so these are the defaults.
    EXPECT_EQ(ReadReviewSettings().Scheduler.DesiredRetention, 0.9);
    EXPECT_EQ(ReadReviewSettings().NewCardsPerDay, 20);
    ReplaceFileBytes(App().IniFileName,
                     "[Kalmduoennl]\r\nNewCardsPerDay=3\r\n[" + App().AppName +
                         "]\r\nDesiredRetention=85\r\nReviewFuzz=1\r\nReviewDirections=1\r\n"
                         "ReviewTyping=1\r\n");
    const ReviewSettings s = ReadReviewSettings();
    // The doubles are compared exactly. 85 / 100.0 rounds to the same double as the literal 0.85,
    // which a product with 0.01 need not do.
    EXPECT_EQ(s.Scheduler.DesiredRetention, 0.85);
    EXPECT_TRUE(s.Scheduler.Fuzz);
    EXPECT_EQ(s.NewCardsPerDay, 20);  // the key of the shared section is not the program's
    EXPECT_EQ(s.Directions, ReviewDirections::AToB);
    EXPECT_TRUE(s.Typing);
    ResetApp();
}

TEST(ReviewQueue, SettingsAreTakenIntoTheirRanges) {
    // Retention and the daily limit are moved to the nearest allowed value, 60 percent to 0.7 and
    // -5 to 0. An unknown direction such as 7 falls back to Both and is not cut down to 2, the
    // highest known one.
    const ReviewSettings s = ReviewSettingsOf(60, 1, -5, 7, 1);
    EXPECT_EQ(s.Scheduler.DesiredRetention, 0.7);
    EXPECT_TRUE(s.Scheduler.Fuzz);
    EXPECT_EQ(s.NewCardsPerDay, 0);
    EXPECT_EQ(s.Directions, ReviewDirections::Both);
    EXPECT_TRUE(s.Typing);
    EXPECT_EQ(ReviewSettingsOf(90, 0, 20, 2, 0).Directions, ReviewDirections::BToA);
}

}  // namespace
}  // namespace kalm
