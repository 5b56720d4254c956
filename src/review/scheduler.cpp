// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/scheduler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kalm {

namespace {

// FSRS-6's default weights w0..w20; w20 is the decay of the forgetting curve.
constexpr std::array<double, 21> W = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                      0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                      1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

// Stability is divided by and raised to negative powers below, so its lower bound must stay above
// zero.
constexpr double MinStability = 0.001;
constexpr double MaxStability = 36500;
constexpr int MaximumIntervalDays = 36500;
// A card's Step is an index into these lists.
constexpr std::array<int, 2> LearningStepsMinutes = {1, 10};
constexpr std::array<int, 1> RelearningStepsMinutes = {10};
constexpr UnixSeconds SecondsPerDay = 86400;

// Half-way cases go up, towards positive infinity, as the reference rounds; std::round would
// take -2.5 to -3 where the reference gives -2.
double RoundHalfUp(double x) {
    double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// The reference keeps every intermediate memory value to 8 decimals; so do we, or schedules
// drift apart after a few reviews.
double Round8(double x) { return RoundHalfUp(x * 1e8) / 1e8; }

// The upper bound is applied last, so it wins if low exceeds high.
double Clamp(double value, double low, double high) { return std::min(std::max(value, low), high); }

double Decay() { return -W[20]; }

// Chosen so that the forgetting curve gives 0.9 when the elapsed days equal the stability; with
// these weights it is about 0.98.
double Factor() { return Round8(std::exp(std::pow(Decay(), -1) * std::log(0.9)) - 1); }

// Gives 1 at zero elapsed days and falls from there. The stability must not be zero, so callers
// keep new cards away from here.
double ForgettingCurve(double elapsedDays, double stability) {
    return Round8(std::pow(1 + Factor() * elapsedDays / stability, Decay()));
}

// The forgetting curve solved for time: how many days per unit of stability pass until recall
// falls to `retention`. It is about 1 at 0.9 and about 3.3 at 0.8, so a lower target gives longer
// intervals.
double IntervalModifier(double retention) {
    return Round8((std::pow(retention, 1 / Decay()) - 1) / Factor());
}

// Grades run from 1 to 4, and the first four weights are their starting stabilities.
double InitStability(int g) { return std::max(W[g - 1], 0.1); }

// Left unclamped on purpose of the formulas: Easy gives about -4.77 here. NextMemory clamps it to
// 1 for a new card, while NextDifficulty needs the raw value.
double InitDifficulty(int g) { return Round8(W[4] - std::exp((g - 1) * W[5]) + 1); }

// Again and Hard raise the difficulty and Easy lowers it, by less the nearer d is to 10. The
// result is then drawn slightly towards the raw starting difficulty of Easy. For d = 5 and Again:
// 5 + 6.0388 * 5 / 9 = 8.355, which the pull makes about 8.342.
double NextDifficulty(double d, int g) {
    double delta = -W[6] * (g - 3);
    double next = d + Round8(delta * (10 - d) / 9);
    double reverted = Round8(W[7] * InitDifficulty(4) + (1 - W[7]) * next);
    return Clamp(reverted, 1, 10);
}

// The gain is larger for easy cards, low stability and low recall chance r, and is zero at r = 1.
// The Hard and Easy factors scale only the gain, so a remembered card does not lose stability,
// even with Hard.
double NextRecallStability(double d, double s, double r, int g) {
    double hardPenalty = g == 2 ? W[15] : 1;
    double easyBonus = g == 4 ? W[16] : 1;
    return Round8(Clamp(s * (1 + std::exp(W[8]) * (11 - d) * std::pow(s, -W[9]) *
                                     (std::exp((1 - r) * W[10]) - 1) * hardPenalty * easyBonus),
                        MinStability, MaxStability));
}

double NextForgetStability(double d, double s, double r) {
    return Round8(Clamp(
        W[11] * std::pow(d, -W[12]) * (std::pow(s + 1, W[13]) - 1) * std::exp((1 - r) * W[14]),
        MinStability, MaxStability));
}

// Used for a second grade on the same day, where r plays no part. Hard, Good and Easy cannot lower
// the stability: for s = 2.3065 and Good the factor comes to about 0.9945 and is raised to 1.
double NextShortTermStability(double s, int g) {
    double increase = std::pow(s, -W[19]) * std::exp(W[17] * ((g - 3) + W[18]));
    if (g >= 2) increase = std::max(increase, 1.0);
    return Round8(Clamp(s * increase, MinStability, MaxStability));
}

struct Memory {
    double Stability;
    double Difficulty;
};

// The memory after grade g, `elapsedDays` calendar days after the last review.
Memory NextMemory(const CardMemory& card, int elapsedDays, int g, double r) {
    double d = card.Difficulty;
    double s = card.Stability;
    // Both values zero mark a card without a memory. It must leave here, since the formulas below
    // divide by the stability or raise it to a negative power.
    if (d == 0 && s == 0) return {InitStability(g), Clamp(InitDifficulty(g), 1, 10)};
    double stability;
    if (elapsedDays == 0) {
        stability = NextShortTermStability(s, g);
    } else if (g == 1) {
        double afterFail = NextForgetStability(d, s, r);
        // Despite its name this acts as a ceiling: the result is the smaller of it and afterFail.
        // A stability of 10 thus drops to about 9.52 at most after Again on a later day.
        double floor = Round8(s / std::exp(W[17] * W[18]));
        stability = Clamp(floor, MinStability, afterFail);
    } else {
        stability = NextRecallStability(d, s, r, g);
    }
    return {stability, NextDifficulty(d, g)};
}

// Alea, the small generator the reference draws its fuzz from, seeded by a text.
class Alea {
public:
    // The order of the Mash calls matters, because each one continues from the m_n the last one
    // left. Adding 1 to a negative difference brings the state back into the range from 0 to 1.
    explicit Alea(const std::string& seed) {
        m_s0 = Mash(" ");
        m_s1 = Mash(" ");
        m_s2 = Mash(" ");
        m_s0 -= Mash(seed);
        if (m_s0 < 0) m_s0 += 1;
        m_s1 -= Mash(seed);
        if (m_s1 < 0) m_s1 += 1;
        m_s2 -= Mash(seed);
        if (m_s2 < 0) m_s2 += 1;
    }

    // Multiply with carry: the whole part of t is kept as the carry for the next call, and the
    // fraction, at least 0 and below 1, is the number drawn.
    double Next() {
        double t = 2091639 * m_s0 + m_c * 2.3283064365386963e-10;
        m_s0 = m_s1;
        m_s1 = m_s2;
        m_c = std::trunc(t);
        m_s2 = t - m_c;
        return m_s2;
    }

private:
    static double ToUint32(double x) { return std::fmod(std::floor(x), 4294967296.0); }

    // m_n is carried from call to call, so the same text gives a different value each time. Bytes
    // are taken as unsigned, so that those above 127 add rather than subtract.
    double Mash(const std::string& data) {
        for (unsigned char c : data) {
            m_n += c;
            double h = 0.02519603282416938 * m_n;
            m_n = ToUint32(h);
            h -= m_n;
            h *= m_n;
            m_n = ToUint32(h);
            h -= m_n;
            m_n += h * 4294967296.0;
        }
        return ToUint32(m_n) * 2.3283064365386963e-10;
    }

    double m_n = 4022871197.0;
    double m_c = 1;
    double m_s0 = 0;
    double m_s1 = 0;
    double m_s2 = 0;
};

// Built from the time in milliseconds and the memory before the grade, so the same card at the
// same second draws the same fuzz. A preview and the grade that follows agree only if both use the
// same `now`.
std::string FuzzSeed(const CardMemory& card, UnixSeconds now) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, card.Difficulty * card.Stability).ptr;
    return std::to_string(now * 1000) + "_" + std::string(text, end);
}

