// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance guard on real processes, in temporary folders under the names each case
// needs, with a runtime folder of its own for every case. Each case runs on the viewer itself
// (beside the sample files) and on a probe program that uses the guard as main() does and
// also reports what the running instance did when it was asked to come forward.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/prev_inst_block.h"
#include "program/prev_inst.h"

namespace {

// Picks the executable a case runs against, and with it how the helpers judge it. A probe is
// followed through the lines it prints; a viewer only through its block file, its socket and the
// way it exits.
enum class Program { Viewer, Probe };

// One started process and what it has printed so far. The QProcess sits behind a pointer because
// QProcess can be neither copied nor moved.
struct Instance {
    Program kind = Program::Viewer;
    QString path;
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    // Grows with each collect() and is not cleared during a case, so a search also meets lines
    // from earlier steps.
    QByteArray output;

    // Reading from QProcess removes the text from its buffer, so new output is appended here
    // first. Returning only the fresh part would lose a line that an earlier call had already
    // taken out.
    QByteArray collect() {
        output += process->readAllStandardOutput();
        return output;
    }
    // The first line of output starting with `prefix`, waiting up to `ms` for it.
    QByteArray waitForLine(const QByteArray& prefix, int ms = 10000) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // The state is taken before the output is read, so a process that has ended still gets
            // one last search of its text before the loop gives up.
            const bool ended = process->state() == QProcess::NotRunning;
            // The search starts at the beginning of all output, so a repeated call with the same
            // prefix returns the same first match, not the next one.
            for (const QByteArray& line : collect().split('\n'))
                if (line.startsWith(prefix)) return line;
            // An empty result means that the process ended or the time ran out without a match.
            if (ended || timer.elapsed() > ms) return QByteArray();
            // No event loop runs here, so this wait is also what lets QProcess take in new output
            // and notice the end of the process. The short limit keeps the deadline check coming
            // round.
            process->waitForReadyRead(50);
        }
    }
    // QProcess gives 0 once the process has ended, so the number has to be read while the instance
    // still runs.
    qint64 pid() const { return process->processId(); }
};

// The guard's files of a program are those of the program file itself, whatever path it was
// started by.
kalm::PrevInstFiles FilesOf(const QString& program) {
    // canonicalFilePath() is empty for a file that does not exist, so the program must have been
    // placed before its guard files are asked for.
    return kalm::PrevInstFilesFor(QFileInfo(program).canonicalFilePath());
}

// A missing or unreadable block comes back as -1 in both fields. That equals neither a process id
// nor the counts 0 and 1 the cases expect, so a comparison fails instead of passing by chance.
kalm::PrevInstBlock BlockOf(const QString& program) {
    const auto read = kalm::ReadPrevInstBlock(FilesOf(program).Block);
    return read.value_or(kalm::PrevInstBlock{-1, -1});
}

}  // namespace

// Needed for the test column and for qMetaTypeId in init(). It specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Program)

class GuardTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every data row, so the viewer row and the
    // probe row of one case share neither folders nor processes.
    void init();
    void cleanup();

    void secondStartEndsAndTheFirstComesForward_data() { programs(); }
    void secondStartEndsAndTheFirstComesForward();
    void endedInstanceAdmitsTheNextStart_data() { programs(); }
    void endedInstanceAdmitsTheNextStart();
    void killedInstanceNeverTurnsLaterStartsAway_data() { programs(); }
    void killedInstanceNeverTurnsLaterStartsAway();
    void leftoverFilesDoNotTurnAway_data() { programs(); }
    void leftoverFilesDoNotTurnAway();
    void copyInAnotherFolderRunsAlongside_data() { programs(); }
    void copyInAnotherFolderRunsAlongside();
    void pathsDifferingOnlyInTheirSlashesAreOneInstance_data() { programs(); }
    void pathsDifferingOnlyInTheirSlashesAreOneInstance();
    void canonicalPathIsOneInstance_data() { programs(); }
    void canonicalPathIsOneInstance();
    void longPathGetsAHashedName_data() { programs(); }
    void longPathGetsAHashedName();
    void twentyStartsAtOnceAdmitExactlyOne_data() { programs(); }
    void twentyStartsAtOnceAdmitExactlyOne();
    void foldersInTheTemporaryFolderNotOursArePassedBy_data() { programs(); }
    void foldersInTheTemporaryFolderNotOursArePassedBy();
    void aTemporaryFolderThatGivesNoneLeavesTheCacheFolder_data() { programs(); }
    void aTemporaryFolderThatGivesNoneLeavesTheCacheFolder();
    void showStartsAnInstanceOrHandsTheWordOver_data() { programs(); }
    void showStartsAnInstanceOrHandsTheWordOver();

