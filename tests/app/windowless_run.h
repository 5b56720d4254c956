// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real program run from the command line with no display at all, as a script runs
// --export or --print: what it exits with and writes.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kalm::test {

struct WindowlessRun {
    int code = -1;  // -1: did not end in time, -2: ended by a signal
    QByteArray out;
    QByteArray err;
};

// Runs `folder`/kalmviewennl with `arguments` in `folder`, without DISPLAY, WAYLAND_DISPLAY
// or QT_QPA_PLATFORM, so that anything that needs a window fails.
inline WindowlessRun RunWithoutDisplay(const QString& folder, const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(folder + QStringLiteral("/kalmviewennl"), arguments);
    WindowlessRun run;
    if (!program.waitForFinished(60000)) return run;
    run.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}

}  // namespace kalm::test