// Draws a whole number of days around `interval`; 1 and 2 days stay as they are. For 10 days delta
// is 1 + 0.15 * 4.5 + 0.1 * 3 = 1.975, so the draw is from 8 to 12.
int Fuzzed(int interval, int elapsedDays, const std::string& seed) {
    if (interval < 2.5) return interval;
    double delta = 1;
    struct Range {
        double Start, End, Factor;
    };
    // Each range adds its share only for the part of the interval that lies inside it.
    for (Range range : {Range{2.5, 7, 0.15}, Range{7, 20, 0.1}, Range{20, 1e300, 0.05}})
        delta += range.Factor * std::max(std::min<double>(interval, range.End) - range.Start, 0.0);
    double capped = std::min(interval, MaximumIntervalDays);
    double low = std::max(2.0, RoundHalfUp(capped - delta));
    double high = std::min(RoundHalfUp(capped + delta), double(MaximumIntervalDays));
    // An interval longer than the wait just completed stays longer than it after the fuzz, as far
    // as the upper end allows.
    if (capped > elapsedDays) low = std::max(low, double(elapsedDays) + 1);
    low = std::min(low, high);
    // The + 1 makes `high` itself reachable, since Next stays below 1.
    return int(std::floor(Alea(seed).Next() * (high - low + 1) + low));
}

