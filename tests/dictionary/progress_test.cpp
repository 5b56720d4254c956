// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace kalm {
namespace {

using std::chrono::milliseconds;

// Steps against a clock that the test moves: which steps say "now"?
TEST(PumpThrottle, FirstStepThenOncePerIntervalCheckedEveryFewSteps) {
    struct Case {
        int checkEvery;
        milliseconds advancePerStep;
        int steps;
        std::vector<int> expectedDue;  // 1-based step numbers
        const char* name;
    };
    // With a 30 ms interval and 10 ms a step, the clock shows 0, 10, 20, 30 at steps 1 to 4. Step
    // 4 is due, so exactly one full interval is enough; then come 7 and 10.
    const Case cases[] = {
        {1, milliseconds(10), 10, {1, 4, 7, 10}, "EveryStepCheckedSlowClock"},
        {1, milliseconds(40), 4, {1, 2, 3, 4}, "EveryStepCheckedFastClock"},
        {4, milliseconds(40), 12, {1, 5, 9}, "ClockReadEveryFourthStep"},
        {4, milliseconds(0), 12, {1}, "ClockStandsStill"},
    };
    for (const auto& c : cases) {
        // The clock and the counter start anew in each case; the throttle sees them through the
        // reference captures.
        std::chrono::steady_clock::time_point now{};
        int reads = 0;
        PumpThrottle throttle(milliseconds(30), c.checkEvery, [&] {
            ++reads;
            return now;
        });
        std::vector<int> due;
        for (int step = 1; step <= c.steps; ++step) {
            if (throttle.Step()) due.push_back(step);
            now += c.advancePerStep;
        }
        EXPECT_EQ(due, c.expectedDue) << c.name;
        // For 12 steps checked every 4, that is 1 + 11 / 4 = 3 reads, at steps 1, 5 and 9.
        EXPECT_EQ(reads, 1 + (c.steps - 1) / c.checkEvery) << c.name;
    }
}

// Many steps counted at once: due as the last of them would be, the clock read at most once.
TEST(PumpThrottle, StepsCountManyAtOnce) {
    struct Turn {
        milliseconds advance;  // before the steps
        size_t steps;
        bool due;
        int reads;  // of the clock so far
        const char* name;
    };
    // One throttle runs through all turns, so their order matters. Three steps read nothing, and
    // the next makes four: the clock reads 40 and is due. Nine steps at 50 are only 10 ms later,
    // so not due. Zero steps at 90 read nothing; the final four read 90, which is 50 ms after the
    // last due time.
    const Turn turns[] = {
        {milliseconds(0), 5, true, 1, "TheFirstStepsAreDue"},
        {milliseconds(40), 3, false, 1, "FewerThanTheCheckReadNoClock"},
        {milliseconds(0), 1, true, 2, "TheCheckReachedReadsTheClock"},
        {milliseconds(10), 9, false, 3, "ManyStepsReadTheClockOnce"},
        {milliseconds(40), 0, false, 3, "NoStepIsNeverDue"},
        {milliseconds(0), 4, true, 4, "ACheckAfterTheIntervalIsDue"},
    };
    std::chrono::steady_clock::time_point now{};
    int reads = 0;
    PumpThrottle throttle(milliseconds(30), 4, [&] {
        ++reads;
        return now;
    });
    for (const Turn& turn : turns) {
        now += turn.advance;
        EXPECT_EQ(throttle.Steps(turn.steps), turn.due) << turn.name;
        EXPECT_EQ(reads, turn.reads) << turn.name;
    }
}

TEST(Splash, ActiveSplashNeedsFlagAndWindow) {
    // The methods do nothing, because only the sink's address is compared.
    struct NullSink : ProgressSink {
        void SetTitle(std::string_view) override {}
        void SetPhase(std::string_view) override {}
        void SetCounter(std::string_view) override {}
        void SetBarMaximum(int) override {}
        void SetBarPosition(int) override {}
        void ProcessPendingEvents() override {}
    } sink;
    Splash() = SplashState{};
    EXPECT_EQ(ActiveSplash(), nullptr);
    Splash().frmSplash = &sink;
    EXPECT_EQ(ActiveSplash(), nullptr);
    Splash().SplashActive = true;
    EXPECT_EQ(ActiveSplash(), &sink);
    Splash().frmSplash = nullptr;
    EXPECT_EQ(ActiveSplash(), nullptr);
    // Clears the global state before the local sink goes out of scope.
    Splash() = SplashState{};
}

}  // namespace
}  // namespace kalm
