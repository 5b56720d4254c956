// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGINT end the program at any point of its run.
//
// The handler only notes a request (a byte on a socket pair) and starts a watchdog. The event
// loop picks the note up wherever it runs (the splash's breaks during loading, a message box,
// the main loop): from then on no message box waits for an answer (an open one is dismissed),
// and the main window closes in order as soon as it exists. A note still not picked up when
// the watchdog finds that the program has done next to no work for WatchdogSeconds (the
// start-up blocked opening a FIFO, for instance), and a second signal, end the program at
// once, as the signal's default action does.

class QWidget;

namespace kalm::gui {

inline constexpr unsigned WatchdogSeconds = 1;
// Processor time per watchdog period that counts as still working.
inline constexpr long long WorkingMilliseconds = 20;

// Takes over SIGTERM and SIGINT; call first thing in main().
void CatchTerminationSignals();

// Lets the event loop pick up noted signals; call once the application object exists.
void ListenForTerminationSignals();

// Whether a termination signal came; waits that run the event loop end on it.
bool TerminationRequested();

// The window a noted signal closes (at once, or as soon as the event loop runs when the note
// came before).
void CloseOnTerminationSignal(QWidget& window);

}  // namespace kalm::gui
