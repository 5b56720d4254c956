// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Words from other programs on the real main window: the word a later start of the real
// program hands over through the guard, and the watch of other applications' selection fed by
// a fake selection.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/entry.h"
#include "app/selection_lookup.h"
#include "app/window_test_support.h"
#include "platform/lookup_text.h"
#include "program/prev_inst.h"

using kalm::gui::frmListMenu;
using kalm::test::Child;
using kalm::test::ReadBytes;
using kalm::test::RowTexts;
using kalm::test::SelectedRowOf;
using kalm::test::WriteBytes;

namespace {

// A selection the test makes, as another application (or the program itself) would.
struct SelectionState {
    bool supported = true;
    QString text;
    bool ours = false;
    std::function<void()> changed;
};

class FakeSelection : public kalm::gui::SelectionSource {
public:
    explicit FakeSelection(std::shared_ptr<SelectionState> state) : m_state(std::move(state)) {}
    bool Supported() const override { return m_state->supported; }
    QString Text() const override { return m_state->text; }
    bool Ours() const override { return m_state->ours; }
    void Watch(std::function<void()> changed) override { m_state->changed = std::move(changed); }

private:
    std::shared_ptr<SelectionState> m_state;
};

}  // namespace

class OutsideLookupTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::shared_ptr<SelectionState> m_selection;

    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QString SelectedWord() { return RowTexts(ListA()).value(SelectedRowOf(ListA())); }
    QString Status() { return Child<QStatusBar>("StatusBar1")->currentMessage(); }
    QAction* Watch() { return Child<QAction>("LookupSelection1"); }

    // The window with the fake selection in place of the desktop's.
    void StartWatched() {
        kalm::test::StartWindow(m_exe);
        m_selection = std::make_shared<SelectionState>();
        Child<kalm::gui::SelectionLookup>("SelectionLookup")
            ->SetSource(std::make_unique<FakeSelection>(m_selection));
    }

    void Select(const QString& text, bool ours = false) {
        m_selection->text = text;
        m_selection->ours = ours;
        if (m_selection->changed) m_selection->changed();
    }

