// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_history.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kalm {
namespace {

// A script of history moves: 'v' visit, 't' typed visit, 'b' back, 'f' forward; each visit
// takes the next entry number from `entries`.
struct HistoryCase {
    const char* name;
    const char* moves;
    // One number for each 'v' or 't' in `moves`; the back and forward moves take none.
    std::vector<int32_t> entries;
    std::vector<int32_t> expectedSteps;  // entries of the steps kept
    // Index into the steps kept, counted from 0.
    size_t expectedCurrent;
    std::vector<int32_t> shownByMoves;  // entry each back/forward returned, 0 for nothing
};

void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class WordHistoryTest : public testing::TestWithParam<HistoryCase> {};

TEST_P(WordHistoryTest, FollowsTheScript) {
    const HistoryCase& c = GetParam();
    WordHistory history;
    size_t next = 0;
    std::vector<int32_t> shown;
    for (const char* m = c.moves; *m != '\0'; ++m) {
        if (*m == 'v' || *m == 't') {
            // at() throws if the script has more visits than entries, so a badly written case
            // fails instead of reading past the end.
            const int32_t entry = c.entries.at(next++);
            // The pair follows the entry, so a step's pair takes part in its equality.
            history.Visit({entry > 100 ? 2 : 1, entry > 100 ? 1 : 2, entry % 100, entry},
                          *m == 't' ? StepSource::Typing : StepSource::Other);
        } else {
            const std::optional<WordStep> step = *m == 'b' ? history.Back() : history.Forward();
            // Since 0 stands for no step, no case can use it as an entry number.
            shown.push_back(step ? step->Entry : 0);
        }
    }
    std::vector<int32_t> kept;
    for (const WordStep& step : history.Steps()) kept.push_back(step.Entry);
    EXPECT_EQ(kept, c.expectedSteps);
    EXPECT_EQ(history.Current(), c.expectedCurrent);
    EXPECT_EQ(shown, c.shownByMoves);
}

// A visit after going back cuts off what lay ahead: 1, 2, 3, back twice, then 9 leaves {1, 9}.
// Typed visits in a row replace one another, so 1 followed by typing 5, 6, 7 leaves {1, 7}. A
// click in between ends that run, and typing after a move back adds a step and keeps the one
// returned to.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordHistoryTest,
    testing::Values(
        HistoryCase{"VisitsInOrder", "vvv", {1, 2, 3}, {1, 2, 3}, 2, {}},
        HistoryCase{"SameStepTwiceOnce", "vv", {4, 4}, {4}, 0, {}},
        HistoryCase{"BackAndForward", "vvvbbf", {1, 2, 3}, {1, 2, 3}, 1, {2, 1, 2}},
        HistoryCase{"NothingBeforeTheFirst", "vbb", {1}, {1}, 0, {0, 0}},
        HistoryCase{"NothingAfterTheLast", "vvf", {1, 2}, {1, 2}, 1, {0}},
        HistoryCase{"VisitAfterBackDropsForward", "vvvbbv", {1, 2, 3, 9}, {1, 9}, 1, {2, 1}},
        HistoryCase{"TypingIsOneStep", "vttt", {1, 5, 6, 7}, {1, 7}, 1, {}},
        HistoryCase{"TypingAfterAClickIsANewStep", "ttvt", {5, 6, 2, 8}, {6, 2, 8}, 2, {}},
        HistoryCase{"TypingAfterBackKeepsTheStepGoneBackTo", "vvbtt", {1, 2, 5, 6}, {1, 6}, 1, {1}},
        HistoryCase{"PairTakesPart", "vv", {3, 103}, {3, 103}, 1, {}}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(WordHistory, CanGoFlags) {
    WordHistory history;
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
    // Visits without a source open a step each; if they counted as typing, the second could
    // replace the first and there would be no way back.
    history.Visit({1, 2, 0, 1});
    history.Visit({1, 2, 4, 7});
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
    // Going back is part of the test itself: the flags below are read at the first of the two
    // steps.
    ASSERT_TRUE(history.Back());
    EXPECT_FALSE(history.CanGoBack());
    EXPECT_TRUE(history.CanGoForward());
}

}  // namespace
}  // namespace kalm
