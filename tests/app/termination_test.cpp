// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT end the real program also where its start-up waits: on the start-up
// error box (which then goes, and the window closes in order), and on a data file that is a
// FIFO no one writes to (where no event loop runs to take the request), on a FIFO that keeps
// sending lines (where the read itself looks for the request), and on the folder's lock that
// another program holds. Nothing of the data is lost.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "app/window_test_support.h"
#include "platform/folder_lock.h"
#include "program/app_files.h"

using kalm::test::FixtureDir;
using kalm::test::ReadBytes;

namespace {

enum class Wait { ErrorBox, FifoOpen, FifoKeepsComing, FolderLock };

// The number of the system call `pid` is in, or -1 while it runs (or cannot be read).
long SystemCallOf(qint64 pid) {
    const QByteArray line = ReadBytes(QStringLiteral("/proc/%1/syscall").arg(pid)).trimmed();
    bool ok = false;
    const long number = line.split(' ').value(0).toLong(&ok);
    return ok ? number : -1;
}

// The processor time `pid` has used so far, in clock ticks.
qint64 CpuTicksOf(qint64 pid) {
    const QByteArray stat = ReadBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

bool WaitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

// Waits until `pid` sleeps in an event loop and stays there with no processor time used,
// which at start-up means that a message box waits for its answer.
bool WaitForIdleEventLoop(qint64 pid) {
    qint64 ticks = -1;
    int quiet = 0;
    return WaitUntil(
        [&] {
            const long call = SystemCallOf(pid);
            const qint64 now = CpuTicksOf(pid);
            const bool polling = call == SYS_poll || call == SYS_ppoll;
            quiet = polling && now == ticks ? quiet + 1 : 0;
            ticks = now;
            return quiet >= 15;
        },
        20000);
}

// Starts a copy of the program, named kalmviewennl, in `dir`, with its guard's files there.
void StartProgram(QProcess& program, const QTemporaryDir& dir) {
    const QString exe = dir.filePath(QStringLiteral("kalmviewennl"));
    if (!QFile::exists(exe)) QFile::copy(QStringLiteral(KALM_PROGRAM), exe);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    program.setProcessEnvironment(environment);
    program.start(exe, {});
}

// Whether `program` ends within twenty seconds (the alternative is never: a box or a blocked
// open that waits for good); it is killed when it does not. A loaded machine may take seconds
// to let the program close its window and write its settings.
bool EndsSoon(QProcess& program) {
    if (program.waitForFinished(20000)) return true;
    program.kill();
    program.waitForFinished();
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(Wait)

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    void signalEndsTheWaitingStartUp_data() {
        QTest::addColumn<Wait>("wait");
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM on the start-up error box") << Wait::ErrorBox << SIGTERM;
        QTest::newRow("SIGINT on the start-up error box") << Wait::ErrorBox << SIGINT;
        QTest::newRow("SIGTERM while opening a FIFO") << Wait::FifoOpen << SIGTERM;
        QTest::newRow("SIGINT while opening a FIFO") << Wait::FifoOpen << SIGINT;
        QTest::newRow("SIGTERM while reading a FIFO that keeps coming")
            << Wait::FifoKeepsComing << SIGTERM;
        QTest::newRow("SIGTERM while waiting for the folder") << Wait::FolderLock << SIGTERM;
    }

    void signalEndsTheWaitingStartUp() {
        QFETCH(Wait, wait);
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D02"})
            QVERIFY(
                QFile::copy(FixtureDir + QLatin1String(name), dir.filePath(QLatin1String(name))));
        const QString data = dir.filePath(QStringLiteral("Kalmoria.D01"));
        // An import holds the folder for as long as the case runs.
        std::optional<kalm::FolderLock> import;
        if (wait == Wait::ErrorBox) {
            QVERIFY(QFile::copy(FixtureDir + QStringLiteral("bad/Kalmoria.D01"), data));
        } else if (wait == Wait::FolderLock) {
            QVERIFY(QFile::copy(FixtureDir + QStringLiteral("Kalmoria.D01"), data));
            import.emplace(kalm::FolderLockPath(dir.path().toStdString() + "/"));
            QVERIFY(import->Take(kalm::FolderLock::Mode::Exclusive, nullptr));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(data).constData(), 0600), 0);
        }
        const QByteArray before =
            wait == Wait::ErrorBox || wait == Wait::FolderLock ? ReadBytes(data) : QByteArray();
        // The same record line for ever, each merging into the one before; a writer for every
        // time the start-up opens the file.
        QProcess writer;
        if (wait == Wait::FifoKeepsComing) {
            writer.start(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"),
                          QStringLiteral("while :; do yes 'w`1`````````#x' > \"$0\"; done"), data});
            QVERIFY(writer.waitForStarted());
        }
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // A program that reads on regardless stops at this bound, not at the machine's.
        program.setChildProcessModifier([] {
            const rlimit bound{rlim_t{4} << 30, rlim_t{4} << 30};
            ::setrlimit(RLIMIT_AS, &bound);
        });
        StartProgram(program, dir);
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        if (wait == Wait::ErrorBox) {
            QVERIFY2(WaitForIdleEventLoop(pid), "the start-up error box did not come up");
        } else if (wait == Wait::FifoKeepsComing) {
            QVERIFY2(WaitUntil([&] { return CpuTicksOf(pid) >= 20; }, 20000),
                     "the start-up did not read the FIFO");
        } else if (wait == Wait::FolderLock) {
            QVERIFY2(WaitUntil([&] { return SystemCallOf(pid) == SYS_clock_nanosleep; }, 20000),
                     "the start-up did not wait for the folder");
        } else {
            QVERIFY2(WaitUntil([&] { return SystemCallOf(pid) == SYS_openat; }, 20000),
                     "the start-up did not wait on the FIFO");
        }