private:
    void programs();
    QString place(const QString& relativePath);
    Instance& start(const QString& path, const QStringList& arguments = {},
                    const QProcessEnvironment& extra = {});
    bool admitted(Instance& instance);
    void expectAdmitted(Instance& instance);
    void expectTurnedAway(Instance& instance);
    void expectCameForward(Instance& instance, const QByteArray& report);
    void expectGuardedPair(const QString& program);
    void end(Instance& instance);

    Program m_kind = Program::Viewer;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_programs;
    QProcessEnvironment m_environment;
    QByteArray m_temporaryFolder;  // TMPDIR as the case found it
    QByteArray m_cacheFolder;      // XDG_CACHE_HOME as the case found it
    // Holds pointers, not Instance objects, so the references handed out by start() stay valid
    // while later starts make the vector grow. They end at cleanup().
    std::vector<std::unique_ptr<Instance>> m_started;
};

void GuardTest::programs() {
    QTest::addColumn<Program>("program");
    QTest::newRow("viewer") << Program::Viewer;
    QTest::newRow("probe") << Program::Probe;
}

void GuardTest::init() {
    m_kind = *static_cast<const Program*>(QTest::qData("program", qMetaTypeId<Program>()));
    m_runtime = std::make_unique<QTemporaryDir>();
    m_programs = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(m_programs->isValid());
    m_temporaryFolder = qgetenv("TMPDIR");
    m_cacheFolder = qgetenv("XDG_CACHE_HOME");
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    m_environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    m_environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    // The test works out the guard's file names for the same runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void GuardTest::cleanup() {
    for (const auto& [name, value] :
         {std::pair{"TMPDIR", m_temporaryFolder}, std::pair{"XDG_CACHE_HOME", m_cacheFolder}}) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    for (auto& instance : m_started) {
        if (instance->process->state() != QProcess::NotRunning) {
            instance->process->kill();
            instance->process->waitForFinished(5000);
        }
    }
    m_started.clear();
}

