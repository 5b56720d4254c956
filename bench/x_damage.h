// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the X server shows, seen from a client of its own: the Damage extension reports every
// change of the screen's pixels, and XTest presses keys and buttons as a user would. The
// times are those at which this client learns of the damage, so they include the program's
// paint, its image going to the server and the server drawing it. Damage of the mouse pointer
// that Xvfb draws (a change of its shape) is left out. The X headers stay in the
// source file: their macros (None, KeyPress, ...) clash with Qt's names.

#include <chrono>
#include <optional>
#include <vector>

namespace kalm::bench {

class ScreenWatch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Special { Return, BackSpace, Shift };

    // Ends the program with a message when there is no X server with Damage and XTest.
    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Reads what has arrived; returns whether any of it was damage (its time noted).
    bool Drain();
    // Forgets the damage seen so far.
    void Reset();
    // Every damage time from now on is kept.
    void Record() { m_recording = true; }
    const std::vector<Clock::time_point>& Recorded() const { return m_all; }
    // Waits up to `ms` for events.
    void Wait(int ms);
    // Waits until no damage came for `quietMs` (or `limitMs` passed); the last damage time.
    std::optional<Clock::time_point> WaitQuiet(int quietMs, int limitMs = 5000);

    // A key of ASCII `c` (Shift added where a US keyboard needs it), or Ctrl with it; the time
    // just before the press is sent.
    Clock::time_point Key(char c, bool control = false);
    Clock::time_point Key(Special key);
    void Type(const char* text);
    // A click of the first button at screen point (x, y); the time just before the release,
    // which is when a button acts.
    Clock::time_point Click(int x, int y);
    // Gives `window` the keyboard; 0 gives it to no window, which drops the keys.
    void Focus(unsigned long window);

private:
    Clock::time_point Press(unsigned long keysym, bool shifted, bool control);

    void* m_display = nullptr;
    int m_damageEvent = 0;
    unsigned long m_damage = 0;
    int m_pointerX = -1000;  // where Click left the pointer
    int m_pointerY = -1000;
    std::optional<Clock::time_point> m_last;
    bool m_recording = false;
    std::vector<Clock::time_point> m_all;
};

}  // namespace kalm::bench
