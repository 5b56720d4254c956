// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Find in translations" on the real window: not offered until the translations are gathered
// after the window shows, turned on and off by its action, its key and the search dialog,
// and the rows the word box and the search pattern then find.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/window_test_support.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::RowTexts;
using kalm::test::SelectedRowOf;
using kalm::test::WriteBytes;

// Starts the real main window on a small fixture folder for each case and works it through its
// action, its word box and its search dialog. Each case gets a clean program state and settings
// with language 1 on the left and 2 on the right. StartReady must come before any search, because
// the action stays disabled until the translations are gathered. Type then fills the word box, and
// the checks read the left list for the rows found and the right one for the lines of the selected
// row.
class FindInTranslationsTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

private:
    // These helpers look the widget up by object name on every call, so none of them holds a
    // pointer to a window that a case has deleted and started again.
    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QStringList LinesB() { return RowTexts(Child<QListView>("lbLangB")); }
    QLineEdit* Box() { return Child<QLineEdit>("edStart"); }
    QAction* Action() { return Child<QAction>("FindInTranslations1"); }
    // Takes the caption by value because remove() changes the string in place; the ampersands it
    // drops mark the keyboard mnemonic.
    static QString Plain(QString caption) { return caption.remove(QLatin1Char('&')); }

    // The window on the English-Dutch fixture, once its translations are gathered.
    void StartReady() {
        kalm::test::StartWindow(m_exe);
        // The enabled action is the sign that the gathering is done. The macro keeps the event
        // loop running while it polls.
        QTRY_VERIFY(Action()->isEnabled());
    }

    void Type(const QString& text) {
        // Clears the old text, then sends one key per letter, so "huis" passes through "h", "hu"
        // and "hui" as it does for a user.
        Box()->setFocus();
        Box()->clear();
        QTest::keyClicks(Box(), text);
    }