// The program under test at `relativePath` in the programs folder; the viewer gets the sample
// files of English and Dutch beside it.
QString GuardTest::place(const QString& relativePath) {
    const QString path = m_programs->path() + QLatin1Char('/') + relativePath;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const QString original =
        m_kind == Program::Viewer ? QStringLiteral(KALM_PROGRAM) : QStringLiteral(KALM_GUARD_PROBE);
    if (!QFile::copy(original, path)) return QString();
    if (m_kind == Program::Viewer) {
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"}) {
            const QString target = folder + QLatin1Char('/') + QLatin1String(name);
            // Sample files already in the folder are left alone, since copying over them would
            // fail; a second program may thus be placed beside the first.
            if (!QFile::exists(target) &&
                !QFile::copy(QStringLiteral(KALM_SAMPLE_DATA_DIR "/") + QLatin1String(name),
                             target))
                return QString();
            // Gives the owner read and write access whatever the mode of the original sample file
            // was.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return path;
}

// Starts the program at `path`; the instance lives until the end of the case.
Instance& GuardTest::start(const QString& path, const QStringList& arguments,
                           const QProcessEnvironment& extra) {
    auto instance = std::make_unique<Instance>();
    instance->kind = m_kind;
    instance->path = path;
    // Works on a copy, so tokens passed for one start do not reach the later ones.
    QProcessEnvironment environment = m_environment;
    for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
    instance->process->setProcessEnvironment(environment);
    // Error messages go straight to the test's own error output; only standard output is kept for
    // collect().
    instance->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Returns without waiting for the program to come up. The expect helpers do the waiting, and
    // the case with twenty starts relies on this to make them overlap.
    instance->process->start(path, arguments);
    m_started.push_back(std::move(instance));
    return *m_started.back();
}

// Whether `instance` runs as the first instance and listens: the probe says so; the viewer
// shows it by its block and its socket.
bool GuardTest::admitted(Instance& instance) {
    if (instance.process->state() != QProcess::Running) return false;
    if (instance.kind == Program::Probe) return instance.collect().contains("listening=1");
    const kalm::PrevInstBlock block = BlockOf(instance.path);
    // A block and a socket file may both be left over from an earlier instance, so their presence
    // alone proves nothing; the handle must be the process id of this very process.
    return block.Handle == instance.pid() && block.Count == 1 &&
           QFile::exists(FilesOf(instance.path).Socket);
}

void GuardTest::expectAdmitted(Instance& instance) {
    QVERIFY(instance.process->waitForStarted(10000));
    // The wait also stops when the process ends, so a start that was wrongly turned away fails at
    // once and not after 15 seconds. The check that follows tells the two outcomes apart.
    QTRY_VERIFY_WITH_TIMEOUT(admitted(instance) || instance.process->state() != QProcess::Running,
                             15000);
    QVERIFY2(admitted(instance), instance.output.constData());
}

// A first start of `program` runs guarded, and a second is turned away to it.
void GuardTest::expectGuardedPair(const QString& program) {
    Instance& first = start(program);
    expectAdmitted(first);
    QVERIFY(!first.output.contains("unguarded"));
    Instance& second = start(program);
    expectTurnedAway(second);
    if (first.kind == Program::Probe) QVERIFY(!first.waitForLine("raised").isEmpty());
    end(first);
}

// The clock starts with this call, not with the start of the process.
void GuardTest::expectTurnedAway(Instance& instance) {
    QElapsedTimer timer;
    timer.start();
    QVERIFY(instance.process->waitForFinished(10000));
    QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance.process->exitCode(), 0);
    if (instance.kind == Program::Probe) {
        // Compares the whole output, so a start that printed anything besides this one line, such
        // as an admission, fails too.
        QCOMPARE(instance.collect().trimmed(), QByteArray("turned-away answered"));
    } else {
        // Without an answer from the running instance it would wait three seconds.
        QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()).constData());
    }
}

// The probe reports that it came forward; the viewer cannot be watched from outside.
void GuardTest::expectCameForward(Instance& instance, const QByteArray& report) {
    if (instance.kind == Program::Probe) QCOMPARE(instance.waitForLine("raised"), report);
}

// Asks for an ordinary end, so that the guard can give up its place. A process that simply died of
// the signal would show as CrashExit, which the status check rejects.
void GuardTest::end(Instance& instance) {
    if (instance.kind == Program::Probe)
        instance.process->write("quit\n");
    else
        instance.process->terminate();  // the viewer closes its window on SIGTERM
    QVERIFY(instance.process->waitForFinished(10000));
    QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance.process->exitCode(), 0);
}

void GuardTest::secondStartEndsAndTheFirstComesForward() {
    const QString program = place(QStringLiteral("lists/kalmviewennl"));
    QVERIFY(!program.isEmpty());
    // Started minimised so that coming forward leaves a visible trace: the probe prints
    // minimized=1 at admission and must report minimized=0 after the second start.
    Instance& first = start(program, {QStringLiteral("--minimized")});
    expectAdmitted(first);
    QCOMPARE(BlockOf(program).Handle, first.pid());
    QCOMPARE(BlockOf(program).Count, 1);

    // The two variables get different values, so the report shows that each arrived in its own
    // variable and that the signal carried the activation token.
    QProcessEnvironment tokens;
    tokens.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("tok-42"));
    tokens.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("host+7+time_TIME9"));
    QElapsedTimer timer;
    timer.start();
    Instance& second = start(program, {}, tokens);
    expectTurnedAway(second);
    // This clock began before the start, so the limit of one second covers launch, request, answer
    // and exit together.
    QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()).constData());
    if (first.kind == Program::Probe) QVERIFY(first.output.contains("minimized=1"));
    expectCameForward(first,
                      "raised token=tok-42 minimized=0 visible=1 xdg=tok-42 "
                      "startup=host+7+time_TIME9");
    // The turned-away start must leave the first one running and the block as it was: the same
    // handle, and a count of 1, not 2.
    QCOMPARE(first.process->state(), QProcess::Running);
    QCOMPARE(BlockOf(program).Handle, first.pid());
    QCOMPARE(BlockOf(program).Count, 1);

    // A start without tokens leaves none of the earlier ones behind.
    Instance& third = start(program);
    expectTurnedAway(third);
    // The line with tok-42 is still in the output and would be found first by a plain "raised".
    // The blank after the equals sign makes the prefix match only a report with an empty token.
    if (first.kind == Program::Probe)
        QCOMPARE(first.waitForLine("raised token= "),
                 QByteArray("raised token= minimized=0 visible=1 xdg= startup="));
    QCOMPARE(BlockOf(program).Count, 1);
    end(first);
}

