// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window, its splash, About box and search dialog, driven by object name on
// fixture folders in a temporary directory.

#include "app/main_window.h"

#include <signal.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/about.h"
#include "app/entry.h"
#include "app/splash.h"
#include "app/window_test_support.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/flag_pictures.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "program/identity.h"
#include "search/search_dialog.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::DeleteWindows;
using kalm::test::FixtureDir;
using kalm::test::ReadBytes;
using kalm::test::ResetProgramState;
using kalm::test::StartWindow;
using kalm::test::WriteBytes;

namespace {

// Both guards matter: the cast gives null for a dialog that is not a message box, and button()
// gives null for a standard button the box does not have. In either case nothing is clicked and
// the dialog stays unanswered.
void ClickButton(QWidget* modal, QMessageBox::StandardButton which) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(which)) box->button(which)->click();
}

// Reads the model and not what the view shows, so rows scrolled out of sight are counted and
// compared too.
QStringList Rows(QListView* list) {
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        rows << list->model()->index(r, 0).data().toString();
    }
    return rows;
}

// Returns -1 when no row is selected. The tests rely on that to prove that a rebuilt list starts
// without a selection.
int SelectedRow(QListView* list) {
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// QIcon has no comparison of its own, so an icon is drawn at one fixed size and the pixels are
// compared. Both sides of a comparison must go through here to get the same size.
QImage IconImage(const QIcon& icon) { return icon.pixmap(QSize(32, 20)).toImage(); }

// What the window paints from the moment it is made: how many times it brings its image up
// to date, and which widgets each time paints.
class PaintWatch : public QObject {
public:
    // A filter on the application object sees the events of each widget, including those made
    // later. QObject takes the filter off again when the watch is destroyed, so a watch on the
    // stack covers just the rest of its scope.
    PaintWatch() { qApp->installEventFilter(this); }
    int Rounds() const { return m_rounds; }
    const QSet<QWidget*>& Painted() const { return m_painted; }

protected:
    // An UpdateRequest to the main window opens a round, and the first Paint after it counts that
    // round. UpdateRequest, Paint, Paint gives 1; a further UpdateRequest and Paint gives 2; an
    // UpdateRequest that paints nothing adds nothing. Painted widgets are gathered over all
    // rounds, whichever window they belong to.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && watched == frmListMenu) m_fresh = true;
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (m_fresh) ++m_rounds;
            m_fresh = false;
            m_painted.insert(static_cast<QWidget*>(watched));
        }
        // False passes the event on. True would swallow it, and the watch would stop the painting
        // it is there to measure.
        return false;
    }

private:
    // True from an UpdateRequest until the first Paint after it, so that the many paints of one
    // round count once.
    bool m_fresh = false;
    int m_rounds = 0;
    QSet<QWidget*> m_painted;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. A test makes a folder of dictionary files, starts the window on
// it in this same process, works the widgets found by object name, and then checks the lists, the
// program's global state and the settings file. The folder, the program path in it and the
// settings path come from FixtureFolder.
class ListMenuTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

