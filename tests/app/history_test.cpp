// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The history on the real main window, driven by keys on a fixture folder in a temporary
// directory: the words shown as Back counts steps, the history file they are written to, and
// the history window's Enter, Clear and Escape.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/history_commands.h"
#include "app/window_test_support.h"
#include "program/identity.h"
#include "study/history_file.h"
#include "study/history_window.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::DeleteWindows;
using kalm::test::FixtureFolder;
using kalm::test::ReadBytes;
using kalm::test::ResetProgramState;
using kalm::test::StartWindow;
using kalm::test::WriteBytes;

class HistoryTest : public QObject, public FixtureFolder {
    Q_OBJECT

    QString HistoryFile() const { return Path(QStringLiteral("Kalmduoennl.HISTORY")); }

    // English on the left, Dutch on the right, and `history` as the history file when given.
    void Start(const QByteArray& history = {}) {
        MakeFolder();
        QVERIFY(WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"));
        if (!history.isNull()) QVERIFY(WriteBytes(HistoryFile(), history));
        StartWindow(m_exe);
    }

    // The words of the history file, newest first, as "langA langB headword".
    QStringList FileWords() const {
        const QByteArray bytes = ReadBytes(HistoryFile());
        QStringList words;
        for (const kalm::HistoryWord& word :
             kalm::HistoryWords(kalm::ParseHistoryList(bytes.toStdString()))) {
            words << QString::number(word.LangA) + ' ' + QString::number(word.LangB) + ' ' +
                         QString::fromUtf8(word.Headword.c_str());
        }
        return words;
    }

    QListView* ListA() { return Child<QListView>("lbLangA"); }

    int RowOf(const QString& word) {
        QAbstractItemModel* model = ListA()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == word) return r;
        return -1;
    }

    void ClickWord(const QString& word) {
        const int row = RowOf(word);
        QVERIFY2(row >= 0, qPrintable(word));
        const QModelIndex index = ListA()->model()->index(row, 0);
        ListA()->scrollTo(index);
        QTest::mouseClick(ListA()->viewport(), Qt::LeftButton, {},
                          ListA()->visualRect(index).center());
    }

    QString ShownWord() { return ListA()->currentIndex().data().toString(); }

    // Ctrl+H in the word list; the history window once it is up.
    kalm::gui::TfrmHistory* OpenHistory() {
        frmListMenu->activateWindow();
        if (!QTest::qWaitForWindowActive(frmListMenu)) return nullptr;
        ListA()->setFocus();
        QTest::keyClick(ListA(), Qt::Key_H, Qt::ControlModifier);
        kalm::gui::TfrmHistory* window =
            Child<kalm::gui::HistoryCommands>("HistoryCommands")->HistoryWindow();
        if (window && !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }

    static QListView* HistoryList(kalm::gui::TfrmHistory* window) {
        return window->findChild<QListView*>(QStringLiteral("lvHistory"));
    }

    static QStringList Rows(kalm::gui::TfrmHistory* window) {
        QStringList rows;
        QAbstractItemModel* model = HistoryList(window)->model();
        for (int r = 0; r < model->rowCount(); ++r) rows << model->index(r, 0).data().toString();
        return rows;
    }

private slots:
    void init() { ResetProgramState(); }

    void cleanup() {
        DeleteWindows();
        m_dir.reset();
    }

    // Bird, the letters of "cat" (one step: "c" showed café), café, dog and bird again: newest
    // first, bird moved to the top, café as UTF-8; the word the window opened on is none.
    void wordsShownAreWrittenNewestFirstOnePerStep() {
        Start();
        ClickWord(QStringLiteral("bird"));
        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("cat"));
        QCOMPARE(ShownWord(), QStringLiteral("cat"));
        ClickWord(QStringLiteral("caf\u00e9"));
        ClickWord(QStringLiteral("dog"));
        ClickWord(QStringLiteral("bird"));
        QTRY_COMPARE(FileWords(), (QStringList{"1 2 bird", "1 2 dog", "1 2 caf\u00e9", "1 2 cat"}));
        QVERIFY(ReadBytes(HistoryFile()).contains("\n1\t2\tcaf\xC3\xA9\t"));
    }