void GuardTest::endedInstanceAdmitsTheNextStart() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    Instance& first = start(program);
    expectAdmitted(first);
    end(first);
    // An ordinary end leaves a readable block with count 0; a missing block would give -1 here.
    QCOMPARE(BlockOf(program).Count, 0);

    Instance& next = start(program);
    expectAdmitted(next);
    QCOMPARE(BlockOf(program).Handle, next.pid());
    QCOMPARE(BlockOf(program).Count, 1);
    end(next);
}

void GuardTest::killedInstanceNeverTurnsLaterStartsAway() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    Instance& first = start(program);
    expectAdmitted(first);
    ::kill(static_cast<pid_t>(first.pid()), SIGKILL);
    QVERIFY(first.process->waitForFinished(5000));
    QCOMPARE(first.process->exitStatus(), QProcess::CrashExit);
    const kalm::PrevInstFiles files = kalm::PrevInstFilesFor(program);
    // Makes sure that the kill really left the lock, the socket and a count of 1 behind. Without
    // these leftovers the next start would have nothing to overcome.
    QVERIFY(QFile::exists(files.Lock));
    QVERIFY(QFile::exists(files.Socket));
    QCOMPARE(BlockOf(program).Count, 1);

    Instance& next = start(program);
    expectAdmitted(next);
    QCOMPARE(BlockOf(program).Handle, next.pid());
    QCOMPARE(BlockOf(program).Count, 1);
    // The socket the killed instance left behind is the new one's now.
    Instance& third = start(program);
    expectTurnedAway(third);
    if (next.kind == Program::Probe) QVERIFY(!next.waitForLine("raised").isEmpty());
    end(next);
}

