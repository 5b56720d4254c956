// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/progress.h"

#include <algorithm>

#include "program/program.h"

namespace kalm {

// Gives long loops the splash to report to, or null, and limits by step count first and elapsed
// time second how often they update it.
SplashState& Splash() { return TheProgram().Splash.Get(); }

ProgressSink* ActiveSplash() {
    const SplashState& splash = Splash();
    return splash.SplashActive ? splash.frmSplash : nullptr;
}

PumpThrottle::PumpThrottle(std::chrono::milliseconds interval, int checkEvery, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_interval(interval),
      m_checkEvery(checkEvery < 1 ? 1 : checkEvery) {}

bool PumpThrottle::Step() { return Steps(1); }

bool PumpThrottle::Steps(size_t n) {
    if (n == 0) return false;
    if (!m_started) {
        m_started = true;
        m_lastPump = m_clock();
        return true;
    }
    // Capping n before the cast keeps a huge count from overflowing int: with checkEvery 256, the
    // sum is at most 255 + 256 = 511.
    m_sinceCheck += static_cast<int>(std::min<size_t>(n, static_cast<size_t>(m_checkEvery)));
    if (m_sinceCheck < m_checkEvery) return false;
    // Steps beyond the threshold are dropped, and a reading that comes too early still costs
    // another full checkEvery steps before the next.
    m_sinceCheck = 0;
    const auto now = m_clock();
    if (now - m_lastPump < m_interval) return false;
    m_lastPump = now;
    return true;
}

}  // namespace kalm