    // A typed word waits while the next letter may still replace it; the end writes it.
    void theEndWritesTheWordStillOpen() {
        Start();
        ClickWord(QStringLiteral("bird"));
        QTRY_COMPARE(FileWords(), QStringList{"1 2 bird"});
        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("dog"));
        QTest::qWait(1500);
        QCOMPARE(FileWords(), QStringList{"1 2 bird"});
        frmListMenu->TermAppl();
        QCOMPARE(FileWords(), (QStringList{"1 2 dog", "1 2 bird"}));
    }

    void enterShowsTheWordInItsPair_data() {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("langA");
        QTest::addColumn<QStringList>("file");
        QTest::newRow("word of the pair shown")
            << 1 << "bird" << 1 << QStringList{"1 2 bird", "2 1 boek"};
        QTest::newRow("word of the reversed pair switches to it")
            << 0 << "boek" << 2 << QStringList{"2 1 boek", "1 2 bird"};
    }

    void enterShowsTheWordInItsPair() {
        QFETCH(int, downs);
        QFETCH(QString, word);
        QFETCH(int, langA);
        QFETCH(QStringList, file);
        Start("2\t1\tboek\t2026-12-30T10:00:00Z\n1\t2\tbird\t2026-12-30T09:00:00Z\n");
        kalm::gui::TfrmHistory* window = OpenHistory();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->accessibleName().isEmpty());
        QCOMPARE(Rows(window),
                 (QStringList{"boek   (Dutch \u2013 English)", "bird   (English \u2013 Dutch)"}));
        QListView* list = HistoryList(window);
        // The window opens with the focus in its list (keys go straight to it: the headless
        // platform does not always hand the activation over).
        QCOMPARE(window->focusWidget(), list);
        for (int k = 0; k < downs; ++k) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(ShownWord(), word);
        QCOMPARE(kalm::App().LangA, langA);
        // Shown again, the word is the newest; the window's row follows it.
        QTRY_VERIFY(Rows(window).first().startsWith(word + ' '));
        QCOMPARE(HistoryList(window)->currentIndex().row(), 0);
        QTRY_COMPARE(FileWords(), file);
    }

    // A word its list no longer holds: the pair it was seen in is shown, and the status line
    // says that the word is not in it.
    void aWordNoLongerListedIsSaidInTheStatusLine() {
        Start("2\t1\tvogel\t2026-12-30T09:00:00Z\n");
        kalm::gui::TfrmHistory* window = OpenHistory();
        QVERIFY(window);
        QTest::keyClick(HistoryList(window), Qt::Key_Return);
        QTRY_COMPARE(kalm::App().LangA, 2);
        QCOMPARE(Child<QStatusBar>("StatusBar1")->currentMessage(),
                 QStringLiteral("vogel is not in the Dutch list"));
        QCOMPARE(Rows(window), QStringList{"vogel   (Dutch \u2013 English)"});
    }

    // A history file that cannot be written is said once in the status line, never in a box
    // in the learner's way, and the window works on.
    void aFailedWriteIsSaidInTheStatusLine() {
        MakeFolder();
        QVERIFY(WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"));
        QVERIFY(QDir().mkdir(HistoryFile()));
        bool boxShown = false;
        const QPointer<QTimer> watch =
            AnswerNextModal([&](QWidget* modal) { boxShown = modal != nullptr; });
        StartWindow(m_exe);
        auto* status = Child<QStatusBar>("StatusBar1");
        ClickWord(QStringLiteral("dog"));
        QTRY_VERIFY2(status->currentMessage().contains(QStringLiteral("Kalmduoennl.HISTORY")),
                     qPrintable(status->currentMessage()));
        status->clearMessage();
        ClickWord(QStringLiteral("bird"));
        QTest::qWait(1500);
        QCOMPARE(status->currentMessage(), QString());
        QCOMPARE(ShownWord(), QStringLiteral("bird"));
        QVERIFY(!boxShown);
        delete watch.data();
    }

    // Clear asks, then empties the window and the file but for its damaged line, which is
    // reported once; Escape closes the window.
    void clearEmptiesTheHistoryAndKeepsDamagedLines() {
        Start("junk line\n1\t2\tbird\t2026-12-30T10:00:00Z\n");
        int damageBoxes = 0;
        QString damageText;
        AnswerNextModal([&](QWidget* modal) {
            if (modal->objectName() != QStringLiteral("HistoryDamageBox")) return;
            ++damageBoxes;
            damageText = qobject_cast<QMessageBox*>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        kalm::gui::TfrmHistory* window = OpenHistory();
        QVERIFY(window);
        QTRY_COMPARE(damageBoxes, 1);
        QVERIFY2(damageText.contains("Kalmduoennl.HISTORY, line 1: junk line"),
                 qPrintable(damageText));
        QCOMPARE(Rows(window).size(), 1);

        auto* clear = window->findChild<QPushButton*>(QStringLiteral("btnClearHistory"));
        QVERIFY(clear);
        QVERIFY(!clear->accessibleName().isEmpty());
        bool asked = false;
        AnswerNextModal([&](QWidget* modal) {
            asked = modal->objectName() == QStringLiteral("ClearHistoryBox");
            if (asked) qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
        });
        clear->setFocus();
        QTest::keyClick(clear, Qt::Key_Space);
        QTRY_VERIFY(asked);
        QTRY_COMPARE(Rows(window).size(), 0);
        QTRY_COMPARE(ReadBytes(HistoryFile()), QByteArray("junk line\n"));

        QTest::keyClick(HistoryList(window), Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
        // Opened again, the damaged line is not reported again.
        window = OpenHistory();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QTest::qWait(200);
        QCOMPARE(damageBoxes, 1);
    }
};

QTEST_MAIN(HistoryTest)
#include "history_test.moc"
