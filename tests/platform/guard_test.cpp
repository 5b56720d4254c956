// The single-instance guard on real processes: a probe program that uses the guard as the
// viewer's main() does, copied to temporary folders under the names each case needs, with a
// runtime folder of its own for every case.

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "platform/prev_inst.h"

namespace {

// A started probe together with everything it has printed so far. Reading standard output empties
// the process's buffer, so the text is gathered in `output` and earlier lines can still be
// searched later.
struct Instance {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray output;

    QByteArray collect() {
        output += process->readAllStandardOutput();
        return output;
    }
    // The first line of output starting with `prefix`, waiting up to `ms` for it.
    QByteArray waitForLine(const QByteArray& prefix, int ms = 10000) {
        // Each search begins at the start of the gathered output, so a line found once is found
        // again. To wait for a second line of the same kind, a caller needs a prefix that the
        // first one does not match.
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            for (const QByteArray& line : collect().split('\n'))
                if (line.startsWith(prefix)) return line;
            if (timer.elapsed() > ms || process->state() == QProcess::NotRunning) {
                // The process may print its last lines and end between the search above and this
                // check. Once it is known to have ended, nothing more can arrive, so one further
                // search settles it.
                if (process->state() == QProcess::NotRunning) {
                    for (const QByteArray& line : collect().split('\n'))
                        if (line.startsWith(prefix)) return line;
                }
                // An empty array means no such line came, either because the time ran out or
                // because the process ended.
                return QByteArray();
            }
            // Waiting in short slices of 50 ms lets the loop notice a time limit or an ended
            // process even when no output comes.
            process->waitForReadyRead(50);
        }
    }
    // QProcess gives 0 when no process is running, so compare this with a recorded pid only while
    // the instance is alive.
    qint64 pid() const { return process->processId(); }
};

}  // namespace

// Qt Test calls init() before and cleanup() after each private slot that is a case, so no case
// sees another's lock, block or socket files. The helpers start probes and read their printed
// lines, while block() looks at the shared state from outside, through the same functions the
// guard's header offers.
class GuardTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondStartBringsTheFirstForwardAndEnds();
    void endedInstanceAdmitsTheNextStart();
    void killedInstanceNeverTurnsLaterStartsAway();
    void leftoverFilesDoNotTurnAway();
    void copyInAnotherFolderRunsAlongside();
    void pathsDifferingOnlyInTheirSlashesAreOneInstance();
    void longPathGetsAHashedName();
    void twentyStartsAtOnceAdmitExactlyOne();

private:
    QString placeProbe(const QString& relativePath);
    std::unique_ptr<Instance> start(const QString& program, const QStringList& arguments = {},
                                    const QProcessEnvironment& extra = {});
    void expectAdmitted(Instance& instance);
    void expectTurnedAway(Instance& instance);
    void quit(Instance& instance);
    kalm::PrevInstBlock block(const QString& program);

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_programs;
    QProcessEnvironment m_environment;
    // Instances handed over by a case, for cleanup() to end. The others are ended by quit() or by
    // the destructor of their QProcess, which kills a process still running.
    std::vector<std::unique_ptr<Instance>> m_running;
};

void GuardTest::init() {
    m_runtime = std::make_unique<QTemporaryDir>();
    m_programs = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(m_programs->isValid());
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    // Tokens from the desktop session that runs the tests must not reach the probes: a start
    // without tokens is expected to report empty ones.
    m_environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    m_environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    // The test computes the guard's file names for the same runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

// Runs after a failed case too. The processes are killed and waited for here, before the next
// init() replaces the folders they use.
void GuardTest::cleanup() {
    for (auto& instance : m_running) {
        if (instance->process->state() != QProcess::NotRunning) {
            instance->process->kill();
            instance->process->waitForFinished(5000);
        }
    }
    m_running.clear();
}

// Copies the probe to a path below this case's program folder, making the folders in between. The
// result is empty if the copy fails, which includes a path that is already taken, because
// QFile::copy does not overwrite.
QString GuardTest::placeProbe(const QString& relativePath) {
    const QString path = m_programs->path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFile::copy(QStringLiteral(KALM_GUARD_PROBE), path)) return QString();
    return path;
}

