// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How loading and sorting report their progress: the splash window implements this
// interface; the core never sees a widget.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kalm {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetTitle(std::string_view text) = 0;    // the splash's title line (Label1)
    virtual void SetPhase(std::string_view text) = 0;    // first progress line (Progress1)
    virtual void SetCounter(std::string_view text) = 0;  // second progress line (Progress2)
    virtual void SetBarMaximum(int maximum) = 0;
    virtual void SetBarPosition(int position) = 0;
    // Let the window breathe: process pending events. Callers limit how often.
    virtual void ProcessPendingEvents() = 0;
};

struct SplashState {
    bool SplashActive = false;          // progress goes to frmSplash only while set
    ProgressSink* frmSplash = nullptr;  // the splash window, while it exists
    std::string ApplicationTitle = "Kalmview List Words";
};

// The process-wide splash state, kept by the program root.
SplashState& Splash();

// The splash window while progress is to go to it (SplashActive set and frmSplash present),
// else nullptr.
ProgressSink* ActiveSplash();

// Decides when a long loop shows its counter and lets the window breathe: on the first step,
// then once `interval` has passed since the last time. The clock is read only every
// `checkEvery` steps, so a step costs a counter increment.
class PumpThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit PumpThrottle(std::chrono::milliseconds interval = std::chrono::milliseconds(30),
                          int checkEvery = 256, Clock clock = {});

    // Counts one step; true when the caller should update the splash and pump.
    bool Step();
    // Counts `n` steps at once, as `n` calls of Step would, but for asking the clock once.
    bool Steps(size_t n);

private:
    Clock m_clock;
    std::chrono::steady_clock::duration m_interval;
    int m_checkEvery;
    int m_sinceCheck = 0;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_lastPump{};
};

}  // namespace kalm