void GuardTest::leftoverFilesDoNotTurnAway() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    const kalm::PrevInstFiles files = kalm::PrevInstFilesFor(program);
    struct Leftover {
        const char* name;
        QByteArray block;
    };
    // The length is given explicitly because the data holds zero bytes, at which a QByteArray
    // built from the literal alone would stop.
    const Leftover leftovers[] = {
        {"count above the maximum", QByteArray("\x39\x30\x00\x00\x07\x00\x00\x00", 8)},
        {"short block", QByteArray("\x01\x02\x03", 3)},
        {"empty block", QByteArray()},
    };
    // The rounds share one program and one set of guard files; each overwrites what the instance
    // of the round before left, which is why that instance is ended first.
    for (const Leftover& leftover : leftovers) {
        QFile blockFile(files.Block);
        QVERIFY(blockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        blockFile.write(leftover.block);
        blockFile.close();
        // A lock written in another boot, which Qt alone would never take for stale.
        QFile lockFile(files.Lock);
        QVERIFY(lockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lockFile.write("2147483000\nkalmviewennl\nnowhere\n");
        lockFile.close();
        // An ordinary empty file at the socket's path: it exists, but nobody listens behind it,
        // and a socket cannot be bound to a path already in use.
        QFile socketFile(files.Socket);
        QVERIFY(socketFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        socketFile.close();

        Instance& instance = start(program);
        expectAdmitted(instance);
        QVERIFY2(BlockOf(program).Count == 1, leftover.name);
        QCOMPARE(BlockOf(program).Handle, instance.pid());
        // Being turned away shows that the new instance listens on a working socket, which the
        // mere existence of the file would not prove.
        Instance& second = start(program);
        expectTurnedAway(second);
        end(instance);
    }
}

void GuardTest::copyInAnotherFolderRunsAlongside() {
    const QString one = place(QStringLiteral("one/kalmviewennl"));
    const QString two = place(QStringLiteral("two/kalmviewennl"));
    Instance& first = start(one);
    expectAdmitted(first);
    // Started while the first copy is still running, so its admission shows that the folder is
    // part of what tells instances apart.
    Instance& second = start(two);
    expectAdmitted(second);
    QCOMPARE(BlockOf(one).Count, 1);
    QCOMPARE(BlockOf(two).Count, 1);
    QCOMPARE(BlockOf(one).Handle, first.pid());
    QCOMPARE(BlockOf(two).Handle, second.pid());
    end(first);
    end(second);
}

void GuardTest::pathsDifferingOnlyInTheirSlashesAreOneInstance() {
    const QString first = place(QStringLiteral("ab/kalmviewennl"));
    const QString second = place(QStringLiteral("a/bkalmviewennl"));
    // Without their slashes both relative paths read abkalmviewennl, so they lead to the same
    // guard files. This confirms the condition that the rest of the case builds on.
    QCOMPARE(kalm::PrevInstFilesFor(first).Block, kalm::PrevInstFilesFor(second).Block);
    Instance& running = start(first);
    expectAdmitted(running);
    Instance& later = start(second);
    expectTurnedAway(later);
    if (running.kind == Program::Probe) QVERIFY(!running.waitForLine("raised").isEmpty());
    // Letter case counts: another case is another path.
    const QString otherCase = place(QStringLiteral("AB/kalmviewennl"));
    Instance& alongside = start(otherCase);
    expectAdmitted(alongside);
    end(running);
    end(alongside);
}

void GuardTest::canonicalPathIsOneInstance() {
    const QString root = m_programs->path();
    const QString program = place(QStringLiteral("g2/wordsennl"));
    QVERIFY(!program.isEmpty());
    // Gives the folder g2 a second name. The loop then starts the same file once through ".." and
    // once through this link.
    QVERIFY(QFile::link(root + QStringLiteral("/g2"), root + QStringLiteral("/linked")));
    Instance& running = start(program);
    expectAdmitted(running);
    for (const QString& other : {root + QStringLiteral("/g2/../g2/wordsennl"),
                                 root + QStringLiteral("/linked/wordsennl")}) {
        Instance& later = start(other);
        expectTurnedAway(later);
        if (running.kind == Program::Probe) QVERIFY(!running.waitForLine("raised").isEmpty());
        QCOMPARE(BlockOf(program).Count, 1);
    }
    end(running);
}

void GuardTest::longPathGetsAHashedName() {
    // Below the temporary folder the path has 60 + 1 + 60 + 1 + 12 = 134 characters. A Unix socket
    // path on Linux has room for 108 bytes, so a name spelling out this path would not fit.
    const QString program = place(QString(60, QLatin1Char('d')) + QLatin1Char('/') +
                                  QString(60, QLatin1Char('e')) + QStringLiteral("/kalmviewennl"));
    QVERIFY(!program.isEmpty());
    const kalm::PrevInstFiles files = kalm::PrevInstFilesFor(program);
    QVERIFY2(QFileInfo(files.Socket).fileName().startsWith(QStringLiteral("kalm-")),
             qPrintable(files.Socket));
    Instance& running = start(program);
    expectAdmitted(running);
    Instance& later = start(program);
    expectTurnedAway(later);
    end(running);
}

void GuardTest::twentyStartsAtOnceAdmitExactlyOne() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    // The pointers stay good while more starts are added, because m_started owns each Instance
    // separately.
    std::vector<Instance*> starts;
    for (int i = 0; i < 20; ++i) starts.push_back(&start(program));
    for (Instance* instance : starts) QVERIFY(instance->process->waitForStarted(10000));

    // Every start either ends turned away or runs as the first instance.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(starts.begin(), starts.end(),
                                         [this](Instance* instance) {
                                             // A start that is still coming up meets neither
                                             // condition, so the wait goes on until every one of
                                             // the twenty has settled.
                                             return instance->process->state() ==
                                                        QProcess::NotRunning ||
                                                    admitted(*instance);
                                         }),
                             30000);
    Instance* first = nullptr;
    int turnedAway = 0;
    for (Instance* instance : starts) {
        if (instance->process->state() == QProcess::NotRunning) {
            QCOMPARE(instance->process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(instance->process->exitCode(), 0);
            if (instance->kind == Program::Probe)
                QCOMPARE(instance->collect().trimmed(), QByteArray("turned-away answered"));
            ++turnedAway;
        } else {
            // A second process still running here means that two starts passed the guard together.
            QVERIFY2(!first, "two instances were admitted");
            first = instance;
        }
    }
    QVERIFY(first);
    // One of the twenty stays, so 20 - 1 = 19 must have ended; the block must then name the one
    // that stayed, with a count of 1.
    QCOMPARE(turnedAway, 19);
    QCOMPARE(BlockOf(program).Count, 1);
    QCOMPARE(BlockOf(program).Handle, first->pid());
    end(*first);
}

