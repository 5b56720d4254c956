// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The similar words under the word box of the real main window, on the window tests' fixture
// folder: when they open, the keys that go into them, take one and close them, what the keys
// do once they are closed, and the same for a search pattern that lists no word.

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

class SimilarWordsTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

private:
    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QListView* Similar() { return Child<QListView>("lbSuggest"); }
    QLineEdit* Box() { return Child<QLineEdit>("edStart"); }
    QString SelectedWord() { return RowTexts(ListA()).value(SelectedRowOf(ListA())); }
    QString Status() { return Child<QStatusBar>("StatusBar1")->currentMessage(); }
    QString EntryLine() { return RowTexts(Child<QListView>("lbLangB")).value(1); }
    QString Highlighted() { return Similar()->currentIndex().data().toString(); }

    // Starts the window and types `typed` into the word box, which then offers `offered`.
    void TypeAndWait(const QString& typed, const QStringList& offered) {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        Box()->setFocus();
        QTest::keyClicks(Box(), typed);
        QTRY_COMPARE(RowTexts(Similar()), offered);
        QVERIFY(Similar()->isVisible());
    }

private slots:
    void init() { kalm::test::ResetProgramState(); }

    void cleanup() {
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    void offeredWhileNoWordStartsWithTheBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("selected");  // stays as the last word that matched left it
        QTest::newRow("swapped letters")
            << "huose" << QStringList{"house", "horse", "mouse"} << "hand";
        QTest::newRow("two letters") << "hu" << QStringList{"hat", "sun"} << "hand";
        QTest::newRow("accent and case ignored")
            << "KAFFE" << QStringList{QString::fromUtf8("café")} << "key";
    }

    void offeredWhileNoWordStartsWithTheBox() {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        QFETCH(QString, selected);
        TypeAndWait(typed, offered);
        QCOMPARE(SelectedWord(), selected);
        QCOMPARE(Status(), QStringLiteral("No word starts with ") + typed);
        QCOMPARE(Similar()->accessibleName(), QStringLiteral("Similar words"));
        QCOMPARE(Highlighted(), offered.first());
        QVERIFY(Box()->hasFocus());
    }

    void aWordThatStartsARowClosesThem() {
        TypeAndWait(QStringLiteral("hu"), {"hat", "sun"});
        QTest::keyClick(Box(), Qt::Key_Backspace);
        QVERIFY(!Similar()->isVisible());
        QVERIFY(Status().isEmpty());
        QCOMPARE(SelectedWord(), QStringLiteral("hand"));
        // Typed on to a word that starts a row, the list jumps as it always did.
        QTest::keyClicks(Box(), QStringLiteral("ea"));
        QCOMPARE(SelectedWord(), QStringLiteral("head"));
        QTest::qWait(50);
        QVERIFY(!Similar()->isVisible());
    }

    void downEntersAndEnterTakes() {
        TypeAndWait(QStringLiteral("huose"), {"house", "horse", "mouse"});
        const QString entryBefore = EntryLine();
        QTest::keyClick(Box(), Qt::Key_Down);
        QVERIFY(Similar()->hasFocus());
        QCOMPARE(Highlighted(), QStringLiteral("house"));
        QTest::keyClick(Similar(), Qt::Key_Down);
        QCOMPARE(Highlighted(), QStringLiteral("horse"));
        QCOMPARE(SelectedWord(), QStringLiteral("hand"));
        QCOMPARE(EntryLine(), entryBefore);
        QTest::keyClick(Similar(), Qt::Key_Return);
        QVERIFY(!Similar()->isVisible());
        QCOMPARE(Box()->text(), QStringLiteral("horse"));
        QCOMPARE(SelectedWord(), QStringLiteral("horse"));
        QCOMPARE(EntryLine(), QStringLiteral("    paard"));
        QVERIFY(Box()->hasFocus());
        QVERIFY(Status().isEmpty());
        // The word box holds a word of the list again: Down goes on to the list.
        QTest::keyClick(Box(), Qt::Key_Down);
        QVERIFY(ListA()->hasFocus());
    }

    void enterInTheBoxTakesTheHighlightedWord() {
        TypeAndWait(QStringLiteral("gardne"), {"garden"});
        QTest::keyClick(Box(), Qt::Key_Enter);
        QCOMPARE(SelectedWord(), QStringLiteral("garden"));
        QVERIFY(Box()->hasFocus());
    }

    // Escape closes the list, from the box or from the list; the keys of the box then do what
    // they did before, and the selection has not moved.
    void escapeCloses_data() {
        QTest::addColumn<bool>("fromTheList");
        QTest::addColumn<int>("key");
        QTest::newRow("from the box, then Down") << false << int(Qt::Key_Down);
        QTest::newRow("from the box, then Page Down") << false << int(Qt::Key_PageDown);
        QTest::newRow("from the list, then Enter") << true << int(Qt::Key_Return);
        QTest::newRow("from the list, then Down") << true << int(Qt::Key_Down);
    }

    void escapeCloses() {
        QFETCH(bool, fromTheList);
        QFETCH(int, key);
        TypeAndWait(QStringLiteral("huose"), {"house", "horse", "mouse"});
        if (fromTheList) {
            QTest::keyClick(Box(), Qt::Key_Down);
            QVERIFY(Similar()->hasFocus());
            QTest::keyClick(Similar(), Qt::Key_Escape);
        } else {
            QTest::keyClick(Box(), Qt::Key_Escape);
        }
        QVERIFY(!Similar()->isVisible());
        QVERIFY(Box()->hasFocus());
        QCOMPARE(Box()->text(), QStringLiteral("huose"));
        QTest::keyClick(Box(), static_cast<Qt::Key>(key));
        QVERIFY(ListA()->hasFocus());
        QCOMPARE(SelectedWord(), QStringLiteral("hand"));
        QVERIFY(!Similar()->isVisible());
    }

    void aClickTakesAWord() {
        TypeAndWait(QStringLiteral("huose"), {"house", "horse", "mouse"});
        const QModelIndex mouse = Similar()->model()->index(2, 0);
        QTest::mouseClick(Similar()->viewport(), Qt::LeftButton, {},
                          Similar()->visualRect(mouse).center());
        QCOMPARE(SelectedWord(), QStringLiteral("mouse"));
        QCOMPARE(Box()->text(), QStringLiteral("mouse"));
        QVERIFY(!Similar()->isVisible());
    }

    void leavingForTheListClosesThem() {
        TypeAndWait(QStringLiteral("huose"), {"house", "horse", "mouse"});
        ListA()->setFocus(Qt::MouseFocusReason);
        QVERIFY(!Similar()->isVisible());
        QCOMPARE(SelectedWord(), QStringLiteral("hand"));
    }

    void upFromTheFirstWordGoesBackToTheBox() {
        TypeAndWait(QStringLiteral("huose"), {"house", "horse", "mouse"});
        QTest::keyClick(Box(), Qt::Key_Down);
        QTest::keyClick(Similar(), Qt::Key_Up);
        QVERIFY(Box()->hasFocus());
        QVERIFY(Similar()->isVisible());
    }

    // A search that lists no word offers the words of the whole list near the pattern; the
    // one taken becomes the search.
    void patternThatListsNothing() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        // The box's word, which the window's activation after the dialog would clear.
        QTest::keyClicks(Box(), QStringLiteral("ho"));
        AnswerNextModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"))->setText("hosue*");
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSearch")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        QCOMPARE(ListA()->model()->rowCount(), 0);
        QCOMPARE(Status(), QStringLiteral("No word matches hosue*"));
        QTRY_COMPARE(RowTexts(Similar()), (QStringList{"house", "horse", "mouse"}));
        // The offscreen platform does not give the window back its activation by itself.
        frmListMenu->activateWindow();
        QTRY_VERIFY(Box()->hasFocus());
        QTest::keyClick(Box(), Qt::Key_Down);
        QTest::keyClick(Similar(), Qt::Key_Down);
        QTest::keyClick(Similar(), Qt::Key_Down);
        QTest::keyClick(Similar(), Qt::Key_Return);
        QCOMPARE(kalm::App().SearchText, std::string("mouse"));
        QCOMPARE(RowTexts(ListA()), QStringList{"mouse"});
        QCOMPARE(SelectedWord(), QStringLiteral("mouse"));
        QVERIFY(Child<QLabel>("lblSearch")->text().endsWith(QStringLiteral("mouse")));
        QVERIFY(!Similar()->isVisible());
    }
};

QTEST_MAIN(SimilarWordsTest)
#include "similar_words_test.moc"