private slots:
    void init() {
        kalm::test::ResetProgramState();
        MakeFolder();
        QVERIFY(WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"));
    }

    void cleanup() {
        // The windows go first, while the folder they were started on still exists.
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    void notOfferedUntilGathered() {
        // The window is built by hand here, not with StartWindow, so that the action can be
        // checked between construction and show().
        kalm::gui::ShowSplash();
        auto* window = new kalm::gui::TfrmListMenu(m_exe.toStdString());
        kalm::gui::CreateHiddenWindows(*window);
        // Nothing is gathered before the window shows: the start does not wait for it.
        QVERIFY(!Action()->isEnabled());
        QCOMPARE(Plain(Action()->text()),
                 QStringLiteral("Find in translations (getting ready...)"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(Action()->isEnabled());
        QCOMPARE(Plain(Action()->text()), QStringLiteral("Find in translations"));
        QCOMPARE(Action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        QVERIFY(Action()->isCheckable() && !Action()->isChecked());
    }

    void typedWordsFindByTranslation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("prefix, in list order") << "boe" << QStringList{"book", "farm"};
        // The two bytes are the UTF-8 form of Ë. With case and accent folded the text is "boe", so
        // the rows equal those above.
        QTest::newRow("case and accents")
            << QString::fromUtf8("BO\xC3\x8B") << QStringList{"book", "farm"};
        QTest::newRow("whole word, also longer ones") << "boom" << QStringList{"tree"};
        // Without a star the text matches from the start of a word; the leading star lets "*uis"
        // find house through "huis".
        QTest::newRow("pattern of the whole key") << "*uis" << QStringList{"house", "mouse"};
        QTest::newRow("headword is no translation") << "house" << QStringList{};
    }

    void typedWordsFindByTranslation() {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        StartReady();
        Action()->trigger();
        QVERIFY(Action()->isChecked());
        Type(typed);
        QCOMPARE(RowTexts(ListA()), rows);
        // The first row found is selected and shown as always.
        QCOMPARE(SelectedRowOf(ListA()), rows.isEmpty() ? -1 : 0);
        QCOMPARE(LinesB().isEmpty(), rows.isEmpty());
        // The count comes from the rows expected: two rows give "2 words", one gives "1 words" and
        // none gives "0 words".
        QVERIFY(Child<QStatusBar>("StatusBar1")
                    ->currentMessage()
                    .startsWith(QString::number(rows.size()) + QStringLiteral(" words")));
    }

    void turningOnClearsTheSearchAndOffRestoresTheList() {
        StartReady();
        // Taken before any pattern is set, as the full list that both switches must bring back.
        const QStringList whole = RowTexts(ListA());
        // Sets the pattern directly and rebuilds the list, so that there is both a pattern and
        // typed text for the switch to clear.
        kalm::App().SearchText = "b*";
        frmListMenu->BuildList();
        Type(QStringLiteral("hou"));
        QVERIFY(RowTexts(ListA()).size() < whole.size());
        QTest::keySequence(frmListMenu, QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        QVERIFY(Action()->isChecked());
        QVERIFY(kalm::App().SearchText.empty());
        QVERIFY(Child<QLabel>("lblSearch")->text().isEmpty());
        QVERIFY(Box()->text().isEmpty());
        QCOMPARE(RowTexts(ListA()), whole);
        Type(QStringLiteral("huis"));
        QCOMPARE(RowTexts(ListA()), QStringList{"house"});
        // value() gives an empty string for a missing line, so a short list fails the comparison
        // and not an index assertion.
        QCOMPARE(LinesB().value(1), QStringLiteral("    huis"));
        Action()->trigger();
        QVERIFY(!Action()->isChecked());
        QVERIFY(Box()->text().isEmpty());
        QCOMPARE(RowTexts(ListA()), whole);
        // Off, the box finds headwords again.
        Type(QStringLiteral("hou"));
        QCOMPARE(RowTexts(ListA()).value(SelectedRowOf(ListA())), QStringLiteral("house"));
    }

    void searchDialogChoosesTheTranslations() {
        StartReady();
        // The answer is set up before the click, because the checks right after the click already
        // need the dialog's result.
        AnswerNextModal([](QWidget* dialog) {
            auto* choice = dialog->findChild<QCheckBox*>(QStringLiteral("cbInTranslations"));
            QVERIFY(choice && choice->isEnabled() && !choice->isChecked());
            QCOMPARE(choice->text(),
                     QStringLiteral("Search the translations instead of the words"));
            choice->setChecked(true);
            dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"))
                ->setText(QStringLiteral("*er"));
            dialog->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        });
        Child<QPushButton>("btnSearch")->click();
        QVERIFY(Action()->isChecked());
        QCOMPARE(kalm::App().SearchText, std::string("*er"));
        // The outer parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE(RowTexts(ListA()),
                 (QStringList{"bank", "brother", "butter", "floor", "river", "star", "water"}));
        // The box narrows what the pattern found.
        Type(QStringLiteral("st"));
        QCOMPARE(RowTexts(ListA()), QStringList{"star"});
        // Chosen off again, the pattern is one of the headwords.
        AnswerNextModal([](QWidget* dialog) {
            auto* choice = dialog->findChild<QCheckBox*>(QStringLiteral("cbInTranslations"));
            QVERIFY(choice && choice->isChecked());
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"))->text(),
                     QStringLiteral("*er"));
            choice->setChecked(false);
            dialog->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        });
        Child<QPushButton>("btnSearch")->click();
        QVERIFY(!Action()->isChecked());
        // The same "*er" now runs over the headwords: bank, floor and star drop out and flower
        // comes in. The typed "st" no longer narrows the list, or brother would be missing.
        QCOMPARE(RowTexts(ListA()), (QStringList{"brother", "butter", "flower", "river", "water"}));
    }

    void followingALineTurnsItOff() {
        StartReady();
        Action()->trigger();
        Type(QStringLiteral("huis"));
        auto* lines = Child<QListView>("lbLangB");
        const int row = static_cast<int>(LinesB().indexOf(QStringLiteral("    huis")));
        // indexOf gives -1 for a missing line, and the translation is expected below the first
        // line, so both -1 and 0 fail.
        QVERIFY(row > 0);
        lines->setFocus();
        lines->setCurrentIndex(lines->model()->index(row, 0));
        QTest::keyClick(lines, Qt::Key_Return);
        QVERIFY(!Action()->isChecked());
        // Following the Dutch line swaps the pair, which makes "huis" a headword of the left list.
        QCOMPARE(kalm::App().LangA, 2);
        QCOMPARE(RowTexts(ListA()).value(SelectedRowOf(ListA())), QStringLiteral("huis"));
        // The swapped pair's translations are gathered anew.
        QTRY_VERIFY(Action()->isEnabled());
    }

    // Swaps in a row do not wait for the gathering of the pair before; the last pair's
    // translations are the ones gathered, and they find words.
    void swapsInARowGatherTheLastPair() {
        StartReady();
        // Three swaps take the left language from 1 to 2, 1 and 2 again, with no wait in between.
        // An odd number is needed to end on the reversed pair.
        for (int i = 0; i < 3; ++i) QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        QCOMPARE(kalm::App().LangA, 2);
        QTRY_VERIFY(Action()->isEnabled());
        Action()->trigger();
        Type(QStringLiteral("house"));
        // Only the Dutch list has "house" as a translation; on the English one the same text finds
        // no row.
        QVERIFY(RowTexts(ListA()).contains(QStringLiteral("huis")));
    }

    void notStored() {
        StartReady();
        Action()->trigger();
        // Restarts on the same folder without init(), so the second window reads whatever settings
        // the first one left.
        kalm::test::DeleteWindows();
        kalm::test::ResetProgramState();
        StartReady();
        QVERIFY(!Action()->isChecked());
        // The first letter is left off so that the search matches the word with a capital or a
        // small t.
        QVERIFY(!kalm::test::ReadBytes(Settings()).contains("ranslation"));
    }
};

QTEST_MAIN(FindInTranslationsTest)
#include "find_in_translations_test.moc"