        ::kill(static_cast<pid_t>(pid), signal);
        const bool ended = EndsSoon(program);
        writer.kill();
        writer.waitForFinished();
        QVERIFY2(ended, "the signal did not end the program");
        if (wait == Wait::ErrorBox || wait == Wait::FolderLock) {
            // The box's loop, or the wait's, takes the request: the box goes or the wait
            // ends, and the window closes in order.
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(ReadBytes(data), before);
            QVERIFY(
                ReadBytes(dir.filePath(QStringLiteral("Kalmduoennl.INI"))).contains("ListMenu="));
        } else {
            // No loop runs to take it: the signal ends the program as its default would.
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
            QCOMPARE(program.exitCode(), signal);
        }
        const QStringList left =
            QDir(dir.path())
                .entryList({QStringLiteral("Kalmoria.D0*")}, QDir::Files | QDir::System);
        import.reset();
        QCOMPARE(left,
                 (QStringList{QStringLiteral("Kalmoria.D01"), QStringLiteral("Kalmoria.D02")}));
    }

    // After the start-up a signal closes the window in order; a failed settings write on the
    // way out is reported on standard error instead of in a box that would wait for an answer.
    void signalEndsTheProgramAlsoWhenTheSettingsCannotBeWritten() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"})
            QVERIFY(
                QFile::copy(FixtureDir + QLatin1String(name), dir.filePath(QLatin1String(name))));
        const QString settings = dir.filePath(QStringLiteral("Kalmduoennl.INI"));
        QVERIFY(QDir().mkdir(settings));
        QProcess program;
        StartProgram(program, dir);
        QVERIFY(program.waitForStarted());
        QVERIFY2(WaitForIdleEventLoop(program.processId()), "the window did not come up");
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY2(EndsSoon(program), "the program waited for an answer");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(errors.contains("Unable to write to " + QFile::encodeName(settings)),
                 errors.constData());
    }
};

QTEST_GUILESS_MAIN(TerminationTest)
#include "termination_test.moc"