private:
    // Needs MakeFolder first. A test that wants settings read at start-up must write them between
    // the two calls, and frmListMenu can be used only after this one.
    void Start() { StartWindow(m_exe); }

    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QListView* ListB() { return Child<QListView>("lbLangB"); }
    QStringList LinesB() { return Rows(ListB()); }

    // visualRect gives viewport coordinates, so a row out of sight would have its centre outside
    // the viewport and the click would miss. Scrolling to the row first makes this work for any
    // row of the list.
    void ClickRow(int row) {
        QListView* list = ListA();
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // The point lies two pixels inside the viewport, clear of its edge. An empty list has no item
    // there and gives -1.
    int TopRow() { return ListA()->indexAt(QPoint(2, 2)).row(); }

private slots:
    // Runs before each test and each data row. The windows live in this process and share global
    // state, so without the reset one test would start with the languages or search text of the
    // one before.
    void init() { ResetProgramState(); }

    // Runs after a failed test as well. The windows go first, while their folder still exists;
    // only then is the temporary directory dropped.
    void cleanup() {
        DeleteWindows();
        m_dir.reset();
    }

    void startUpWithoutSettings() {
        MakeFolder();
        Start();
        QCOMPARE(kalm::App().LangA, 1);
        QCOMPARE(kalm::App().LangB, 2);
        QCOMPARE(kalm::App().Lang, 1);
        // By the time the start returns, the splash must be gone, its global flag cleared and the
        // wait cursor taken off. overrideCursor() gives null only when no override is left.
        QVERIFY(!kalm::gui::frmSplash);
        QVERIFY(!kalm::Splash().SplashActive);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(frmListMenu->windowTitle(), QStringLiteral("Kalmviewennl List English-Words"));
        QCOMPARE(Child<QLabel>("lblRecA")->text(),
                 QStringLiteral("Records:%1").arg(kalm::Store().EntryCount(1)));
        QCOMPARE(Child<QLabel>("lblLangB")->text(), QStringLiteral("Dutch"));
        QCOMPARE(Child<QAction>("CheckForUpdate")->text(), QStringLiteral("Check for update"));
        QVERIFY(ListA()->isVisible() && ListA()->isEnabled());
        QVERIFY(ListB()->isVisible() && ListB()->isEnabled());
        QCOMPARE(SelectedRow(ListA()), 0);
        QCOMPARE(LinesB().value(1), QStringLiteral("    appel"));
        QVERIFY2(!QFile::exists(Settings()), "nothing is written at start-up");

        frmListMenu->close();
        const QByteArray settings = ReadBytes(Settings());
        QVERIFY(settings.contains("[Kalmviewennl]"));
        QVERIFY(settings.contains("ListMenu="));
        // The bare "Lang" also covers LangA and LangB: a language choice that was not changed in
        // the session must not be written on closing, only the placement.
        QVERIFY(!settings.contains("Lang"));
    }

    void buildListRows_data() {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<int>("rowCount");
        // The number of rows in the unfiltered English list of the fixture folder. Adding or
        // removing an English headword there changes it, here and in searchDialog_data.
        const int all = 67;
        QTest::newRow("one row per headword run")
            << false << "" << QStringList{"apple", "bank", "bark", "bed"} << all;
        // The Dutch list has just the five rows named, so here the comparison covers the whole
        // list.
        QTest::newRow("left out after a swap")
            << true << "" << QStringList{"appel", "bank", "boek", "huis", "kat"} << 5;
        // The question mark takes exactly one letter and the star any run, so a match needs at
        // least three letters: b, one more, and a final k. "book" fits as b, o, o, k, while "bed"
        // fails on its last letter.
        QTest::newRow("search in lower case")
            << false << "b?*k" << QStringList{"bank", "bark", "book"} << 3;
        QTest::newRow("search in upper case")
            << false << "B?*K" << QStringList{"bank", "bark", "book"} << 3;
        QTest::newRow("search without wildcards is the whole word")
            << false << "HOUSE" << QStringList{"house"} << 1;
        QTest::newRow("star lists all") << false << "*" << QStringList{"apple", "bank"} << all;
        // An unclosed bracket must give an empty list, neither an error nor the full list.
        QTest::newRow("malformed pattern") << false << "[ab" << QStringList{} << 0;
        // A text of blanks alone counts as no search and lists all the rows, unlike blanks in
        // front of a pattern, which searchDialog_data covers.
        QTest::newRow("blank search text") << false << " " << QStringList{"apple", "bank"} << all;
    }

    void buildListRows() {
        QFETCH(bool, swap);
        QFETCH(QString, search);
        QFETCH(QStringList, firstRows);
        QFETCH(int, rowCount);
        MakeFolder();
        Start();
        if (swap) QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        // The search text is set in the global state and the list rebuilt by hand, which tests the
        // filter without the search dialog. The swap comes before it, so the pattern works on the
        // language then on the left.
        kalm::App().SearchText = search.toStdString();
        frmListMenu->BuildList();
        const QStringList rows = Rows(ListA());
        // Only as many rows as the case names are compared; the row count below covers the rest.
        // If the list is shorter than expected, mid() returns fewer rows and the comparison fails.
        QCOMPARE(rows.mid(0, static_cast<int>(firstRows.size())), firstRows);
        QCOMPARE(rows.size(), rowCount);
        // The start had selected row 0 and shown its entry. A rebuild must drop both, or the right
        // side would show an entry that belongs to no selected row.
        QCOMPARE(SelectedRow(ListA()), -1);
        QVERIFY(LinesB().isEmpty());
    }

    void dispWordBlocks_data() {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<bool>("dutchInterface");
        QTest::addColumn<QStringList>("lines");
        // The headword fills one row but has two entries, so the right list holds two blocks, each
        // closed by the stars. The verb block shows which headings are optional: Categories stands
        // even with nothing under it, while the synonym and antonym headings appear only when
        // there are words for them.
        QTest::newRow("two entries of bank") << false << false
                                             << QStringList{"noun:-",
                                                            "    bank",
                                                            "    oever",
                                                            "Categories:-",
                                                            "    money",
                                                            "    42",
                                                            "English-Synonyms:-",
                                                            "    bench",
                                                            "    shore",
                                                            "English-Antonyms:-",
                                                            "    debt",
                                                            "*****",
                                                            "verb:-",
                                                            "    vertrouwen",
                                                            "Categories:-",
                                                            "*****"};
        // Headings and category names follow the interface language, so money becomes geld. The
        // dictionary words themselves stay as they are, and so does the category shown as 42.
        QTest::newRow("interface in Dutch") << false << true
                                            << QStringList{"zelfstandig naamwoord:-",
                                                           "    bank",
                                                           "    oever",
                                                           QString::fromUtf8("Categorieën:-"),
                                                           "    geld",
                                                           "    42",
                                                           "Engels-Synoniemen:-",
                                                           "    bench",
                                                           "    shore",
                                                           "Engels-Antoniemen:-",
                                                           "    debt",
                                                           "*****",
                                                           "werkwoord:-",
                                                           "    vertrouwen",
                                                           QString::fromUtf8("Categorieën:-"),
                                                           "*****"};
        // The adjective entry has no translation, so its type heading is followed directly by
        // Categories. The entry still gets its block and its closing stars.
        QTest::newRow("entry without translation after a swap")
            << true << false << QStringList{"noun:-", "    bank",    "Categories:-", "    money",
                                            "*****",  "adjective:-", "Categories:-", "*****"};
    }

    void dispWordBlocks() {
        QFETCH(bool, swap);
        QFETCH(bool, dutchInterface);
        QFETCH(QStringList, lines);
        MakeFolder();
        Start();
        if (swap) QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        // Row 1 is bank in both directions: after apple in the English list and after appel in the
        // Dutch one.
        ClickRow(1);
        QCOMPARE(SelectedRow(ListA()), 1);
        // The language is changed after the row is clicked, so the expected lines also prove that
        // the button lays out the open entry again in the new language.
        if (dutchInterface) QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
        QCOMPARE(LinesB(), lines);
    }

    void unnamedWordTypeAndAccents() {
        MakeFolder();
        Start();
        ClickRow(2);
        // A word type without a name in the tables is shown by its number, with the same ending as
        // a named heading.
        QCOMPARE(LinesB().value(0), QStringLiteral("15:-"));
        QCOMPARE(LinesB().value(3), QStringLiteral("    animals"));
        const int cafe = static_cast<int>(Rows(ListA()).indexOf(QString::fromUtf8("café")));
        // Also rules out the -1 that indexOf gives when the accented word was not read correctly
        // from its file.
        QVERIFY(cafe > 0);
        ClickRow(cafe);
        QCOMPARE(LinesB().value(1), QString::fromUtf8("    café"));
    }

    // A key of 0 means no key press and an empty text means no typing, so each row uses one of the
    // two ways. Arrow down moves from row 0, selected at the start, to row 1. Letters typed
    // quickly one after another count together as a prefix, and "ho" finds horse ahead of house.
    void keyboardSelectionShowsEntry_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("arrow down") << int(Qt::Key_Down) << ""
                                    << "bank"
                                    << "    bank";
        QTest::newRow("end") << int(Qt::Key_End) << ""
                             << "year"
                             << "    jaar";
        QTest::newRow("typing") << 0 << "ho"
                                << "horse"
                                << "    paard";
    }

    void keyboardSelectionShowsEntry() {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, firstLine);
        MakeFolder();
        Start();
        QListView* list = ListA();
        list->setFocus();
        if (key != 0) QTest::keyClick(list, Qt::Key(key));
        if (!typed.isEmpty()) QTest::keyClicks(list, typed);
        QCOMPARE(Rows(list).value(SelectedRow(list)), shown);
        QCOMPARE(LinesB().value(1), firstLine);
    }

    void pageDownShowsEntry() {
        MakeFolder();
        Start();
        QListView* list = ListA();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_PageDown);
        const int row = SelectedRow(list);
        // How far a page reaches depends on the height of the window and its rows, so only a lower
        // bound is checked.
        QVERIFY(row > 5);
        const QStringList shown = LinesB();
        // The lines were saved before this direct call, which lays out the same row again and so
        // supplies the expected result. The check below that they are not empty keeps two empty
        // lists from passing as equal.
        frmListMenu->DispWord(row);
        QCOMPARE(shown, LinesB());
        QVERIFY(!shown.isEmpty());
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(SelectedRow(list), 0);
        QCOMPARE(LinesB().value(1), QStringLiteral("    appel"));
    }

    // topOffset is the number of rows left in view above the word found. It is five where there
    // are that many: bed is row 3, so the top row is 3 - 3 = 0, while for dog the list starts five
    // rows above it.
    void locStart_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("topOffset");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("prefix of a word") << "do"
                                          << "dog" << 5 << "    hond";
        // Blanks around the word and its case do not matter, though the text is looked up as it
        // stands after each key, leading blanks included.
        QTest::newRow("case and blanks ignored") << "  DOOR "
                                                 << "door" << 5 << "    deur";
        QTest::newRow("accent folded")
            << "cafe" << QString::fromUtf8("café") << 5 << QString::fromUtf8("    café");
        QTest::newRow("near the top") << "bed"
                                      << "bed" << 3 << "    bed";
        // No headword starts with these letters. Row 0 is selected at the start and is also what
        // the first "a" finds, and the second letter must not move the selection away from it.
        QTest::newRow("before every row") << "aa"
                                          << "apple" << 0 << "    appel";
    }

    void locStart() {
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        QFETCH(int, topOffset);
        QFETCH(QString, firstLine);
        MakeFolder();
        Start();
        // The keys go in one by one, so the list is searched again after each. Only the place it
        // ends at is checked here; letterPaintedAtOnce watches a single step.
        QTest::keyClicks(Child<QLineEdit>("edStart"), typed);
        const int row = SelectedRow(ListA());
        QCOMPARE(Rows(ListA()).value(row), selected);
        QCOMPARE(TopRow(), row - topOffset);
        QCOMPARE(LinesB().value(1), firstLine);
    }

    // The text in before is typed first and its effects are left out of the count. With replace
    // set it is selected, so the letter overwrites it: from year, the last row, "b" has to jump
    // nearly the whole list upwards.
    void letterPaintedAtOnce_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("letter");
        QTest::newRow("first letter, down the list") << "" << false << "w";
        QTest::newRow("first letter, near the top") << "" << false << "b";
        QTest::newRow("a few rows on") << "ca" << false << "t";
        QTest::newRow("the next word") << "bo" << false << "o";
        QTest::newRow("over the word, up the list") << "year" << true << "b";
    }

    // A letter reaches the screen in one paint of the window: the word list moves once to the
    // word, the entry is laid out with it, and nothing else is painted but the box.
    void letterPaintedAtOnce() {
        QFETCH(QString, before);
        QFETCH(bool, replace);
        QFETCH(QString, letter);
        MakeFolder();
        Start();
        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTest::keyClicks(box, before);
        if (replace) box->selectAll();
        // Lets the paints caused by the start and the earlier typing finish. Any still pending
        // when the watch is made would be counted as the letter's own.
        QTest::qWait(50);
        // Kept to prove that the letter really changed the entry; otherwise a window that did
        // nothing could pass the limits on painting and scrolling.
        const QString shownBefore = LinesB().value(1);
        int moves = 0;
        connect(ListA()->verticalScrollBar(), &QScrollBar::valueChanged, this, [&] { ++moves; });
        const PaintWatch watch;
        QTest::keyClicks(box, letter);
        // Painting is asked for by events that wait in the queue, so the event loop must run
        // before the rounds are read.
        QTest::qWait(50);
        QVERIFY(LinesB().value(1) != shownBefore);
        QCOMPARE(watch.Rounds(), 1);
        QVERIFY(watch.Painted().contains(ListB()->viewport()));
        // Zero is allowed as well: a word near the top may be reached without scrolling.
        QVERIFY(moves <= 1);
        for (QWidget* painted : watch.Painted()) {
            // The lists count with their children, such as viewports and scroll bars. The
            // ancestors of the box are let through because Qt paints the parents behind a widget
            // that is not opaque. Anything else, a label or button for example, is a needless
            // repaint.
            const bool changed = painted == box || painted == ListA() || painted == ListB() ||
                                 ListA()->isAncestorOf(painted) || ListB()->isAncestorOf(painted) ||
                                 painted->isAncestorOf(box);
            QVERIFY2(changed, qPrintable(painted->objectName() + QLatin1Char(' ') +
                                         painted->metaObject()->className()));
        }
    }

    void locStartBeyondLastRow() {
        MakeFolder();
        Start();
        ClickRow(10);
        // Called directly with a word past the last headword, LocStart returns 0 and takes the
        // list back to its top, but row 10 stays selected. The selected row need not be among the
        // rows in view afterwards.
        QCOMPARE(frmListMenu->LocStart("ZZZ"), 0);
        QCOMPARE(SelectedRow(ListA()), 10);
        QCOMPARE(TopRow(), 0);
        // No headword starts with the word: the selection and its entry stay.
        const QStringList shown = LinesB();
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("zzz"));
        QCOMPARE(SelectedRow(ListA()), 10);
        QCOMPARE(LinesB(), shown);
    }

    void swapTwiceRestoresSettings() {
        MakeFolder();
        Start();
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("ho"));
        QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        QCOMPARE(kalm::App().LangA, 2);
        QCOMPARE(kalm::App().LangB, 1);
        QCOMPARE(kalm::App().SeqLang, 2);
        // The file is written on another thread, so the test polls for it instead of reading it
        // once after the click.
        QTRY_VERIFY(ReadBytes(Settings()).contains("LangA=2"));
        QByteArray settings = ReadBytes(Settings());
        // The interface language is written along with the pair, though the swap does not change
        // it. This cannot match LangA=1 by mistake, because the equals sign must follow Lang
        // directly.
        QVERIFY(settings.contains("Lang=1"));
        QVERIFY(settings.contains("LangB=1"));
        QCOMPARE(Rows(ListA()).value(0), QStringLiteral("appel"));
        // A swap rebuilds the list without a selection, even though the start word typed before it
        // stays in its box.
        QCOMPARE(SelectedRow(ListA()), -1);
        QVERIFY(LinesB().isEmpty());
        QCOMPARE(Child<QLineEdit>("edStart")->text(), QStringLiteral("ho"));
        QCOMPARE(Child<QLabel>("lblLangA")->text(), QStringLiteral("Dutch"));
        QCOMPARE(frmListMenu->windowTitle(), QStringLiteral("Kalmviewennl List Dutch-Words"));

        QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        QTRY_VERIFY(ReadBytes(Settings()).contains("LangA=1"));
        settings = ReadBytes(Settings());
        QVERIFY(settings.contains("LangB=2"));
        QCOMPARE(Rows(ListA()).value(0), QStringLiteral("apple"));
    }

    // The language choice is written on a thread of its own; swaps in a row, and an end that
    // comes at once, still leave the last pair in the file, with every other setting.
    void swapsThenEndLeaveTheLastPair_data() {
        QTest::addColumn<int>("swaps");
        QTest::addColumn<bool>("waitForTheWrite");
        QTest::addColumn<QByteArray>("pair");
        QTest::newRow("oneSwapWritten") << 1 << true << QByteArray("LangA=2\r\nLangB=1\r\n");
        QTest::newRow("oneSwapThenEndAtOnce") << 1 << false << QByteArray("LangA=2\r\nLangB=1\r\n");
        QTest::newRow("threeSwapsThenEndAtOnce")
            << 3 << false << QByteArray("LangA=2\r\nLangB=1\r\n");
        QTest::newRow("twoSwapsThenEndAtOnce")
            << 2 << false << QByteArray("LangA=1\r\nLangB=2\r\n");
    }

    void swapsThenEndLeaveTheLastPair() {
        QFETCH(int, swaps);
        QFETCH(bool, waitForTheWrite);
        QFETCH(QByteArray, pair);
        MakeFolder();
        // The file already holds keys that the swap does not touch, in both sections, to show that
        // a write keeps them. It has to exist before the start, which reads it.
        QVERIFY(WriteBytes(Settings(),
                           "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"
                           "UpdateServer=example.org\r\n[Kalmviewennl]\r\nZoom=125\r\n"));
        Start();
        for (int i = 0; i < swaps; ++i) {
            QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        }
        if (waitForTheWrite) QTRY_VERIFY(ReadBytes(Settings()).contains(pair));
        // The file is read straight after this without polling, so close() must not return before
        // the last language write has reached the file.
        frmListMenu->close();
        QVERIFY(frmListMenu->Terminated());
        const QByteArray settings = ReadBytes(Settings());
        // The whole beginning is compared, which fixes the order too: the pair is replaced in
        // place, the other lines stay where they were, and ListMenu comes after the existing keys
        // of its section. Its numbers depend on the screen and are left open.
        QVERIFY2(settings.startsWith("[Kalmduoennl]\r\nLang=1\r\n" + pair +
                                     "UpdateServer=example.org\r\n[Kalmviewennl]\r\nZoom=125\r\n"
                                     "ListMenu="),
                 settings.constData());
    }

    void btnLangTwice() {
        MakeFolder();
        Start();
        auto* btnLang = Child<QPushButton>("btnLang");
        // The button shows the language it would switch to, not the one in use: with the texts in
        // English (1) it carries flag 2, and after the click flag 1.
        QCOMPARE(IconImage(btnLang->icon()), IconImage(QIcon(kalm::gui::FlagPicture(2))));
        QCOMPARE(btnLang->toolTip(), QStringLiteral("Show the texts in Dutch"));
        QCOMPARE(btnLang->accessibleName(), btnLang->toolTip());
        QTest::mouseClick(btnLang, Qt::LeftButton);
        QCOMPARE(kalm::App().Lang, 2);
        QCOMPARE(frmListMenu->windowTitle(), QStringLiteral("Kalmviewennl Lijst Engels-Woorden"));
        QCOMPARE(IconImage(btnLang->icon()), IconImage(QIcon(kalm::gui::FlagPicture(1))));
        QCOMPARE(Child<QLabel>("lblStart")->text(), QStringLiteral("Begin:"));
        // Row 0 is still selected from the start, so its entry has to be laid out again in Dutch
        // without another click.
        QCOMPARE(LinesB().value(0), QStringLiteral("zelfstandig naamwoord:-"));
        QTRY_VERIFY(ReadBytes(Settings()).contains("Lang=2"));
        QTest::mouseClick(btnLang, Qt::LeftButton);
        QCOMPARE(kalm::App().Lang, 1);
        QTRY_VERIFY(ReadBytes(Settings()).contains("Lang=1"));
        QCOMPARE(Child<QLabel>("lblStart")->text(), QStringLiteral("Start:"));
    }

    void searchDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rowCount");
        QTest::newRow("accept") << "hou*" << true << "hou*"
                                << "Search text: hou*" << 1;
        // The dialog starts from "b*", which gives 10 rows. After a cancel the typed "xyz" must
        // leave no trace in the search text, the label or the list.
        QTest::newRow("cancel") << "xyz" << false << "b*"
                                << "Search text: b*" << 10;
        QTest::newRow("empty accept") << "" << true << ""
                                      << "Search text: " << 67;
        // Blanks in front of a pattern are part of it. The label therefore shows two blanks, its
        // own and the typed one, and no headword matches.
        QTest::newRow("blanks kept") << " b*" << true << " b*"
                                     << "Search text:  b*" << 0;
    }

    void searchDialog() {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, searchText);
        QFETCH(QString, label);
        QFETCH(int, rowCount);
        MakeFolder();
        Start();
        kalm::App().SearchText = "b*";
        // The label takes its text from the global state only when the form is built again, so
        // setting SearchText alone would not show.
        frmListMenu->BuildForm();
        QCOMPARE(Child<QLabel>("lblSearch")->text(), QStringLiteral("Search text: b*"));
        QString shownText;
        // Must be set up before the click, because the dialog runs within that click and has to be
        // answered before the click returns.
        AnswerNextModal([&](QWidget* modal) {
            auto* field = modal->findChild<QLineEdit*>(QStringLiteral("edSearch"));
            shownText = field->text();
            field->setText(typed);
            // The button is looked up from the dialog, since the main window has buttons with the
            // same two names.
            modal
                ->findChild<QPushButton*>(accept ? QStringLiteral("btnSearch")
                                                 : QStringLiteral("BitBtn1"))
                ->click();
        });
        QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        QCOMPARE(shownText, QStringLiteral("b*"));
        QCOMPARE(QString::fromStdString(kalm::App().SearchText), searchText);
        QCOMPARE(Child<QLabel>("lblSearch")->text(), label);
        QCOMPARE(Rows(ListA()).size(), rowCount);
        QCOMPARE(SelectedRow(ListA()), -1);
        QVERIFY(LinesB().isEmpty());
    }

    void searchDialogWording() {
        MakeFolder();
        Start();
        QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
        QStringList texts;
        // The texts are gathered while the dialog is open and compared after it has closed. A
        // failed QCOMPARE inside the lambda would return from the lambda only and leave the dialog
        // open.
        AnswerNextModal([&](QWidget* modal) {
            texts << modal->windowTitle()
                  << modal->findChild<QLabel*>(QStringLiteral("lbText"))->text()
                  << modal->findChild<QPushButton*>(QStringLiteral("btnSearch"))->text()
                  << modal->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text()
                  << modal->findChild<QLabel*>(QStringLiteral("lbDesc"))->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        QCOMPARE(texts, (QStringList{"frmSearch", "Zoeken tekst", "Zoeken", "Annuleren",
                                     QString::fromUtf8("Jokers: * elke tekst\n? één letter")}));
        // Leaving with Escape counts as a cancel, so no search text is stored.
        QVERIFY(kalm::App().SearchText.empty());
    }

    void aboutBoxLifecycle() {
        MakeFolder();
        Start();
        // The box is made when first shown, not at the start.
        QVERIFY(!kalm::gui::frmAbout);
        Child<QAction>("AboutApp1")->trigger();
        // A QPointer turns null when its object is deleted, which lets the test see later that the
        // box is really gone and not just hidden.
        QPointer<kalm::gui::TfrmAbout> first = kalm::gui::frmAbout;
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("frmAbout"));
        QVERIFY(first->isVisible());
        QCOMPARE(first->pos(), QPoint(247, 127));
        QCOMPARE(first->windowTitle(), QStringLiteral("Kalmviewennl About"));
        // A second call while the box is open must reuse it rather than make another.
        Child<QAction>("AboutApp1")->trigger();
        QCOMPARE(kalm::gui::frmAbout, first);

        QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
        // The language button does not retitle a box that is already open; it keeps the title it
        // was made with.
        QCOMPARE(first->windowTitle(), QStringLiteral("Kalmviewennl About"));
        first->move(300, 200);
        first->resize(320, 340);
        first->close();
        // The flag is cleared at once by the closing, but the box itself is deleted later from the
        // event loop, so the next line has to wait for it.
        QVERIFY(!kalm::gui::About().AboutCreated);
        QTRY_VERIFY(!first);

        Child<QAction>("AboutApp1")->trigger();
        QVERIFY(kalm::gui::frmAbout);
        // The box made anew takes the place and size of the closed one instead of the first
        // position, and this time its title is in the language now in use.
        QCOMPARE(kalm::gui::frmAbout->pos(), QPoint(300, 200));
        QCOMPARE(kalm::gui::frmAbout->size(), QSize(320, 340));
        QCOMPARE(kalm::gui::frmAbout->windowTitle(), QStringLiteral("Kalmviewennl Over"));
        QVERIFY(frmListMenu->isVisible());
    }

    // Made after the language button was used, the box still has the start's language, as
    // one made at the start would.
    void aboutBoxMadeLateHasTheStartLanguage() {
        MakeFolder();
        Start();
        QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
        Child<QAction>("AboutApp1")->trigger();
        QVERIFY(kalm::gui::frmAbout);
        QCOMPARE(kalm::gui::frmAbout->windowTitle(), QStringLiteral("Kalmviewennl About"));
        QCOMPARE(kalm::gui::frmAbout->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                     ->accessibleName(),
                 QStringLiteral("Kalmviewennl About"));
    }

    // A language chosen from the menu retitles the box not yet made, as it does a hidden one.
    void aboutBoxMadeLateAfterTheMenu() {
        MakeFolder();
        Start();
        frmListMenu->findChild<QAction*>(QStringLiteral("LangAction2"))->trigger();
        Child<QAction>("AboutApp1")->trigger();
        QVERIFY(kalm::gui::frmAbout);
        QCOMPARE(kalm::gui::frmAbout->windowTitle(), QStringLiteral("Kalmviewennl Over"));
        // The menu changes only the window title. The accessible name of the text field keeps the
        // start's language, so the two differ here.
        QCOMPARE(kalm::gui::frmAbout->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                     ->accessibleName(),
                 QStringLiteral("Kalmviewennl About"));
    }

    void formActivateClearsStartWord() {
        MakeFolder();
        Start();
        // The window must already be active before the word is typed; otherwise its first
        // activation could come later and clear the box in the middle of the test.
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("ho"));
        QCOMPARE(Rows(ListA()).value(SelectedRow(ListA())), QStringLiteral("horse"));
        Child<QAction>("AboutApp1")->trigger();
        QTRY_VERIFY(kalm::gui::frmAbout->isActiveWindow());
        // Losing the focus to another window leaves the word alone. It is cleared, and row 0
        // selected again, only when the main window becomes active again.
        QCOMPARE(Child<QLineEdit>("edStart")->text(), QStringLiteral("ho"));
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        QCOMPARE(Child<QLineEdit>("edStart")->text(), QString());
        QCOMPARE(SelectedRow(ListA()), 0);
        QCOMPARE(LinesB().value(1), QStringLiteral("    appel"));
    }

    void exitAnsweredNoThenYes() {
        MakeFolder();
        Start();
        QString text;
        QString caption;
        bool noIcon = false;
        AnswerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box->text();
            caption = box->windowTitle();
            noIcon = box->icon() == QMessageBox::NoIcon;
            ClickButton(modal, QMessageBox::No);
        });
        Child<QAction>("Exit1")->trigger();
        QCOMPARE(text, QStringLiteral("Exit the program?"));
        QCOMPARE(caption, text);
        QVERIFY(noIcon);
        QVERIFY(frmListMenu->isVisible());
        QVERIFY(!frmListMenu->Terminated());
        // Answering No must leave no trace: the placement is written only when the program really
        // ends.
        QVERIFY(!QFile::exists(Settings()));

        AnswerNextModal([](QWidget* modal) { ClickButton(modal, QMessageBox::Yes); });
        Child<QAction>("Exit1")->trigger();
        QVERIFY(frmListMenu->Terminated());
        QVERIFY(!frmListMenu->isVisible());
        QVERIFY(ReadBytes(Settings()).contains("ListMenu="));
    }

    void closeBoxWritesPlacement() {
        MakeFolder();
        Start();
        frmListMenu->move(40, 30);
        frmListMenu->resize(610, 590);
        frmListMenu->close();
        QVERIFY(frmListMenu->Terminated());
        const QByteArray settings = ReadBytes(Settings());
        // The position is read back from the window because the window system may not put it
        // exactly at 40, 30. The size must be stored as it was set.
        QVERIFY2(settings.contains(QByteArrayLiteral("ListMenu=%1,%2,610,590")
                                       .replace("%1", QByteArray::number(frmListMenu->x()))
                                       .replace("%2", QByteArray::number(frmListMenu->y()))),
                 settings.constData());
    }

    void storedPlacementSizesTheWindow() {
        MakeFolder();
        QVERIFY(WriteBytes(Settings(), "[Kalmviewennl]\r\nListMenu=10,20,640,600\r\n"));
        Start();
        QCOMPARE(frmListMenu->size(), QSize(640, 600));
        // Only the stored size is used, not the stored position. One differing coordinate is
        // enough to show that the window was not put at 10, 20.
        QVERIFY(frmListMenu->x() != 10 || frmListMenu->y() != 20);
    }

    void failedPlacementWriteStillEnds() {
        MakeFolder();
        Start();
        // A directory with the name of the settings file makes the write fail for any user, even
        // one whom file permissions would not stop. It is made after the start, so only the
        // writing meets it.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kalmduoennl.INI")));
        QString text;
        AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            ClickButton(modal, QMessageBox::Ok);
        });
        frmListMenu->close();
        QVERIFY2(text.startsWith(QStringLiteral("Unable to write to ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Kalmduoennl.INI")));
        // The failure is reported, but it must not keep the window open: the program ends without
        // its placement being saved.
        QVERIFY(frmListMenu->Terminated());
        QVERIFY(!frmListMenu->isVisible());
    }

    void failedStartUpOpensWithWhatWasLoaded() {
        // The folder is made without the D01 file, so that the broken one can be copied in;
        // QFile::copy does not overwrite an existing file.
        MakeFolder(QStringLiteral("words"), {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D02"});
        QVERIFY(QFile::copy(FixtureDir + "bad/Kalmoria.D01", Path("Kalmoria.D01")));
        const QByteArray before = ReadBytes(Path("Kalmoria.D01"));
        QString text;
        QString caption;
        bool splashUp = false;
        AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            caption = modal->windowTitle();
            // Has to be read while the message is open, since the splash is gone by the time the
            // start returns.
            splashUp = kalm::gui::frmSplash && kalm::gui::frmSplash->isVisible();
            ClickButton(modal, QMessageBox::Ok);
        });
        Start();
        QVERIFY2(text.contains(QStringLiteral("'1x' is not a valid integer value")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kalmoria.D01")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("line 4")), qPrintable(text));
        QCOMPARE(caption, QStringLiteral("Start-up error"));
        QVERIFY(splashUp);
        QVERIFY(!kalm::gui::frmSplash);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(ListA()->isVisible() && ListA()->isEnabled());
        QVERIFY(ListB()->isVisible() && ListB()->isEnabled());
        // Nothing of the broken file is counted, yet the window opens and both lists can be used.
        QCOMPARE(Child<QLabel>("lblRecB")->text(), QStringLiteral("Records:0"));
        // A file that cannot be read must be left byte for byte as it was, with no temporary file
        // beside it.
        QCOMPARE(ReadBytes(Path("Kalmoria.D01")), before);
        QVERIFY(!QFile::exists(Path("Kalmoria.D01").append(".tmp")));
    }

    void thaiPairShowsThaiScript() {
        MakeFolder();
        QVERIFY(WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=1\r\nLangA=5\r\nLangB=1\r\n"));
        Start();
        // These are all the rows, in the order of their first written character. The last word
        // begins with a vowel sign that is written before its consonant; sorted by the consonant,
        // it would stand second.
        QCOMPARE(Rows(ListA()), (QStringList{QString::fromUtf8("บ้าน"), QString::fromUtf8("หมา"),
                                             QString::fromUtf8("แมว")}));
        QCOMPARE(LinesB().value(1), QStringLiteral("    house"));
        QCOMPARE(Child<QLabel>("lblLangA")->text(), QStringLiteral("Thai"));
        // The button offers the other language of the pair, not always Dutch: with the texts in
        // English and a Thai and English pair, that is 5.
        QCOMPARE(IconImage(Child<QPushButton>("btnLang")->icon()),
                 IconImage(QIcon(kalm::gui::FlagPicture(5))));
        QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
        QCOMPARE(Child<QLabel>("lblLangA")->text(), QString::fromUtf8("ไทย"));
        QCOMPARE(Child<QLabel>("lblStart")->text(), QString::fromUtf8("เริ่ม:"));
        // The text is set and not typed, because QTest::keyClicks sends Latin-1 characters and
        // cannot produce Thai letters. The search must therefore follow the text of the box and
        // not the keys pressed.
        Child<QLineEdit>("edStart")->setText(QString::fromUtf8("ห"));
        QCOMPARE(Rows(ListA()).value(SelectedRow(ListA())), QString::fromUtf8("หมา"));
        QCOMPARE(LinesB().value(1), QStringLiteral("    dog"));
    }

    void controlsCarryNames() {
        MakeFolder();
        Start();
        // The other tests find the controls by such names, so a renamed control fails here with
        // its name as the message.
        const char* names[] = {"lblStart",  "edStart",   "btnSeq",   "btnSearch", "lblLang",
                               "btnLang",   "lblSearch", "lblLangA", "lblLangB",  "lbLangA",
                               "btnSwitch", "lbLangB",   "BitBtn1",  "BitBtn8",   "lblRecA",
                               "lblRecB",   "StatusBar1"};
        for (const char* name : names) {
            QVERIFY2(frmListMenu->findChild<QWidget*>(QString::fromLatin1(name)), name);
        }
        for (const char* name : {"btnSearch", "btnLang", "btnSwitch", "edStart", "lbLangA"}) {
            QVERIFY2(!Child<QWidget>(name)->accessibleName().isEmpty(), name);
        }
        // These two buttons exist in the window but stay hidden, so a missing one and a visible
        // one both fail here.
        QVERIFY(!Child<QPushButton>("btnSeq")->isVisible());
        QVERIFY(!Child<QPushButton>("BitBtn3")->isVisible());
        QCOMPARE(Child<QPushButton>("btnSwitch")->toolTip(),
                 QStringLiteral("Show the Dutch words on the left"));
    }

    void splashTakesProgress() {
        kalm::gui::ShowSplash();
        QPointer<kalm::gui::TfrmSplash> splash = kalm::gui::frmSplash;
        QVERIFY(splash && splash->isVisible());
        QVERIFY(kalm::Splash().SplashActive);
        // The splash is turned into its ProgressSink base before the comparison, as QCOMPARE needs
        // both sides to have the same type.
        QCOMPARE(kalm::Splash().frmSplash, static_cast<kalm::ProgressSink*>(splash.data()));
        auto label = [&](const char* name) {
            return splash->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        auto* bar = splash->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QCOMPARE(label("Progress1"), QStringLiteral("Loading........."));
        QCOMPARE(label("Progress2"), QStringLiteral("...."));
        QCOMPARE(label("Label1"), QStringLiteral("Kalmview List Words"));
        QCOMPARE(bar->maximum(), 12000);
        // From here the splash is driven through the interface alone, without naming its class.
        // The bar's maximum is set before its position, since a QProgressBar ignores a value
        // outside its range.
        kalm::ProgressSink& sink = *kalm::Splash().frmSplash;
        sink.SetTitle("Kalmviewennl List Words");
        sink.SetPhase("Loading English Words.....");
        sink.SetCounter("17/250");
        sink.SetBarMaximum(250);
        sink.SetBarPosition(17);
        sink.ProcessPendingEvents();
        QCOMPARE(label("Label1"), QStringLiteral("Kalmviewennl List Words"));
        QCOMPARE(label("Progress1"), QStringLiteral("Loading English Words....."));
        QCOMPARE(label("Progress2"), QStringLiteral("17/250"));
        QCOMPARE(bar->maximum(), 250);
        QCOMPARE(bar->value(), 17);
        // Deleting the splash must clear both the flag and the pointer in the global state, or a
        // later progress report would go to a deleted object.
        delete splash;
        QVERIFY(!kalm::Splash().SplashActive);
        QVERIFY(!kalm::Splash().frmSplash);
    }

    void failedLanguageWriteIsShownAndTheSwapStands() {
        MakeFolder();
        Start();
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kalmduoennl.INI")));
        QString text;
        AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            ClickButton(modal, QMessageBox::Ok);
        });
        QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        // The write fails on its own thread and the message comes only later, so the test polls.
        // The text stays empty until the message has been shown and answered.
        QTRY_VERIFY2(text.startsWith(QStringLiteral("Unable to write to ")), qPrintable(text));
        // The failed write does not undo the swap: the languages and the lists stay swapped for
        // this session, though the choice could not be saved.
        QCOMPARE(kalm::App().LangA, 2);
        QCOMPARE(Rows(ListA()).value(0), QStringLiteral("appel"));
        QVERIFY(ListA()->isVisible() && ListA()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void programEndsInOrderOnRequest() {
        MakeFolder(QStringLiteral("kalmviewennl"),
                   {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"});
        // Clears the way for the real program, as the copy below would fail if a file were already
        // there.
        QFile::remove(m_exe);
        // A copy: the guard names a program by its file, so a link would share the guard of
        // every other test that starts the built program.
        QVERIFY(QFile::copy(QStringLiteral(KALM_PROGRAM), m_exe));
        const QByteArray data = ReadBytes(Path("Kalmoria.D01"));
        QProcess program;
        program.start(m_exe, {});
        QVERIFY(program.waitForStarted());
        // Wait until the program has taken over SIGTERM, then ask it to end.
        const QString status = QStringLiteral("/proc/%1/status").arg(program.processId());
        // Before the program has its own handler, SIGTERM would kill it outright and the checks on
        // its exit would fail. SigCgt is a hexadecimal mask in which signal n is bit n - 1.
        // SIGTERM is 15, so its bit has the value 4000 in hexadecimal: shifted right by 14 that
        // leaves 1, and the wait ends. Until then, or while the status cannot be read, the result
        // is 0 and the polling goes on.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QByteArray& line : ReadBytes(status).split('\n')) {
                    if (line.startsWith("SigCgt:")) {
                        return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) &
                               1;
                    }
                }
                return 0ULL;
            }() != 0,
            10000);
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        // NormalExit with code 0 shows that the program left through its own closing path and was
        // not killed by the signal.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray settings = ReadBytes(Settings());
        // Ending on request saves the placement just as closing the window does, and likewise
        // leaves an unchanged language pair out of the file.
        QVERIFY2(settings.contains("[Kalmviewennl]"), settings.constData());
        QVERIFY(settings.contains("ListMenu="));
        QVERIFY(!settings.contains("LangA"));
        QCOMPARE(ReadBytes(Path("Kalmoria.D01")), data);
    }
};

// Makes the application object and runs the test class. Since a class with Q_OBJECT is declared in
// this source file and not in a header, its generated code has to be included below.
QTEST_MAIN(ListMenuTest)
#include "main_window_test.moc"
