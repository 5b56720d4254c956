// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Faults at the level of the whole program, each under an identity of its own ("words", so
// the data files are written back at every start): the program killed while it writes a data
// file back, a read-only program folder, a full disk, and settings files that cannot be
// written or hold garbage. Mounts need root; without it those cases are skipped.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "app/window_test_support.h"
#include "platform/profile.h"
#include "platform/scratch_folder.h"
#include "program/identity.h"

using kalm::gui::frmListMenu;
using kalm::test::Child;
using kalm::test::DeleteWindows;
using kalm::test::ReadBytes;
using kalm::test::ResetProgramState;
using kalm::test::StartWindow;
using kalm::test::TestMount;
using kalm::test::WriteBytes;

namespace {

const QString SampleDir = QStringLiteral(KALM_SAMPLE_DATA_DIR "/");

// Names of the temporary files of an atomic replace in `folder`.
QStringList Temporaries(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.contains(QStringLiteral(".kalmtmp-"))) names << name;
    }
    return names;
}

// The temporaries of `name` in `folder`; plain POSIX, cheap enough to poll.
std::set<std::string> TemporariesOf(const std::string& folder, const std::string& name) {
    const std::string prefix = "." + name + ".kalmtmp-";
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) == 0) names.insert(file);
    }
    return names;
}

// Waits, letting events through, until `done` holds or `limit` has passed; the plain clock,
// since nothing here depends on the test library's own count of waiting steps.
// Whether `user` of `group` may read and run `file`: every folder on its path lets them in.
bool UserCanReach(uid_t user, gid_t group, const QString& file) {
    QProcess probe;
    probe.start(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(group),
         QStringLiteral("--groups=%1").arg(group), QStringLiteral("--"), QStringLiteral("test"),
         QStringLiteral("-r"), file, QStringLiteral("-a"), QStringLiteral("-x"), file});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A data file of slot 1 in descending order, so that loading sorts it and writes it back:
// `count` records, each with a word for slot 2.
QByteArray DescendingDataFile(int count) {
    QByteArray bytes = "#R:" + QByteArray::number(count) + "\r\n";
    bytes.reserve(count * 48);
    char line[96];
    for (int i = count; i >= 1; --i) {
        const int length =
            std::snprintf(line, sizeof line, "word%07d`1`3````````#woord%07d\r\n", i, i);
        bytes.append(line, length);
    }
    return bytes;
}

// Answers every message box that comes up with OK and keeps its text.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else if (QAbstractButton* no = box->button(QMessageBox::No)) {
                no->click();
            } else {
                box->reject();
            }
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QTimer m_timer;
};

}  // namespace

class FaultTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;  // the program's folder
    QString m_exe;

    QString Path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QString Settings() const { return Path(QStringLiteral("wordsennl.INI")); }

    // A program folder (a subfolder, so that it can be a mount point) with the sample
    // language files and the sample data files of slots 1 and 2.
    void MakeFolder() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_folder = m_dir->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(m_folder));
        CopySampleFiles();
        m_exe = Path(QStringLiteral("words"));
        QVERIFY(WriteBytes(m_exe, QByteArray()));
    }

    void CopySampleFiles() {
        for (const QString& name : QDir(SampleDir).entryList({QStringLiteral("Kalmoria.C0*")})) {
            QVERIFY(QFile::copy(SampleDir + name, Path(name)));
        }
        for (const char* name : {"Kalmoria.D01", "Kalmoria.D02"}) {
            QVERIFY(QFile::copy(SampleDir + QLatin1String(name), Path(QLatin1String(name))));
        }
    }

    QMap<QString, QByteArray> Contents() const {
        QMap<QString, QByteArray> contents;
        for (const QString& name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden)) {
            contents[name] = ReadBytes(Path(name));
        }
        return contents;
    }

    void Start() { StartWindow(m_exe); }

    // The lists answer: a click on the first headword shows its entries on the right.
    void CheckWindowUsable() {
        auto* listA = Child<QListView>("lbLangA");
        auto* listB = Child<QListView>("lbLangB");
        QVERIFY(listA->isVisible() && listA->isEnabled());
        QVERIFY(listA->model()->rowCount() > 0);
        const QModelIndex first = listA->model()->index(0, 0);
        QTest::mouseClick(listA->viewport(), Qt::LeftButton, {}, listA->visualRect(first).center());
        QTRY_VERIFY(listB->model()->rowCount() > 0);
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("b"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // Starts the real program from `exe` and waits until it writes data file 1 back: until a
    // temporary of it is created. The creation is watched, not polled for: on a loaded machine
    // this process may not run at all while the whole write comes and goes. Returns that
    // temporary's name, or nothing when no write began in time.
    static std::string StartAndWaitForWriteBack(QProcess& program, const QString& exe,
                                                const std::string& folder) {
        const std::string prefix = ".Kalmoria.D01.kalmtmp-";
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0) return {};
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        if (::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return {};
        // No pipes: nobody reads them while this waits, and a full one would stop the program.
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(exe, {});
        if (!program.waitForStarted()) return {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        alignas(inotify_event) char events[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t size = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len == 0) continue;
                const std::string name = event->name;
                if (name.rfind(prefix, 0) == 0) return name;
            }
        }
    }

private slots:
    void init() { ResetProgramState(); }

    void cleanup() {
        DeleteWindows();
        m_dir.reset();
    }

    // Killed at random moments while it writes a large data file back: the file is always
    // the old one or the new one, and temporaries do not pile up: a leftover is removed by
    // the next start's write-back, and never taken for data.
    void killedDuringWriteBack() {
        MakeFolder();
        QFile::remove(m_exe);
        // A copy: the guard names a program by its file, so a link would share the guard of
        // every other test that starts the built program.
        QVERIFY(QFile::copy(QStringLiteral(KALM_PROGRAM), m_exe));
        const QString data = Path(QStringLiteral("Kalmoria.D01"));
        const QByteArray oldBytes = DescendingDataFile(120000);
        QVERIFY(WriteBytes(data, oldBytes));
        const std::string folder = m_folder.toStdString();

        // One whole run gives the new file and how long the write takes.
        QByteArray newBytes;
        std::chrono::microseconds writeTime{};
        {
            QProcess program;
            const std::string temporary = StartAndWaitForWriteBack(program, m_exe, folder);
            QVERIFY(!temporary.empty());
            const auto began = std::chrono::steady_clock::now();
            while (TemporariesOf(folder, "Kalmoria.D01").contains(temporary)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            writeTime = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - began);
            newBytes = ReadBytes(data);
            QVERIFY2(WaitUntil([&] { return Temporaries(m_folder).isEmpty(); },
                               std::chrono::seconds(60)),
                     qPrintable(Temporaries(m_folder).join(QLatin1Char(' '))));
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            QVERIFY(program.waitForFinished(60000));
        }
        QVERIFY(newBytes != oldBytes);
        QVERIFY(newBytes.startsWith("#R:120000\r\nword0000001`"));
        // A start leaves a file already in order as it is, so each run starts from the old one.
        QVERIFY(WriteBytes(data, oldBytes));

        // Forty kills, and more while none has come during a write: on a loaded machine the
        // moments of the kills and of the write are less certain, never the outcome.
        constexpr int KillRuns = 40;
        constexpr int MostKillRuns = 200;
        std::mt19937 random(20240917);
        const auto window = std::max<std::chrono::microseconds::rep>(writeTime.count(), 1000);
        std::uniform_int_distribution<std::chrono::microseconds::rep> delay(0, window * 3 / 2);
        int killedMidWrite = 0;
        int run = 0;
        for (; run < KillRuns || (killedMidWrite == 0 && run < MostKillRuns); ++run) {
            QProcess program;
            const std::string temporary = StartAndWaitForWriteBack(program, m_exe, folder);
            QVERIFY2(!temporary.empty(), "no write-back began");
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(60000));
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);

            const QByteArray now = ReadBytes(data);
            QVERIFY2(now == oldBytes || now == newBytes, "the data file is neither old nor new");
            // At most the temporary of the write the kill cut short, of either data file: the
            // next start's write-back of that file removes it.
            const std::set<std::string> left = TemporariesOf(folder, "Kalmoria.D01");
            QVERIFY2(left.empty() || left == std::set<std::string>{temporary},
                     qPrintable(Temporaries(m_folder).join(QLatin1Char(' '))));
            QVERIFY(TemporariesOf(folder, "Kalmoria.D02").size() <= 1);
            killedMidWrite += static_cast<int>(left.size());
            // Back to the old file, so that every start has to sort and write again.
            if (now == newBytes) QVERIFY(WriteBytes(data, oldBytes));
        }
        qInfo("write %lld us, %d of %d kills during the write",
              static_cast<long long>(writeTime.count()), killedMidWrite, run);
        QVERIFY2(killedMidWrite > 0, "no kill came during a write");

        // A start after the last kill clears the leftovers with its own write-backs.
        {
            QProcess program;
            QVERIFY(!StartAndWaitForWriteBack(program, m_exe, folder).empty());
            QVERIFY(
                WaitUntil([&] { return ReadBytes(data) == newBytes; }, std::chrono::seconds(60)));
            QVERIFY2(WaitUntil([&] { return Temporaries(m_folder).isEmpty(); },
                               std::chrono::seconds(60)),
                     qPrintable(Temporaries(m_folder).join(QLatin1Char(' '))));
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            QVERIFY(program.waitForFinished(60000));
            QCOMPARE(program.exitCode(), 0);
        }
        QCOMPARE(Temporaries(m_folder), QStringList());
    }

    // Run by a member of the data file's group (through setpriv) on a file another user owns:
    // the new file could not keep its owner, so the old one stays as it was, the event log
    // says why, and the program goes on with what it loaded.
    void anotherUsersDataFileIsKeptAndLogged() {
        if (::geteuid() != 0) QSKIP("needs root to run the program as another user");
        constexpr uid_t owner = 4301;
        constexpr gid_t group = 4302;
        constexpr uid_t member = 4303;
        MakeFolder();
        QFile::remove(m_exe);
        QVERIFY(QFile::link(QStringLiteral(KALM_PROGRAM), m_exe));
        const QByteArray data = Path(QStringLiteral("Kalmoria.D01")).toLocal8Bit();
        QVERIFY(WriteBytes(QString::fromLocal8Bit(data), DescendingDataFile(50)));
        const QByteArray old = ReadBytes(QString::fromLocal8Bit(data));
        QVERIFY(::chown(data.constData(), owner, group) == 0);
        QVERIFY(::chmod(data.constData(), 0664) == 0);
        // Language B's file is the member's own, so only language A's is declined.
        const QByteArray own = Path(QStringLiteral("Kalmoria.D02")).toLocal8Bit();
        QVERIFY(::chown(own.constData(), member, group) == 0);
        QVERIFY(::chmod(m_dir->path().toLocal8Bit().constData(), 0755) == 0);
        QVERIFY(::chmod(m_folder.toLocal8Bit().constData(), 0777) == 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));  // root's, not the member's
        const QStringList asMember = {
            QStringLiteral("--reuid=%1").arg(member), QStringLiteral("--regid=%1").arg(group),
            QStringLiteral("--groups=%1").arg(group), QStringLiteral("--"), m_exe};
        // A build inside a folder only root may enter cannot be reached by the member: that
        // is said and the case skipped, rather than waiting for a log line that never comes.
        const QString real = QFileInfo(QStringLiteral(KALM_PROGRAM)).canonicalFilePath();
        if (!UserCanReach(member, group, real))
            QSKIP(qPrintable(QStringLiteral("user %1 cannot reach %2").arg(member).arg(real)));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(QStringLiteral("setpriv"), asMember);
        QVERIFY(program.waitForStarted());
        const QString eventLog = Path(QStringLiteral("Kalmoria.EVT"));
        const bool logged = WaitUntil(
            [&] {
                return ReadBytes(eventLog).contains(
                    "~!~1~0~Kalmoria.D01 not rewritten: its owner could not be kept\r\n");
            },
            std::chrono::seconds(60));
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(60000));
        QVERIFY2(logged, ReadBytes(eventLog).constData());
        QCOMPARE(ReadBytes(QString::fromLocal8Bit(data)), old);
        struct stat st {};
        QVERIFY(::stat(data.constData(), &st) == 0);
        QCOMPARE(st.st_uid, owner);
        QCOMPARE(Temporaries(m_folder), QStringList());
    }

    // A read-only program folder: the write-back fails with the file's name, nothing changes,
    // the window opens with what was loaded and can be used, and shutdown says it could not
    // write the settings.
    void readOnlyProgramFolder() {
        MakeFolder();
        const auto before = Contents();
        TestMount mount = TestMount::ReadOnlyBind(m_folder.toStdString());
        if (!mount.ok()) QSKIP(mount.refused().c_str());
        MessageBoxCatcher boxes;
        Start();
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.value(0), QStringLiteral("Access denied: ") + Path("Kalmoria.D01"));
        CheckWindowUsable();
        frmListMenu->close();
        QTRY_COMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.value(1), QStringLiteral("Unable to write to ") + Settings());
        QCOMPARE(Contents(), before);
    }

    // A full disk: the same, with the runtime's text for it.
    void fullDisk() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_folder = m_dir->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(m_folder));
        TestMount mount = TestMount::Tmpfs(m_folder.toStdString(), 1 << 20);
        if (!mount.ok()) QSKIP(mount.refused().c_str());
        CopySampleFiles();
        m_exe = Path(QStringLiteral("words"));
        QVERIFY(WriteBytes(m_exe, QByteArray()));
        // Fill what is left, to the last block.
        {
            QFile filler(Path(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const auto before = Contents();
        MessageBoxCatcher boxes;
        Start();
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.value(0), QStringLiteral("Disk full: ") + Path("Kalmoria.D01"));
        CheckWindowUsable();
        frmListMenu->close();
        QTRY_COMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.value(1), QStringLiteral("Unable to write to ") + Settings());
        // The folder's lock file (empty) is all that is new.
        auto after = Contents();
        QCOMPARE(after.take(QStringLiteral("Kalmoria.lock")), QByteArray());
        QCOMPARE(after, before);
        QCOMPARE(Temporaries(m_folder), QStringList());
    }

    // Settings files that start-up and shutdown must survive. `langA` is what start-up reads;
    // `kept` must still be in the file after a swap and shutdown wrote their keys.
    void hostileSettingsFile_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("langA");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray choice = "[wordsennl]\r\nLang=2\r\nLangA=2\r\nLangB=1\r\n";
        QByteArray garbage(4096, '\0');
        std::mt19937 random(7);
        for (char& b : garbage) b = static_cast<char>(random() & 0xFF);
        garbage.replace('[', 'x');
        QTest::newRow("garbage bytes before the section")
            << garbage + "\r\n" + choice << 2 << garbage;
        const QByteArray nuls(3, '\0');
        QTest::newRow("NUL bytes in lines and values")
            << nuls + "\r\n[wordsennl]\r\nLangA=2" + QByteArray(1, '\0') +
                   "\r\nLangB=1\r\nLang=" + QByteArray(2, '\0') + "\r\n"
            << 2 << nuls + "\r\n";
        const QByteArray megabyte(1 << 20, 'm');
        QTest::newRow("a line of one megabyte")
            << "[wordsennl]\r\n" + megabyte + "\r\nLangA=2\r\nLangB=1\r\n"
            << 2 << megabyte;
        QTest::newRow("duplicate sections, the first counts")
            << choice + "[WORDSENNL]\r\nLangA=3\r\nLangB=4\r\n"
            << 2 << QByteArray("[WORDSENNL]\r\nLangA=3\r\nLangB=4\r\n");
        QTest::newRow("values that are no numbers")
            << QByteArray(
                   "[wordsennl]\r\nLangA=two\r\nLangB=\xff\r\n[wordsennl]\r\nListMenu=a,b,,\r\n")
            << 1 << QByteArray("[wordsennl]\r\nListMenu=a,b,,\r\n");
    }

    void hostileSettingsFile() {
        QFETCH(QByteArray, settings);
        QFETCH(int, langA);
        QFETCH(QByteArray, kept);
        MakeFolder();
        QVERIFY(WriteBytes(Settings(), settings));
        MessageBoxCatcher boxes;
        Start();
        QCOMPARE(kalm::App().LangA, langA);
        CheckWindowUsable();
        QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        frmListMenu->close();
        QCOMPARE(boxes.texts, QStringList());
        const std::string after = ReadBytes(Settings()).toStdString();
        QVERIFY(QByteArray::fromStdString(after).contains(kept));
        QCOMPARE(kalm::FindProfileValue(after, "wordsennl", "LangA"),
                 std::optional<std::string>(std::to_string(langA == 1 ? 2 : 1)));
        QVERIFY(kalm::FindProfileValue(after, "wordsennl", "ListMenu").has_value());
    }

    // A settings file that cannot be written: start-up reads it, every write says so by name,
    // and the program still ends.
    void readOnlySettingsFile() {
        MakeFolder();
        const QByteArray settings = "[wordsennl]\r\nLang=2\r\nLangA=2\r\nLangB=1\r\n";
        QVERIFY(WriteBytes(Settings(), settings));
        TestMount mount = TestMount::ReadOnlyBind(Settings().toStdString());
        if (!mount.ok()) QSKIP(mount.refused().c_str());
        MessageBoxCatcher boxes;
        Start();
        QCOMPARE(kalm::App().LangA, 2);
        QCOMPARE(boxes.texts, QStringList());
        QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.value(0), QStringLiteral("Unable to write to ") + Settings());
        CheckWindowUsable();
        frmListMenu->close();
        QTRY_COMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.value(1), QStringLiteral("Unable to write to ") + Settings());
        QVERIFY(kalm::gui::frmListMenu.isNull() || frmListMenu->Terminated());
        QCOMPARE(ReadBytes(Settings()), settings);
        QCOMPARE(Temporaries(m_folder), QStringList());
    }
};

QTEST_MAIN(FaultTest)
#include "fault_test.moc"
