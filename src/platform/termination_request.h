// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A termination signal (SIGTERM, SIGINT) as the reading of files sees it. The program's
// handler notes it here; a read that may never end by itself (a FIFO that keeps coming) looks
// at it between its blocks, where no event loop runs to pick the request up.

namespace kalm {

// Notes `signal` as requested; async-signal-safe.
void NoteTerminationRequest(int signal) noexcept;

// The signal noted, 0 while none was; async-signal-safe.
int NotedTerminationSignal() noexcept;

// Ends the process as the default action of `signal` does, also from its handler (where the
// signal is blocked); async-signal-safe.
[[noreturn]] void EndAsTheSignalDoes(int signal) noexcept;

// Ends the process as the noted signal's default action does, when one was noted; returns
// at once otherwise.
void EndIfTerminationRequested();

// Forgets a noted request, as a fresh process has none (a reset of the program).
void ForgetTerminationRequest() noexcept;

}  // namespace kalm
