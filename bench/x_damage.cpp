// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "x_damage.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>

namespace kalm::bench {

namespace {
// Watches an X screen through a connection of its own and plays key and mouse input into it, so
// that a caller can time input against the pixels it changes. Press and Click hand back a time
// from just before the event that matters is sent; Drain turns the damage events that have arrived
// into the latest damage time, which WaitQuiet polls until the screen settles. Both sides use the
// same steady clock, so their times can be subtracted. Reset goes before a step, or damage from an
// earlier one still counts.
Display* Dpy(void* display) { return static_cast<Display*>(display); }
}  // namespace

ScreenWatch::ScreenWatch() {
    // An Xvfb without -noreset refuses connections for a moment when its last client goes.
    Display* display = nullptr;
    // At most 40 tries with 50 ms after each failed one: about two seconds of waiting before
    // giving up.
    for (int attempt = 0; attempt < 40 && display == nullptr; ++attempt) {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) poll(nullptr, 0, 50);
    }
    if (display == nullptr) {
        std::fprintf(stderr, "no X display (run under Xvfb, e.g. xvfb-run -a)\n");
        std::exit(1);
    }
    m_display = display;
    int error = 0;
    // The server assigns extension event numbers at run time, so the base is kept here and Drain
    // adds XDamageNotify to it.
    if (!XDamageQueryExtension(display, &m_damageEvent, &error)) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        std::exit(1);
    }
    int testEvent = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &testEvent, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server has no XTest extension\n");
        std::exit(1);
    }
    // Damage of the root window covers every window on it: the whole screen, each change
    // reported as it is drawn.
    m_damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    // Waits until the server has handled the request, so drawing after the constructor is
    // reported.
    XSync(display, False);
}

ScreenWatch::~ScreenWatch() {
    XDamageDestroy(Dpy(m_display), m_damage);
    XCloseDisplay(Dpy(m_display));
}

bool ScreenWatch::Drain() {
    Display* display = Dpy(m_display);
    bool damaged = false;
    // XPending is checked before each read because XNextEvent would block on an empty queue.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != m_damageEvent + XDamageNotify) continue;
        // Xvfb draws the mouse pointer into the screen: a change of its shape (the wait
        // cursor going) is damage around the pointer, not the window's.
        const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        // After Click(100, 200), a 16x16 area at (92, 192) is ignored, while a 33 pixel wide one
        // there counts.
        const bool pointer = area.width <= 32 && area.height <= 32 &&
                             area.x >= m_pointerX - 32 && area.x <= m_pointerX + 32 &&
                             area.y >= m_pointerY - 32 && area.y <= m_pointerY + 32;
        if (!pointer) damaged = true;
    }
    // One time stands for the whole batch: ten rectangles read in one call add one entry to m_all.
    if (damaged) {
        m_last = Clock::now();
        if (m_recording) m_all.push_back(*m_last);
    }
    XFlush(display);
    return damaged;
}

// Draining first keeps events that are already waiting from counting for the next step. Recorded
// times stay.
void ScreenWatch::Reset() {
    Drain();
    m_last.reset();
}

// poll sees only the socket, not events Xlib has already queued, so call Drain first, as WaitQuiet
// does.
void ScreenWatch::Wait(int ms) {
    pollfd fd{ConnectionNumber(Dpy(m_display)), POLLIN, 0};
    poll(&fd, 1, ms);
}

std::optional<ScreenWatch::Clock::time_point> ScreenWatch::WaitQuiet(int quietMs, int limitMs) {
    const Clock::time_point begin = Clock::now();
    for (;;) {
        Drain();
        const Clock::time_point now = Clock::now();
        const double quiet =
            std::chrono::duration<double, std::milli>(now - m_last.value_or(begin)).count();
        const double all = std::chrono::duration<double, std::milli>(now - begin).count();
        // Quiet counts only once there was damage. With quietMs 100 and damage at 30 and 80 ms,
        // this returns at about 180 ms with the 80 ms time; with no damage it runs to limitMs and
        // returns empty.
        if ((quiet >= quietMs && m_last) || all >= limitMs) return m_last;
        Wait(2);
    }
}

ScreenWatch::Clock::time_point ScreenWatch::Press(unsigned long keysym, bool shifted,
                                                  bool control) {
    Display* display = Dpy(m_display);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    if (control) XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    XFlush(display);
    // The modifiers are flushed before the time is taken, so sending them is not part of the
    // measurement.
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (control) XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XFlush(display);
    return pressed;
}

ScreenWatch::Clock::time_point ScreenWatch::Key(char c, bool control) {
    // Latin-1 keysyms equal their character codes, so letters and digits need no case below.
    KeySym keysym = static_cast<unsigned char>(c);
    switch (c) {
        case '*': keysym = XK_asterisk; break;
        case '?': keysym = XK_question; break;
        case '[': keysym = XK_bracketleft; break;
        case ']': keysym = XK_bracketright; break;
        case '-': keysym = XK_minus; break;
        case ' ': keysym = XK_space; break;
        default: break;
    }
    // A capital shares its key with the small letter, so Shift alone tells 'A' from 'a'.
    const bool shifted = c == '*' || c == '?' || (c >= 'A' && c <= 'Z');
    return Press(keysym, shifted, control);
}

ScreenWatch::Clock::time_point ScreenWatch::Key(Special key) {
    switch (key) {
        case Special::Return:
            return Press(XK_Return, false, false);
        case Special::BackSpace:
            return Press(XK_BackSpace, false, false);
        case Special::Shift:
            return Press(XK_Shift_L, false, false);
    }
    return Press(XK_BackSpace, false, false);
}

void ScreenWatch::Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) Key(*c);
}

ScreenWatch::Clock::time_point ScreenWatch::Click(int x, int y) {
    Display* display = Dpy(m_display);
    // Set before the motion is sent, so Drain already knows the new place when the pointer's
    // damage arrives.
    m_pointerX = x;
    m_pointerY = y;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    const Clock::time_point released = Clock::now();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    return released;
}

void ScreenWatch::Focus(unsigned long window) {
    XSetInputFocus(Dpy(m_display), window, RevertToParent, CurrentTime);
    XFlush(Dpy(m_display));
}

}  // namespace kalm::bench