// At least one day, even for a tiny stability. With retention 0.9 a stability of 2.3065 gives 2
// days before fuzz.
int NextInterval(double stability, int elapsedDays, const SchedulerSettings& settings,
                 const std::string& seed) {
    double days = RoundHalfUp(stability * IntervalModifier(settings.DesiredRetention));
    int interval = int(std::min(std::max(1.0, days), double(MaximumIntervalDays)));
    return settings.Fuzz ? Fuzzed(interval, elapsedDays, seed) : interval;
}

// Whole calendar days (UTC) from `from` to `to`, as the reference counts elapsed days.
int CalendarDaysBetween(UnixSeconds from, UnixSeconds to) {
    auto day = [](UnixSeconds t) {
        // Times before 1970 round down, so that one second before it falls on day -1; plain
        // division would put it on day 0.
        return t >= 0 ? t / SecondsPerDay : -((-t + SecondsPerDay - 1) / SecondsPerDay);
    };
    return int(day(to) - day(from));
}

// The minutes to the next step for a grade in learning or relearning, 0 when the grade
// graduates the card; the step it reaches in `nextStep`.
int StepMinutes(CardState state, int step, int g, int& nextStep) {
    // A review card uses the relearning list, because Again sends it into relearning.
    std::span<const int> steps = state == CardState::Relearning || state == CardState::Review
                                     ? std::span<const int>(RelearningStepsMinutes)
                                     : std::span<const int>(LearningStepsMinutes);
    nextStep = 0;
    // A step past the end of the list graduates the card whatever the grade.
    if (steps.empty() || step >= int(steps.size())) return 0;
    if (state == CardState::Review) return g == 1 ? steps[std::max(0, step)] : 0;
    switch (g) {
        case 1:
            return steps[0];
        // Hard repeats the step. With one step the wait is 10 * 1.5 = 15 minutes; with two it is
        // their mean, 5.5 rounded up to 6, at either step.
        case 2:
            nextStep = step;
            return steps.size() == 1 ? int(RoundHalfUp(steps[0] * 1.5))
                                     : int(RoundHalfUp((steps[0] + steps[1]) / 2.0));
        // Good moves a learning card from the first step to the 10-minute one, and graduates it
        // from there.
        case 3:
            if (step + 1 < int(steps.size())) {
                nextStep = step + 1;
                return steps[step + 1];
            }
            return 0;
        default:
            return 0;
    }
}

// New, learning and relearning cards, and a review card graded Again: a step, or graduation.
void ApplySteps(CardMemory& next, const CardMemory& card, int g, CardState toState, UnixSeconds now,
                int elapsedDays, const SchedulerSettings& settings, const std::string& seed) {
    // The new stability must already be in `next`, as graduation computes the interval from it.
    // State and step are read from `card`, the state before the grade.
    int nextStep = 0;
    int minutes = std::max(0, StepMinutes(card.State, card.Step, g, nextStep));
    if (minutes > 0 && minutes < 1440) {
        next.Step = nextStep;
        next.State = toState;
        next.Due = now + UnixSeconds(minutes) * 60;
    } else if (minutes >= 1440) {
        next.State = CardState::Review;
        next.Step = nextStep;
        next.Due = now + UnixSeconds(minutes) * 60;
    } else {
        next.State = CardState::Review;
        next.Step = 0;
        // Multiplied as UnixSeconds, because 36500 days are 3,153,600,000 seconds, more than a
        // 32-bit int holds.
        next.Due = now + UnixSeconds(NextInterval(next.Stability, elapsedDays, settings, seed)) *
                             SecondsPerDay;
    }
}

}  // namespace

