// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/termination_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <ctime>

#include "app/windows.h"
#include "platform/termination_request.h"
#include "program/plain_text.h"

namespace kalm::gui {

namespace {

// Outside the program's root, for the whole run: the handlers are installed once per process
// and may touch only plain flags and a descriptor. A request is never reset: it ends the run.
int g_signalPipe[2] = {-1, -1};
// Set while the noted request waits for an event loop to pick it up.
volatile sig_atomic_t g_unanswered = 0;
// The processor time the program had used at the watchdog's last look, in milliseconds.
// Only the handlers touch it, each with the other's signals blocked.
long long g_cpuAtLastLook = 0;

long long ProcessCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Only async-signal-safe work in the handlers.
extern "C" void NoteTerminationSignal(int signal) {
    // The first signal is noted; a second one ends the program at once.
    if (NotedTerminationSignal() != 0) EndAsTheSignalDoes(signal);
    NoteTerminationRequest(signal);
    g_unanswered = 1;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    g_cpuAtLastLook = ProcessCpuMilliseconds();
    ::alarm(WatchdogSeconds);
}

// A program that is still working (loading, sorting, filling the list) will reach its event
// loop; one that has used next to no processor time since the last look waits where no loop
// runs (opening a FIFO no one writes to) and would never answer.
extern "C" void CheckRequestAnswered(int) {
    if (g_unanswered == 0) return;
    const long long now = ProcessCpuMilliseconds();
    if (now - g_cpuAtLastLook >= WorkingMilliseconds) {
        g_cpuAtLastLook = now;
        ::alarm(WatchdogSeconds);
        return;
    }
    EndAsTheSignalDoes(NotedTerminationSignal());
}

void CloseWindowLater() {
    if (!Windows().SignalClosed) return;
    QPointer<QWidget> window = Windows().SignalClosed;
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window) window->close();
        },
        Qt::QueuedConnection);
}

}  // namespace

void CatchTerminationSignals() {
    if (g_signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    sigset_t all;
    sigemptyset(&all);
    for (int signal : {SIGTERM, SIGINT, SIGALRM}) sigaddset(&all, signal);
    struct sigaction action {};
    action.sa_handler = NoteTerminationSignal;
    action.sa_mask = all;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    struct sigaction watchdog {};
    watchdog.sa_handler = CheckRequestAnswered;
    watchdog.sa_mask = all;
    watchdog.sa_flags = SA_RESTART;
    ::sigaction(SIGALRM, &watchdog, nullptr);
}

void ListenForTerminationSignals() {
    if (g_signalPipe[0] < 0 || !QCoreApplication::instance()) return;
    auto* notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        g_unanswered = 0;
        ::alarm(0);
        notifier->setEnabled(false);
        // No one is there to answer a box any more.
        StopAskingTheUser();
        Windows().SignalClosePending = true;
        CloseWindowLater();
    });
}

bool TerminationRequested() { return NotedTerminationSignal() != 0; }

void CloseOnTerminationSignal(QWidget& window) {
    Windows().SignalClosed = &window;
    if (Windows().SignalClosePending) CloseWindowLater();
}

}  // namespace kalm::gui