// Returns without waiting for the process to come up, so several starts can race. Entries in
// `extra` are put in last and win over the case's common environment.
std::unique_ptr<Instance> GuardTest::start(const QString& program, const QStringList& arguments,
                                           const QProcessEnvironment& extra) {
    auto instance = std::make_unique<Instance>();
    QProcessEnvironment environment = m_environment;
    for (const QString& key : extra.keys()) environment.insert(key, extra.value(key));
    instance->process->setProcessEnvironment(environment);
    // Error output goes to the test's own, so a warning from the probe cannot get into `output`,
    // which expectTurnedAway() compares as a whole.
    instance->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instance->process->start(program, arguments);
    return instance;
}

void GuardTest::expectAdmitted(Instance& instance) {
    const QByteArray line = instance.waitForLine("admitted");
    QVERIFY2(!line.isEmpty(), instance.output.constData());
    QVERIFY2(line.contains("listening=1"), line.constData());
    // The pid the probe prints must be that of the process started here, which ties the line to
    // this instance.
    QVERIFY(line.contains("pid=" + QByteArray::number(instance.pid())));
}

// A start that is turned away ends by itself with code 0, and the one line compared here is all it
// may print.
void GuardTest::expectTurnedAway(Instance& instance) {
    QVERIFY(instance.process->waitForFinished(10000));
    QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance.process->exitCode(), 0);
    QCOMPARE(instance.collect().trimmed(), QByteArray("turned-away answered"));
}

// Asks the probe over its standard input to end, so it leaves by its normal way out, unlike the
// kill in cleanup().
void GuardTest::quit(Instance& instance) {
    instance.process->write("quit\n");
    QVERIFY(instance.process->waitForFinished(10000));
    QCOMPARE(instance.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance.process->exitCode(), 0);
}

kalm::PrevInstBlock GuardTest::block(const QString& program) {
    const auto read = kalm::ReadPrevInstBlock(kalm::PrevInstFilesFor(program).Block);
    // No case expects -1 in either field, so a block that cannot be read fails the comparison
    // instead of passing by chance.
    return read.value_or(kalm::PrevInstBlock{-1, -1});
}

void GuardTest::secondStartBringsTheFirstForwardAndEnds() {
    const QString program = placeProbe(QStringLiteral("lists/kalmviewennl"));
    QVERIFY(!program.isEmpty());
    auto first = start(program, {QStringLiteral("--minimized")});
    expectAdmitted(*first);
    QVERIFY(first->output.contains("minimized=1"));
    QCOMPARE(block(program).Handle, first->pid());
    QCOMPARE(block(program).Count, 1);

    QProcessEnvironment tokens;
    // The two tokens differ, so the line the first instance prints shows which one arrived where:
    // "tok-42" under token= and xdg=, the other under startup=.
    tokens.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("tok-42"));
    tokens.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("host+7+time_TIME9"));
    QElapsedTimer timer;
    timer.start();
    auto second = start(program, {}, tokens);
    expectTurnedAway(*second);
    // The time runs from before the second process is launched, so the second allowed covers its
    // whole life, not just the exchange with the first.
    QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()).constData());

    const QByteArray raised = first->waitForLine("raised");
    // The first instance was started with --minimized; minimized=0 shows that being raised also
    // restored it.
    QCOMPARE(raised, QByteArray("raised token=tok-42 minimized=0 visible=1 xdg=tok-42 "
                                "startup=host+7+time_TIME9"));
    QCOMPARE(first->process->state(), QProcess::Running);
    QCOMPARE(block(program).Handle, first->pid());
    QCOMPARE(block(program).Count, 1);

    // A start without tokens leaves none of the earlier ones behind.
    auto third = start(program);
    expectTurnedAway(*third);
    // The space after "token=" matters: the earlier line "raised token=tok-42 ..." is still in the
    // gathered output, and the shorter prefix "raised" would find that one again.
    QCOMPARE(first->waitForLine("raised token= "),
             QByteArray("raised token= minimized=0 visible=1 xdg= startup="));
    m_running.push_back(std::move(first));
}