SchedulerSettings SchedulerSettingsOf(int retentionPercent, bool fuzz) {
    SchedulerSettings settings;
    // The upper end stays below 1, where the interval modifier would be zero.
    settings.DesiredRetention = std::clamp(retentionPercent, 70, 99) / 100.0;
    settings.Fuzz = fuzz;
    return settings;
}

CardMemory NewCardMemory() { return CardMemory{}; }

std::array<CardMemory, 4> PreviewGrades(const CardMemory& card, UnixSeconds now,
                                        const SchedulerSettings& settings) {
    // The new LastReview and Due then count from the last review too, and elapsed cannot be
    // negative.
    if (card.LastReview && now < *card.LastReview) now = *card.LastReview;
    int elapsed = card.State != CardState::New && card.LastReview
                      ? CalendarDaysBetween(*card.LastReview, now)
                      : 0;
    // One seed serves all the grades, so they share one random number and differ only in the range
    // it is applied to.
    std::string seed = settings.Fuzz ? FuzzSeed(card, now) : std::string();
    std::array<CardMemory, 4> result;
    if (card.State != CardState::Review) {
        // A new card has no stability to divide by; NextMemory does not use r for it.
        double r = card.State == CardState::New ? 0 : ForgettingCurve(elapsed, card.Stability);
        CardState toState = card.State == CardState::New ? CardState::Learning : card.State;
        for (int g = 1; g <= 4; ++g) {
            CardMemory& next = result[g - 1];
            next = card;
            next.LastReview = now;
            Memory memory = NextMemory(card, elapsed, g, r);
            next.Stability = memory.Stability;
            next.Difficulty = memory.Difficulty;
            ApplySteps(next, card, g, toState, now, elapsed, settings, seed);
        }
        return result;
    }
    double r = ForgettingCurve(elapsed, card.Stability);
    for (int g = 1; g <= 4; ++g) {
        CardMemory& next = result[g - 1];
        next = card;
        next.LastReview = now;
        Memory memory = NextMemory(card, elapsed, g, r);
        next.Stability = memory.Stability;
        next.Difficulty = memory.Difficulty;
    }
    // Keeps the three intervals strictly rising even when rounding or fuzz makes them equal: 5, 5,
    // 5 becomes 5, 6, 7. Good must be settled before Easy is compared with it.
    int hard = NextInterval(result[1].Stability, elapsed, settings, seed);
    int good = NextInterval(result[2].Stability, elapsed, settings, seed);
    hard = std::min(hard, good);
    good = std::max(good, hard + 1);
    int easy = std::max(NextInterval(result[3].Stability, elapsed, settings, seed), good + 1);
    int days[3] = {hard, good, easy};
    for (int i = 0; i < 3; ++i) {
        result[i + 1].State = CardState::Review;
        result[i + 1].Step = 0;
        result[i + 1].Due = now + UnixSeconds(days[i]) * SecondsPerDay;
    }
    // Again is the one grade that takes a review card out of review, for the 10-minute relearning
    // step.
    ApplySteps(result[0], card, 1, CardState::Relearning, now, elapsed, settings, seed);
    return result;
}

CardMemory Schedule(const CardMemory& card, Grade grade, UnixSeconds now,
                    const SchedulerSettings& settings) {
    // Taking the result from the preview keeps the recorded schedule equal to the one shown for
    // the same time. The grade's value must be 1 to 4.
    return PreviewGrades(card, now, settings)[int(grade) - 1];
}

CardMemory Replay(std::span<const ReviewEvent> reviews, const SchedulerSettings& settings) {
    CardMemory card = NewCardMemory();
    // Each result is the input of the next, so the events must be in time order: an earlier time
    // would be moved up to the last review. No events give a new card.
    for (const ReviewEvent& review : reviews)
        card = Schedule(card, review.Given, review.Time, settings);
    return card;
}

double Retrievability(const CardMemory& card, UnixSeconds now) {
    if (card.State == CardState::New || !card.LastReview) return 0;
    UnixSeconds elapsed = now - *card.LastReview;
    // A time before the last review counts as zero days, which gives a chance of 1.
    UnixSeconds days = elapsed >= 0 ? elapsed / SecondsPerDay : 0;
    return ForgettingCurve(double(days), Round8(card.Stability));
}

}  // namespace kalm
