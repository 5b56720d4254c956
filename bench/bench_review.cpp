// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What one grade costs on a large review file: reading its lines, replaying every card's
// grades to bring the card lines up to date and writing the lines back. The reference is
// reading and writing the same lines without the replay, measured in the same run.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "review/review_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// `words` starred words, both cards each graded `grades` times, the grades following the
// schedule as a steady learner gives them.
std::string LargeFile(int words, int grades) {
    kalm::ReviewFile file;
    const kalm::UnixSeconds start = 1'767'225'600;
    for (int w = 0; w < words; ++w) {
        for (kalm::CardDirection direction : {kalm::CardDirection::AB, kalm::CardDirection::BA}) {
            const kalm::CardKey key{1, 2, "word " + std::to_string(w), direction};
            kalm::CardMemory card = kalm::NewCardMemory();
            kalm::UnixSeconds now = start + w * 7;
            for (int g = 0; g < grades; ++g) {
                const kalm::Grade grade = g % 9 == 4 ? kalm::Grade::Again : kalm::Grade::Good;
                file.Lines.push_back({std::nullopt, kalm::ReviewEvent{key, now, grade}, {}, 0, {}});
                card = kalm::Schedule(card, grade, now);
                now = std::max(now + 60, card.Due);
            }
        }
    }
    kalm::ReplayCardLines(file, {});
    return kalm::FormatReviewFile(file);
}

template <typename Work>
double BestMilliseconds(Work work) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto begin = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    return best;
}

}  // namespace

int main() {
    std::printf("%8s %8s %10s %14s %12s %7s\n", "words", "grades", "lines", "read+write ms",
                "one grade ms", "ratio");
    for (const auto& [words, grades] :
         {std::pair{200, 20}, std::pair{1000, 30}, std::pair{3000, 40}}) {
        const std::string bytes = LargeFile(words, grades);
        const size_t lines = kalm::ParseReviewFile(bytes).Lines.size();
        size_t sink = 0;
        const double reference = BestMilliseconds(
            [&] { sink += kalm::FormatReviewFile(kalm::ParseReviewFile(bytes)).size(); });
        const kalm::ReviewEvent grade{
            {1, 2, "word 0", kalm::CardDirection::AB}, 1'900'000'000, kalm::Grade::Good};
        const double graded = BestMilliseconds([&] {
            kalm::ReviewFile file = kalm::ParseReviewFile(bytes);
            kalm::AddReview(file, grade, {});
            sink += kalm::FormatReviewFile(file).size();
        });
        std::printf("%8d %8d %10zu %14.1f %12.1f %7.2f\n", words, grades, lines, reference, graded,
                    graded / reference);
        if (sink == 0) return 1;
    }
    return 0;
}