void GuardTest::endedInstanceAdmitsTheNextStart() {
    const QString program = placeProbe(QStringLiteral("kalmviewennl"));
    auto first = start(program);
    expectAdmitted(*first);
    quit(*first);
    // An instance that ends normally leaves a readable block with its count back at 0.
    QCOMPARE(block(program).Count, 0);

    auto next = start(program);
    expectAdmitted(*next);
    QCOMPARE(block(program).Handle, next->pid());
    QCOMPARE(block(program).Count, 1);
    quit(*next);
}

void GuardTest::killedInstanceNeverTurnsLaterStartsAway() {
    const QString program = placeProbe(QStringLiteral("kalmviewennl"));
    auto first = start(program);
    expectAdmitted(*first);
    ::kill(static_cast<pid_t>(first->pid()), SIGKILL);
    QVERIFY(first->process->waitForFinished(5000));
    QCOMPARE(first->process->exitStatus(), QProcess::CrashExit);
    // SIGKILL cannot be handled, so the first instance had no chance to tidy up. Its files are
    // still there and its block still says 1, yet the next start must be admitted and put its own
    // pid in the block.
    const kalm::PrevInstFiles files = kalm::PrevInstFilesFor(program);
    QVERIFY(QFile::exists(files.Lock));
    QVERIFY(QFile::exists(files.Socket));
    QCOMPARE(block(program).Count, 1);

    auto next = start(program);
    expectAdmitted(*next);
    QCOMPARE(block(program).Handle, next->pid());
    QCOMPARE(block(program).Count, 1);
    // The socket the killed instance left behind is the new one's now.
    auto third = start(program);
    expectTurnedAway(*third);
    QVERIFY(!next->waitForLine("raised").isEmpty());
    quit(*next);
}

