// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words shown during a run, each with its pair, for Back and Forward: the steps of a
// browser's history, where typing in the word box counts as one step until another kind of
// step comes between.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalm {

// One word shown: the pair, the list row and the entry the row stands for.
struct WordStep {
    int LangA = 0;
    int LangB = 0;
    int32_t Row = -1;
    int32_t Entry = 0;

    bool operator==(const WordStep&) const = default;
};

// How a step was reached.
enum class StepSource { Other, Typing };

// What a visit did to the steps: the word files that count steps as Back does follow it.
enum class VisitResult { Unchanged, ReplacedTyped, Added };

class WordHistory {
public:
    // Notes `step` as the word now shown. A step equal to the current one changes nothing; a
    // typed step replaces a typed current step; otherwise the forward steps are dropped and
    // `step` becomes the current one.
    VisitResult Visit(const WordStep& step, StepSource source = StepSource::Other);

    // Moves one step back or forward and returns the step to show; nothing at either end.
    std::optional<WordStep> Back();
    std::optional<WordStep> Forward();

    bool CanGoBack() const { return m_current > 0; }
    bool CanGoForward() const { return m_current + 1 < m_steps.size(); }
    const std::vector<WordStep>& Steps() const { return m_steps; }
    size_t Current() const { return m_current; }

private:
    std::vector<WordStep> m_steps;
    size_t m_current = 0;
    StepSource m_currentSource = StepSource::Other;
};

}  // namespace kalm