// Without a runtime folder the guard lives in a folder of the temporary folder. Folders made
// there beforehand under its names that are not this user's own (another user's, a link, one
// others may enter) are passed by: the first of "kalmview-<uid>-N" that is ours holds the
// guard, and every start finds the same one.
void GuardTest::foldersInTheTemporaryFolderNotOursArePassedBy() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    QVERIFY(!program.isEmpty());
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString base =
        temporary.path() + QStringLiteral("/kalmview-") + QString::number(getuid());
    QVERIFY(QDir().mkdir(base));
    // As root the first folder is handed to another user; otherwise others may enter it.
    if (getuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(base).constData(), 4201, 4201), 0);
    else
        QCOMPARE(::chmod(QFile::encodeName(base).constData(), 0755), 0);
    QVERIFY(QDir().mkdir(temporary.path() + QStringLiteral("/elsewhere"),
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(
        QFile::link(temporary.path() + QStringLiteral("/elsewhere"), base + QStringLiteral("-1")));
    QVERIFY(QDir().mkdir(base + QStringLiteral("-2")));
    QCOMPARE(::chmod(QFile::encodeName(base + QStringLiteral("-2")).constData(), 0750), 0);

    m_environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    m_environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const kalm::PrevInstFiles files = FilesOf(program);
    QCOMPARE(files.Folder, base + QStringLiteral("-3"));
    expectGuardedPair(program);
}

// A temporary folder where every name of the guard's folder is taken by something not ours:
// the guard moves to the user's cache folder instead of running unguarded, and a second start
// still finds the first there.
void GuardTest::aTemporaryFolderThatGivesNoneLeavesTheCacheFolder() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    QVERIFY(!program.isEmpty());
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QFile taken(
            temporary.filePath(QString::fromStdString(kalm::PrivateFolderName(getuid(), attempt))));
        QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    QTemporaryDir cacheParent;
    QVERIFY(cacheParent.isValid());
    const QString cache = cacheParent.filePath(QStringLiteral("cache"));

    m_environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    m_environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const kalm::PrevInstFiles files = FilesOf(program);
    QCOMPARE(files.Folder, cache + QStringLiteral("/kalmview-") + QString::number(getuid()));
    expectGuardedPair(program);
}

// With no instance running, a start with --show is the instance; a later one hands its word
// over, byte for byte, on a socket only this user can reach, and ends.
void GuardTest::showStartsAnInstanceOrHandsTheWordOver() {
    const QString program = place(QStringLiteral("kalmviewennl"));
    Instance& first = start(program, {QStringLiteral("--show"), QStringLiteral("house")});
    expectAdmitted(first);
    struct stat socket {};
    QCOMPARE(::stat(QFile::encodeName(FilesOf(program).Socket).constData(), &socket), 0);
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_uid, ::getuid());
    QCOMPARE(socket.st_mode & 077, 0u);

    Instance& second =
        start(program, {QStringLiteral("--show"), QStringLiteral("caf\u00E9 au lait")});
    expectTurnedAway(second);
    expectCameForward(first, "raised token= minimized=0 visible=1 xdg= startup=");
    if (first.kind == Program::Probe)
        QCOMPARE(first.waitForLine("shown"), QByteArray("shown word=caf\xC3\xA9 au lait"));
    QCOMPARE(first.process->state(), QProcess::Running);
    QCOMPARE(BlockOf(program).Count, 1);
    end(first);
}

// The test itself needs only a QCoreApplication; the windows belong to the processes it starts.
QTEST_GUILESS_MAIN(GuardTest)
#include "guard_test.moc"
