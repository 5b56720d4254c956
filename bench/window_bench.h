// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks that start a real window in a child share: its memory as the kernel
// counts it, a message handler that keeps the headless platform's notes out of the results,
// and a clock that stops at a list's first paint after a step.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "child_process.h"

namespace kalm::bench {

// A field of /proc/self/status in kilobytes ("VmHWM:", the peak), or -1.
inline long KilobytesOf(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

// The headless platform notes every fixed-size window; those notes are no result.
inline void QuietMessages(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (message.contains(QStringLiteral("propagateSizeHints"))) return;
    if (message.contains(QStringLiteral("XDG_RUNTIME_DIR"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// When a list was first painted after a step began: the moment its new contents are shown.
// The paint is delivered from here, so that its end is known.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget* viewport) { viewport->installEventFilter(this); }
    void Start() {
        m_start = Clock::now();
        m_painted.reset();
    }
    Clock::time_point Started() const { return m_start; }
    // Milliseconds from the start to the paint, or to now when nothing was painted.
    double ShownMs() const {
        const Clock::time_point end = m_painted.value_or(Clock::now());
        return std::chrono::duration<double, std::milli>(end - m_start).count();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_delivering) return false;
        m_delivering = true;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        if (!m_painted) m_painted = Clock::now();
        return true;
    }

private:
    bool m_delivering = false;
    Clock::time_point m_start;
    std::optional<Clock::time_point> m_painted;
};

}  // namespace kalm::bench
