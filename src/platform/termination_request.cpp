// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termination_request.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

namespace kalm {

namespace {

// Outside the program's root: a signal handler may touch nothing but a flag like this one.
volatile sig_atomic_t g_requested = 0;

}  // namespace

void NoteTerminationRequest(int signal) noexcept { g_requested = signal; }

int NotedTerminationSignal() noexcept { return g_requested; }

void EndAsTheSignalDoes(int signal) noexcept {
    ::signal(signal, SIG_DFL);
    // Handlers run with the signals blocked; the default action needs it delivered.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Only reached where the signal's default would not end the process.
    ::_exit(128 + signal);
}

void ForgetTerminationRequest() noexcept { g_requested = 0; }

void EndIfTerminationRequested() {
    const int signal = g_requested;
    if (signal != 0) EndAsTheSignalDoes(signal);
}

}  // namespace kalm