void GuardTest::leftoverFilesDoNotTurnAway() {
    const QString program = placeProbe(QStringLiteral("kalmviewennl"));
    // The names follow from the program's path alone within this runtime folder, so the files can
    // be planted before any instance has run.
    const kalm::PrevInstFiles files = kalm::PrevInstFilesFor(program);
    struct Leftover {
        const char* name;
        QByteArray block;
    };
    // The lengths are given because the bytes may hold NULs; without them QByteArray would stop at
    // the first NUL.
    const Leftover leftovers[] = {
        {"count above the maximum", QByteArray("\x39\x30\x00\x00\x07\x00\x00\x00", 8)},
        {"short block", QByteArray("\x01\x02\x03", 3)},
        {"empty block", QByteArray()},
    };
    for (const Leftover& leftover : leftovers) {
        QFile blockFile(files.Block);
        QVERIFY(blockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        blockFile.write(leftover.block);
        blockFile.close();
        QFile lockFile(files.Lock);
        QVERIFY(lockFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lockFile.write("2147483000\nkalmviewennl\nnowhere\n");
        lockFile.close();
        // An ordinary file stands where the socket belongs, with nobody listening behind it. The
        // new instance must still answer a second start.
        QFile socketFile(files.Socket);
        QVERIFY(socketFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        socketFile.close();

        auto instance = start(program);
        expectAdmitted(*instance);
        QVERIFY2(block(program).Count == 1, leftover.name);
        QCOMPARE(block(program).Handle, instance->pid());
        auto second = start(program);
        expectTurnedAway(*second);
        // The instance has to be gone before the next round plants its files, or that round's
        // start would meet a live one.
        quit(*instance);
    }
}

// The file name is the same in both folders, so only the folder part of the path can keep the two
// instances apart.
void GuardTest::copyInAnotherFolderRunsAlongside() {
    const QString one = placeProbe(QStringLiteral("one/kalmviewennl"));
    const QString two = placeProbe(QStringLiteral("two/kalmviewennl"));
    auto first = start(one);
    expectAdmitted(*first);
    auto second = start(two);
    expectAdmitted(*second);
    QCOMPARE(block(one).Count, 1);
    QCOMPARE(block(two).Count, 1);
    QCOMPARE(block(one).Handle, first->pid());
    QCOMPARE(block(two).Handle, second->pid());
    quit(*first);
    quit(*second);
}

// Without their slashes "ab/kalmview" and "a/bkalmview" are both "abkalmview", so the two programs
// share one set of files. Comparing the block names first shows that this is why the later start
// is turned away.
void GuardTest::pathsDifferingOnlyInTheirSlashesAreOneInstance() {
    const QString first = placeProbe(QStringLiteral("ab/kalmview"));
    const QString second = placeProbe(QStringLiteral("a/bkalmview"));
    QCOMPARE(kalm::PrevInstFilesFor(first).Block, kalm::PrevInstFilesFor(second).Block);
    auto running = start(first);
    expectAdmitted(*running);
    auto later = start(second);
    expectTurnedAway(*later);
    QVERIFY(!running->waitForLine("raised").isEmpty());
    // Letter case counts: another case is another path.
    const QString otherCase = placeProbe(QStringLiteral("AB/kalmview"));
    auto alongside = start(otherCase);
    expectAdmitted(*alongside);
    quit(*running);
    quit(*alongside);
}

void GuardTest::longPathGetsAHashedName() {
    // The part below the program folder alone is 60 + 1 + 60 + 13 = 134 characters, more than the
    // 108 bytes Linux has for a socket's path. The later start must arrive at the same short name
    // to find the running instance.
    const QString program =
        placeProbe(QString(60, QLatin1Char('d')) + QLatin1Char('/') +
                   QString(60, QLatin1Char('e')) + QStringLiteral("/kalmviewennl"));
    QVERIFY(!program.isEmpty());
    const kalm::PrevInstFiles files = kalm::PrevInstFilesFor(program);
    QVERIFY2(QFileInfo(files.Socket).fileName().startsWith(QStringLiteral("kalm-")),
             qPrintable(files.Socket));
    auto running = start(program);
    expectAdmitted(*running);
    auto later = start(program);
    expectTurnedAway(*later);
    quit(*running);
}

void GuardTest::twentyStartsAtOnceAdmitExactlyOne() {
    const QString program = placeProbe(QStringLiteral("kalmviewennl"));
    std::vector<std::unique_ptr<Instance>> starts;
    for (int i = 0; i < 20; ++i) starts.push_back(start(program));
    // A process that failed to start is also NotRunning, and the wait below would take it for one
    // that had ended.
    for (auto& instance : starts) QVERIFY(instance->process->waitForStarted(10000));

    // Every start either ends turned away or says it was admitted.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(starts.begin(), starts.end(),
                                         [](auto& instance) {
                                             return instance->process->state() ==
                                                        QProcess::NotRunning ||
                                                    instance->collect().contains("admitted");
                                         }),
                             20000);
    Instance* admitted = nullptr;
    int turnedAway = 0;
    for (auto& instance : starts) {
        if (instance->process->state() == QProcess::NotRunning) {
            QCOMPARE(instance->process->exitCode(), 0);
            QCOMPARE(instance->collect().trimmed(), QByteArray("turned-away answered"));
            ++turnedAway;
        } else {
            // A start still running at this point has printed "admitted", so a second one here
            // means that two got in.
            QVERIFY2(!admitted, "two instances were admitted");
            admitted = instance.get();
        }
    }
    QVERIFY(admitted);
    // With the one admitted, 19 accounts for all 20 starts.
    QCOMPARE(turnedAway, 19);
    QCOMPARE(block(program).Count, 1);
    QCOMPARE(block(program).Handle, admitted->pid());
    quit(*admitted);
}

// The test itself needs no display, only an application object without a GUI for its processes.
QTEST_GUILESS_MAIN(GuardTest)
#include "guard_test.moc"
