// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_history.h"

namespace kalm {

// Keeps the visited steps in a list with an index to the current one. Visit overwrites a typed
// step only while it is the last; Back and Forward reset the source to Other, so typing after them
// adds a step instead of replacing the one shown.
VisitResult WordHistory::Visit(const WordStep& step, StepSource source) {
    if (!m_steps.empty() && m_steps[m_current] == step) return VisitResult::Unchanged;
    const bool replaceTyped = !m_steps.empty() && source == StepSource::Typing &&
                              m_currentSource == StepSource::Typing &&
                              m_current + 1 == m_steps.size();
    if (replaceTyped) {
        m_steps[m_current] = step;
        return VisitResult::ReplacedTyped;
    }
    // On an empty list this resize would create a default step ahead of the first real one.
    if (!m_steps.empty()) m_steps.resize(m_current + 1);
    m_steps.push_back(step);
    m_current = m_steps.size() - 1;
    m_currentSource = source;
    return VisitResult::Added;
}

std::optional<WordStep> WordHistory::Back() {
    if (!CanGoBack()) return std::nullopt;
    --m_current;
    m_currentSource = StepSource::Other;
    return m_steps[m_current];
}

std::optional<WordStep> WordHistory::Forward() {
    if (!CanGoForward()) return std::nullopt;
    ++m_current;
    m_currentSource = StepSource::Other;
    return m_steps[m_current];
}

}  // namespace kalm