private slots:
    void init() {
        kalm::test::ResetProgramState();
        // The guard's files of each case lie in a runtime folder of its own.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        MakeFolder();
    }

    void cleanup() {
        kalm::PrevInstRelease();
        kalm::test::DeleteWindows();
        m_dir.reset();
        m_runtime.reset();
    }

    // The real program started with --show finds this window's guard (the test holds it as the
    // first instance would), hands its word over and ends; the window shows it in its list.
    void laterStartHandsItsWordOver_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("selected");  // the row shown afterwards
        QTest::addColumn<QString>("status");
        QTest::newRow("word") << "house"
                              << "house"
                              << "Looked up from another application: house";
        QTest::newRow("accented, from UTF-8 to the code page")
            << QStringLiteral("caf\u00E9") << QStringLiteral("caf\u00E9")
            << QStringLiteral("Looked up from another application: caf\u00E9");
        QTest::newRow("first row at or after it") << "houses"
                                                  << "ice"
                                                  << "Looked up from another application: houses";
        // A Cyrillic o in place of the Latin one: no English word holds it.
        QTest::newRow("outside the code page")
            << QStringLiteral("h\u043Euse") << "apple"
            << QStringLiteral("h\u043Euse cannot be looked up: English words cannot hold \u043E");
    }
    void laterStartHandsItsWordOver() {
        QFETCH(QString, word);
        QFETCH(QString, selected);
        QFETCH(QString, status);
        QVERIFY(QFile::remove(m_exe));
        QVERIFY(QFile::copy(QStringLiteral(KALM_PROGRAM), m_exe));
        QVERIFY(!kalm::PrevInstCheck(QFileInfo(m_exe).canonicalFilePath(), 1, {}));
        kalm::PrevInstListener* guard = kalm::PrevInstListen();
        QVERIFY(guard && guard->isListening());
        kalm::test::StartWindow(m_exe);
        kalm::gui::AnswerLaterStarts(guard, *frmListMenu);
        QCOMPARE(SelectedWord(), QStringLiteral("apple"));

        QProcess later;
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(m_exe, {QStringLiteral("--show"), word});
        QVERIFY(later.waitForStarted(10000));
        // The later start waits for this process's answer, so the event loop runs meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 10000);
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QTRY_COMPARE(Status(), status);
        QCOMPARE(SelectedWord(), selected);
    }

    // A word that comes while the first instance is still starting waits for its window.
    void wordBeforeTheWindowIsShownOnceItExists() {
        QVERIFY(QFile::remove(m_exe));
        QVERIFY(QFile::copy(QStringLiteral(KALM_PROGRAM), m_exe));
        QVERIFY(!kalm::PrevInstCheck(QFileInfo(m_exe).canonicalFilePath(), 1, {}));
        kalm::PrevInstListener* guard = kalm::PrevInstListen();
        QVERIFY(guard && guard->isListening());
        QProcess later;
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(m_exe, {QStringLiteral("--show"), QStringLiteral("dog")});
        QVERIFY(later.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 10000);
        QCOMPARE(later.exitCode(), 0);

        kalm::test::StartWindow(m_exe);
        QCOMPARE(SelectedWord(), QStringLiteral("apple"));
        kalm::gui::AnswerLaterStarts(guard, *frmListMenu);
        QCOMPARE(SelectedWord(), QStringLiteral("dog"));
    }

    // Bytes that are no word, as a process of the same user could send them, change nothing.
    void handedOverTextThatIsNoWordIsIgnored_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("line break") << QByteArray("house\nboat");
        QTest::newRow("65 characters") << QByteArray(kalm::MaxLookupCharacters + 1, 'a');
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9");
        QTest::newRow("control character") << QByteArray("dog\x1B[2J");
    }
    void handedOverTextThatIsNoWordIsIgnored() {
        QFETCH(QByteArray, bytes);
        kalm::test::StartWindow(m_exe);
        frmListMenu->LookUpOutsideText(bytes.toStdString());
        QCOMPARE(SelectedWord(), QStringLiteral("apple"));
        QCOMPARE(Status(), QString());
    }

    // The watch, turned on from the View menu, looks up what other applications select, one
    // word of at most 64 characters on one line, and nothing of this program's own.
    void watchLooksUpNewSelectionsElsewhere() {
        StartWatched();
        QVERIFY(!Watch()->isChecked());
        struct Step {
            const char* name;
            QString text;
            bool ours;
            const char* shown;  // the selected row afterwards
        };
        const Step whileOff{"off", QStringLiteral("cat"), false, "apple"};
        const Step steps[] = {
            {"word", QStringLiteral("house"), false, "house"},
            {"line break", QStringLiteral("cat\ndog"), false, "house"},
            {"trailing line break", QStringLiteral("cat\n"), false, "house"},
            {"65 characters", QString(65, QLatin1Char('b')), false, "house"},
            {"64 characters", QString(64, QLatin1Char('b')), false, "bed"},
            {"our own", QStringLiteral("dog"), true, "bed"},
            {"blanks around", QStringLiteral("  cat "), false, "cat"},
        };
        Select(whileOff.text);
        QCOMPARE(SelectedWord(), QLatin1String(whileOff.shown));
        Watch()->trigger();
        QVERIFY(ReadBytes(Settings()).contains("[Kalmviewennl]\r\nLookupSelection=1\r\n"));
        for (const Step& step : steps) {
            Select(step.text, step.ours);
            QVERIFY2(SelectedWord() == QLatin1String(step.shown), step.name);
        }
        Watch()->trigger();
        QVERIFY(ReadBytes(Settings()).contains("LookupSelection=0\r\n"));
        Select(QStringLiteral("dog"));
        QCOMPARE(SelectedWord(), QStringLiteral("cat"));
    }

    // The look-up leaves the focus with the application the text was selected in.
    void watchKeepsTheFocusElsewhere() {
        StartWatched();
        Watch()->trigger();
        QWidget other;
        other.setObjectName(QStringLiteral("OtherApplication"));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        Select(QStringLiteral("dog"));
        QCOMPARE(SelectedWord(), QStringLiteral("dog"));
        QCOMPARE(Status(), QStringLiteral("Looked up from another application: dog"));
        QApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &other);
    }

    // The setting turns the watch on at start; the selection of that moment is not new.
    void watchStartsAsTheSettingsSay() {
        QVERIFY(WriteBytes(Settings(), "[Kalmviewennl]\r\nLookupSelection=1\r\n"));
        kalm::test::StartWindow(m_exe);
        QVERIFY(Watch()->isChecked());
        m_selection = std::make_shared<SelectionState>();
        m_selection->text = QStringLiteral("house");
        Child<kalm::gui::SelectionLookup>("SelectionLookup")
            ->SetSource(std::make_unique<FakeSelection>(m_selection));
        m_selection->changed();
        QCOMPARE(SelectedWord(), QStringLiteral("apple"));
        Select(QStringLiteral("dog"));
        QCOMPARE(SelectedWord(), QStringLiteral("dog"));
    }

    // Where the desktop gives no selection (here the offscreen platform, as a Wayland desktop
    // without one), turning the watch on says so; the choice is still kept.
    void desktopWithoutSelectionSaysSo() {
        kalm::test::StartWindow(m_exe);
        QVERIFY(!QGuiApplication::clipboard()->supportsSelection());
        Watch()->trigger();
        QCOMPARE(Status(),
                 QStringLiteral("This desktop does not let programs follow selected text"));
        QVERIFY(ReadBytes(Settings()).contains("LookupSelection=1\r\n"));
    }
};

QTEST_MAIN(OutsideLookupTest)
#include "outside_lookup_test.moc"
