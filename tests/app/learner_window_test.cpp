// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's controls of the real main window, driven by object name on fixture folders:
// the Languages menu, live retranslation, keyboard paths, zoom, history, following a
// translation, grammar lines and the screen reader's entry text.

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/window_test_support.h"
#include "search/search_dialog.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::FixtureDir;
using kalm::test::ReadBytes;
using kalm::test::RowTexts;
using kalm::test::SelectedRowOf;
using kalm::test::WriteBytes;

// Drives the learner's controls of the main window through its menus, keys and mouse, and checks
// what the user would see, hear or find on disk. A test lays out a fixture folder with MakeFolder,
// adds any files the program should meet, calls Start, then acts on widgets found by object name.
// The outcome is read back from the program state in kalm::App(), from the rows of the two lists
// and from the bytes of the settings and word files. That state is global, so init resets it
// before a test or data row, and cleanup deletes the windows and then the folder. The _data
// functions hold the cases for the tests of the same name.
class LearnerWindowTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

private:
    // Call MakeFolder first, and write any settings or word files before this too: the tests rely
    // on the window reading them while it starts.
    void Start() { kalm::test::StartWindow(m_exe); }

    // Simulates closing and reopening the program on the same folder. The windows go before the
    // global state is reset, and m_dir is left alone, so the new window reads the settings that
    // the first one wrote.
    void Restart() {
        kalm::test::DeleteWindows();
        kalm::test::ResetProgramState();
        Start();
    }

    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QListView* ListB() { return Child<QListView>("lbLangB"); }
    QStringList LinesB() { return RowTexts(ListB()); }
    // A row outside the list gives an empty string through value(), so a test with no selection
    // fails its comparison instead of reading out of bounds.
    QString SelectedWord() { return RowTexts(ListA()).value(SelectedRowOf(ListA())); }
    QAction* Action(const char* name) { return Child<QAction>(name); }
    QMenu* Menu(const char* name) { return Child<QMenu>(name); }

    // The row is scrolled into view first, because a click at the centre of a row outside the
    // viewport would miss it.
    void ClickRow(QListView* list, int row) {
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // Matches the whole text of a row and gives the first match, or -1 if there is none.
    // Translations, synonyms and categories in the right list start with four spaces, so callers
    // must pass "    huis" and not "huis".
    int RowOf(QListView* list, const QString& text) {
        return static_cast<int>(RowTexts(list).indexOf(text));
    }

    // Keys typed into the main window's control with the focus.
    void Key(QKeySequence keys) {
        // With no focused child the keys go to the window itself. The cast gives both branches of
        // the conditional the same pointer type.
        QWidget* focus = frmListMenu->focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget*>(frmListMenu), keys);
    }

    void DoubleClick(QListView* list, int row) {
        const QModelIndex index = list->model()->index(row, 0);
        // Scroll before measuring: visualRect is in viewport coordinates, so a point taken earlier
        // would be off once the list has moved.
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        // A double-click counts where the press before it was.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Language A's words for following: bank's lines lead to headwords of either list, to
    // one spelled otherwise with the same key, and to words that neither list holds.
    void WriteFollowWords() {
        // Five records follow the count line "#R:5", and ^ separates the values inside a field.
        // For bank the right list then shows bench and shore as synonyms, Debt as antonym, and
        // bank, oever and Boek as translations. Boek and Debt differ in case from the headwords
        // they must reach; oever and shore are in neither list.
        QVERIFY(WriteBytes(Path("Kalmoria.D01"),
                           "#R:5\r\n"
                           "apple`1`````````#appel\r\n"
                           "bank`1`5^42``````bench^shore`Debt`#bank^oever^Boek\r\n"
                           "bench`1`````````#bank\r\n"
                           "debt`1`````````#schuld\r\n"
                           "zebra`1`````````#zebra\r\n"));
    }

    // Follows line `line` of the right list by Enter or by a double-click.
    void Follow(const QString& line, bool byKey) {
        const int row = RowOf(ListB(), line);
        // Row 0 is the word-type heading that opens the entry, and -1 means the line is missing,
        // so a line that can be followed has to be above 0.
        QVERIFY(row > 0);
        if (byKey) {
            ListB()->setFocus();
            // Enter acts on the list's current row, so that row is set before the key is sent.
            ListB()->setCurrentIndex(ListB()->model()->index(row, 0));
            QTest::keyClick(ListB(), Qt::Key_Return);
        } else {
            DoubleClick(ListB(), row);
        }
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no case
    // starts with the languages or history of the one before.
    void init() { kalm::test::ResetProgramState(); }

    // Runs after a failed test as well. The windows are deleted while their folder still exists;
    // resetting m_dir then removes the temporary folder from disk.
    void cleanup() {
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    // The cases start from interface language 1 and the pair 1 and 2. An empty firstRows means
    // that the left list must be empty, and an empty settings text means that no settings file may
    // have been written.
    void menuChoices_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<int>>("choice");     // Lang, LangA, LangB afterwards
        QTest::addColumn<QStringList>("captions");  // lblLangA, lblLangB, window title
        QTest::addColumn<QStringList>("firstRows");
        QTest::addColumn<QString>("settings");  // the language section afterwards
        // Choosing B's language for A would put the same language on both sides, so the pair turns
        // round instead: from A=1, B=2, the choice of 2 for A gives A=2, B=1. The next case
        // reaches the same result from B's menu.
        QTest::newRow("language of B for A swaps")
            << QStringList{"LangAAction2"} << QList<int>{1, 2, 1}
            << QStringList{"Dutch", "English", "Kalmviewennl List Dutch-Words"}
            << QStringList{"appel", "bank", "boek"} << "Lang=1\r\nLangA=2\r\nLangB=1";
        QTest::newRow("language of A for B swaps")
            << QStringList{"LangBAction1"} << QList<int>{1, 2, 1}
            << QStringList{"Dutch", "English", "Kalmviewennl List Dutch-Words"}
            << QStringList{"appel", "bank", "boek"} << "Lang=1\r\nLangA=2\r\nLangB=1";
        // The left list is empty here because no English record has anything to show for Thai in
        // the fixtures, though Thai itself loads.
        QTest::newRow("new language for B loads it")
            << QStringList{"LangBAction5"} << QList<int>{1, 1, 5}
            << QStringList{"English", "Thai", "Kalmviewennl List English-Words"} << QStringList{}
            << "Lang=1\r\nLangA=1\r\nLangB=5";
        QTest::newRow("new language for A loads it")
            << QStringList{"LangAAction5"} << QList<int>{1, 5, 2}
            << QStringList{"Thai", "Dutch", "Kalmviewennl List Thai-Words"} << QStringList{}
            << "Lang=1\r\nLangA=5\r\nLangB=2";
        // Two choices in a row. After the first, A=5 and B=2 leave the list empty, as in the case
        // above; after the second, B=1 must bring up two words. Records hidden for one partner
        // language therefore have to be available again for the next.
        QTest::newRow("records left out for one B come back for another")
            << QStringList{"LangAAction5", "LangBAction1"} << QList<int>{1, 5, 1}
            << QStringList{"Thai", "English", "Kalmviewennl List Thai-Words"}
            << QStringList{QString::fromUtf8("บ้าน"), QString::fromUtf8("หมา")}
            << "Lang=1\r\nLangA=5\r\nLangB=1";
        // The language names in the labels and the title change with the interface, while the pair
        // 1 and 2 and its words stay as they were.
        QTest::newRow("interface language")
            << QStringList{"LangAction2"} << QList<int>{2, 1, 2}
            << QStringList{"Engels", "Nederlands", "Kalmviewennl Lijst Engels-Woorden"}
            << QStringList{"apple", "bank"} << "Lang=2\r\nLangA=1\r\nLangB=2";
        // An interface language that is in neither list still names the pair in its own script.
        // The words "List" and "Words" in the title stay English in this case.
        QTest::newRow("interface language outside the pair")
            << QStringList{"LangAction5"} << QList<int>{5, 1, 2}
            << QStringList{QString::fromUtf8("อังกฤษ"), QString::fromUtf8("ดัตช์"),
                           QString::fromUtf8("Kalmviewennl List อังกฤษ-Words")}
            << QStringList{"apple", "bank"} << "Lang=5\r\nLangA=1\r\nLangB=2";
        // All three choices are already in force, so neither the lists nor the disk may change.
        QTest::newRow("own languages change nothing")
            << QStringList{"LangAAction1", "LangBAction2", "LangAction1"} << QList<int>{1, 1, 2}
            << QStringList{"English", "Dutch", "Kalmviewennl List English-Words"}
            << QStringList{"apple", "bank"} << "";
    }

    void menuChoices() {
        QFETCH(QStringList, actions);
        QFETCH(QList<int>, choice);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, firstRows);
        QFETCH(QString, settings);
        MakeFolder();
        Start();
        // The order of the names matters, since each choice works on the pair that the one before
        // it left.
        for (const QString& name : actions) Action(name.toLatin1().constData())->trigger();
        QCOMPARE((QList<int>{kalm::App().Lang, kalm::App().LangA, kalm::App().LangB}), choice);
        // The list's sort language has to follow language A through swaps and loads.
        QCOMPARE(kalm::App().SeqLang, choice[1]);
        QCOMPARE((QStringList{Child<QLabel>("lblLangA")->text(), Child<QLabel>("lblLangB")->text(),
                              frmListMenu->windowTitle()}),
                 captions);
        // Compares just as many rows as the case names, so the fixtures may hold more words. With
        // no expected rows this would pass for any list, which is why the next check compares
        // emptiness as well.
        QCOMPARE(RowTexts(ListA()).mid(0, static_cast<int>(firstRows.size())), firstRows);
        QCOMPARE(RowTexts(ListA()).isEmpty(), firstRows.isEmpty());
        // The expected count comes from the store for the language B of the case, so it holds for
        // whichever files the fixture folder has.
        QCOMPARE(Child<QLabel>("lblRecB")->text(),
                 QStringLiteral("Records:%1").arg(kalm::Store().EntryCount(choice[2])));
        // A load from the menu may show the splash window and a wait cursor; both must be gone by
        // the time trigger returns.
        QVERIFY(!kalm::gui::frmSplash);
        QVERIFY(!kalm::Splash().SplashActive);
        QVERIFY(!QApplication::overrideCursor());
        if (settings.isEmpty()) {
            QVERIFY(!QFile::exists(Settings()));
        } else {
            // The choice is written on the settings writer's thread.
            QTRY_COMPARE(ReadBytes(Settings()),
                         QByteArray("[Kalmduoennl]\r\n" + settings.toLatin1() + "\r\n"));
        }
        // One item in each of the three menus has to show the choice now in force.
        const QString checked[] = {QStringLiteral("LangAction%1").arg(choice[0]),
                                   QStringLiteral("LangAAction%1").arg(choice[1]),
                                   QStringLiteral("LangBAction%1").arg(choice[2])};
        for (const QString& name : checked)
            QVERIFY2(Action(name.toLatin1())->isChecked(), qPrintable(name));
        // Dutch in A's menu may be checked only while A is Dutch, which catches a check mark left
        // behind by an earlier choice.
        QVERIFY(!Action("LangAAction2")->isChecked() || choice[1] == 2);
    }

    // The fixture folder has language files for slots 1, 2 and 5. The other slots must have no
    // action at all, not a disabled one, so the search uses findChild, which gives null for a
    // missing object.
    void menuListsOnlySlotsWithLanguageFiles() {
        MakeFolder();
        Start();
        for (const char* prefix : {"LangAAction", "LangBAction", "LangAction"}) {
            for (int slot = 1; slot <= 8; ++slot) {
                const QString name = QString::fromLatin1(prefix) + QString::number(slot);
                const bool present = frmListMenu->findChild<QAction*>(name) != nullptr;
                QCOMPARE(present, slot == 1 || slot == 2 || slot == 5);
            }
        }
        QCOMPARE(Action("LangAAction5")->text(), QStringLiteral("&Thai"));
        QVERIFY(!Action("LangAAction5")->icon().isNull());
        const QList<QAction*> bar = frmListMenu->menuBar()->actions();
        QStringList order;
        for (QAction* action : bar) order << action->menu()->objectName();
        // File and Languages lead the bar, Go stands right after View, and Help comes last.
        // Testing that View's index is above 1 also rules out -1, the result for a menu that is
        // missing.
        QCOMPARE(order.mid(0, 2), (QStringList{"File1", "Languages1"}));
        QVERIFY(order.indexOf("View1") > 1);
        QCOMPARE(order.indexOf("Go1"), order.indexOf("View1") + 1);
        QCOMPARE(order.last(), QStringLiteral("Help"));
        // Titles carry & to mark the mnemonic letter. A screen reader would take it as part of the
        // name, so the accessible name must be filled in without it.
        for (const char* name : {"File1", "Study1", "Languages1", "LanguageA1", "LanguageB1",
                                 "InterfaceLanguage1", "View1", "Go1", "Help"}) {
            QVERIFY2(!Menu(name)->accessibleName().isEmpty(), name);
            // What a screen reader hears when the menu opens.
            QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(Menu(name));
            QVERIFY2(spoken && !spoken->text(QAccessible::Name).isEmpty(), name);
            QVERIFY2(!Menu(name)->accessibleName().contains(u'&'), name);
        }
    }

    // The program name decides which settings file and section are used and whether a loaded word
    // file may be put in order on disk. Started as words it uses wordsennl.INI and rewrites;
    // started as kalmviewennl it uses Kalmduoennl.INI and leaves the word file as it was.
    void menuLoadRewritesAsStartUp_data() {
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("settingsName");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("own identity rewrites") << "words"
                                               << "wordsennl.INI"
                                               << "wordsennl" << true;
        QTest::newRow("shared identity only reads") << "kalmviewennl"
                                                    << "Kalmduoennl.INI"
                                                    << "Kalmduoennl" << false;
    }

    // Loads the same disordered Thai file twice, once from the menu and once at start-up in a
    // second folder, and expects the same file bytes and the same log.
    void menuLoadRewritesAsStartUp() {
        QFETCH(QString, exeName);
        QFETCH(QString, settingsName);
        QFETCH(QString, section);
        QFETCH(bool, rewritten);
        // Thai out of order, with a repeated line and a comment.
        const QByteArray thai = ReadBytes(FixtureDir + "Kalmoria.D05");
        // Splitting at \n leaves the \r on each line, so adding "\n" again restores the line ends.
        // The records are put back as 3, 2, 2, 1, which makes four lines under the new count of 4.
        QList<QByteArray> lines = thai.split('\n');
        const QByteArray unordered = "#R:4\r\n# comment\r\n" + lines[3] + "\n" + lines[2] + "\n" +
                                     lines[2] + "\n" + lines[1] + "\n";

        MakeFolder(exeName);
        QVERIFY(WriteBytes(Path("Kalmoria.D05"), unordered));
        Start();
        bool splashShown = false;
        QTimer watch;
        // A timer of 0 ms fires whenever events are processed, so it can look for the splash
        // window while trigger is still busy loading. The |= keeps the sighting after the window
        // has gone.
        connect(&watch, &QTimer::timeout, [&] { splashShown |= !kalm::gui::frmSplash.isNull(); });
        watch.start(0);
        kalm::gui::frmListMenu->findChild<QAction*>(QStringLiteral("LangBAction5"))->trigger();
        watch.stop();
        QVERIFY2(splashShown, "the splash window takes the load's progress");
        // Both results are read now, because the folder changes before they are compared.
        const QByteArray byMenu = ReadBytes(Path("Kalmoria.D05"));
        const QByteArray menuLog = ReadBytes(Path("Kalmoria.SRT"));
        kalm::test::DeleteWindows();
        QVERIFY(!kalm::gui::frmSplash);
        // Takes over ownership of the first folder, so it stays on disk until the test ends while
        // MakeFolder sets up a second one.
        const std::unique_ptr<QTemporaryDir> first = std::move(m_dir);

        kalm::test::ResetProgramState();
        MakeFolder(exeName);
        QVERIFY(WriteBytes(Path("Kalmoria.D05"), unordered));
        // With LangB=5 stored, start-up loads the same file that the menu loaded in the first run.
        QVERIFY(WriteBytes(Path(settingsName),
                           "[" + section.toLatin1() + "]\r\nLang=1\r\nLangA=1\r\nLangB=5\r\n"));
        Start();
        const QByteArray atStartUp = ReadBytes(Path("Kalmoria.D05"));
        QCOMPARE(byMenu, atStartUp);
        // Equal results would also come from two loads that did nothing. This pins down which of
        // the two happened: changed bytes for words, the untouched input for kalmviewennl.
        QCOMPARE(byMenu != unordered, rewritten);
        // The sort log holds the same pair, stamped at another moment.
        auto unstamped = [](const QByteArray& log) {
            QList<QByteArray> lines = log.split('\n');
            // Cuts off the time stamp ahead of the first comma. A line without a comma gives -1,
            // for which mid returns the whole line, so such lines are compared in full.
            for (QByteArray& line : lines) line = line.mid(line.indexOf(','));
            return lines;
        };
        QCOMPARE(unstamped(menuLog), unstamped(ReadBytes(Path("Kalmoria.SRT"))));
        // Two missing logs would compare as equal too, so the log must have content.
        QVERIFY(!menuLog.isEmpty());
    }

    // The damaged file makes the load fail half way through a menu choice. The program must report
    // it, take down the splash window and the wait cursor, and stay usable with the new pair.
    void failedMenuLoadIsShownAndThePairStands() {
        MakeFolder(QStringLiteral("words"));
        // QFile::copy does not overwrite, so the good file has to be removed first.
        QVERIFY(QFile::remove(Path("Kalmoria.D05")));
        QVERIFY(QFile::copy(FixtureDir + "bad/Kalmoria.D01", Path("Kalmoria.D05")));
        Start();
        QString text;
        QString caption;
        bool splashUp = false;
        // The answer is arranged before the trigger because the message box blocks inside it.
        // Text, caption and splash state are read here, while the box is still open.
        AnswerNextModal([&](QWidget* modal) {
            text = qobject_cast<QMessageBox*>(modal)->text();
            caption = modal->windowTitle();
            splashUp = kalm::gui::frmSplash && kalm::gui::frmSplash->isVisible();
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
        });
        Action("LangBAction5")->trigger();
        QVERIFY2(text.contains(QStringLiteral("is not a valid integer value")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Kalmoria.D05")), qPrintable(text));
        QCOMPARE(caption, QStringLiteral("Start-up error"));
        QVERIFY(splashUp);
        QVERIFY(!kalm::gui::frmSplash);
        QVERIFY(!QApplication::overrideCursor());
        // The choice of 5 is kept although its file could not be loaded; the pair does not fall
        // back to 2.
        QCOMPARE(kalm::App().LangB, 5);
        QVERIFY(ListA()->isVisible() && ListA()->isEnabled());
        // The program name words allows rewriting, yet a file that failed to load must keep its
        // bytes.
        QCOMPARE(ReadBytes(Path("Kalmoria.D05")), ReadBytes(FixtureDir + "bad/Kalmoria.D01"));
    }

    void retranslatedMenus_data() {
        // The captions are in the same order as the list shown in the test, so an entry added to
        // one must be added at the same place in the other.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("yesButton");
        QTest::newRow("English") << 1
                                 << QStringList{"&File",
                                                "Exit",
                                                "Help",
                                                "&Languages",
                                                "&Words on the left",
                                                "&Dutch",
                                                "&View",
                                                "Zoom &in",
                                                "Show &grammar",
                                                "&Go",
                                                "&Back",
                                                "Search the word list",
                                                "Kalmviewennl About"}
                                 << "&Yes";
        QTest::newRow("Dutch") << 2 << QStringList{"&Bestand",
                                                   "Afsluiten",
                                                   "Hulp",
                                                   "Ta&len",
                                                   "&Woorden links",
                                                   "&Nederlands",
                                                   "B&eeld",
                                                   "&Inzoomen",
                                                   "&Grammatica tonen",
                                                   "&Ga",
                                                   "&Terug",
                                                   "De woordenlijst doorzoeken",
                                                   "Kalmviewennl Over"}
                               << "&Ja";
        // Thai captions have no Latin letter to underline, so the mnemonic is added in brackets,
        // as in "(&L)". File, Exit, Help, the About title and the Yes button stay English in this
        // language.
        QTest::newRow("Thai") << 5
                              << QStringList{"&File",
                                             "Exit",
                                             "Help",
                                             QString::fromUtf8("ภาษา (&L)"),
                                             QString::fromUtf8("คำทางซ้าย (&W)"),
                                             QString::fromUtf8("ดัตช์ (&B)"),
                                             QString::fromUtf8("มุมมอง (&V)"),
                                             QString::fromUtf8("ขยาย (&I)"),
                                             QString::fromUtf8("แสดงไวยากรณ์ (&G)"),
                                             QString::fromUtf8("ไป (&G)"),
                                             QString::fromUtf8("ย้อนกลับ (&B)"),
                                             QString::fromUtf8("ค้นหาในรายการคำ"),
                                             "Kalmviewennl About"}
                              << "&Yes";
    }

    void retranslatedMenus() {
        QFETCH(int, slot);
        QFETCH(QStringList, captions);
        QFETCH(QString, yesButton);
        MakeFolder();
        Start();
        // The About window is opened before the language changes, so its title shows whether
        // windows already open are translated too.
        Action("AboutApp1")->trigger();
        // Away from the language and back, so that every case changes the language.
        Action(slot == 2 ? "LangAction5" : "LangAction2")->trigger();
        Action(QStringLiteral("LangAction%1").arg(slot).toLatin1())->trigger();
        QString searchTitle;
        // The search dialog runs modally, so its title is taken while it is open, and Escape then
        // lets the click return.
        AnswerNextModal([&](QWidget* modal) {
            searchTitle = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        const QStringList shown = {Menu("File1")->title(),
                                   Action("Exit1")->text(),
                                   Menu("Help")->title(),
                                   Menu("Languages1")->title(),
                                   Menu("LanguageA1")->title(),
                                   Action("LangAAction2")->text(),
                                   Menu("View1")->title(),
                                   Action("ZoomIn1")->text(),
                                   Action("ShowGrammar1")->text(),
                                   Menu("Go1")->title(),
                                   Action("Back1")->text(),
                                   searchTitle,
                                   kalm::gui::frmAbout->windowTitle()};
        QCOMPARE(shown, captions);
        QString yes;
        // Answering No keeps the program running after the button's caption has been read; the
        // last check confirms that it did not end.
        AnswerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            yes = box->button(QMessageBox::Yes)->text();
            box->button(QMessageBox::No)->click();
        });
        Action("Exit1")->trigger();
        QCOMPARE(yes, yesButton);
        QVERIFY(!frmListMenu->Terminated());
    }

    // Changing the language with the button differs from the menu. From English it goes to Dutch
    // and translates the menu titles, but the About window keeps its English title and the search
    // dialog its designed title "frmSearch", where the menu would give "De woordenlijst
    // doorzoeken".
    void buttonKeepsTheDesignedSearchTitleAndAboutCaption() {
        MakeFolder();
        Start();
        Action("AboutApp1")->trigger();
        QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
        QCOMPARE(kalm::gui::frmAbout->windowTitle(), QStringLiteral("Kalmviewennl About"));
        QCOMPARE(Menu("Languages1")->title(), QStringLiteral("Ta&len"));
        QVERIFY(Action("LangAction2")->isChecked());
        QString searchTitle;
        AnswerNextModal([&](QWidget* modal) {
            searchTitle = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        QCOMPARE(searchTitle, QStringLiteral("frmSearch"));
    }

    void emptyListHintFollowsTheLanguage() {
        MakeFolder();
        // Slot 3 has no files in the fixture folder, so the stored pair 3 and 1 starts with an
        // empty left list and brings up the hint.
        QVERIFY(WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=1\r\nLangA=3\r\nLangB=1\r\n"));
        Start();
        QVERIFY(RowTexts(ListA()).isEmpty());
        auto* status = Child<QStatusBar>("StatusBar1");
        QCOMPARE(status->currentMessage(),
                 QStringLiteral("No words for this pair: choose a pair in the Languages menu."));
        Action("LangAction2")->trigger();
        QCOMPARE(status->currentMessage(),
                 QStringLiteral("Geen woorden voor dit paar: kies een paar in het menu Talen."));
        // B is changed first because of the swap rule tested in menuChoices. From A=3, B=1 this
        // gives 3 and 2, then 1 and 2. Choosing 1 for A while B is still 1 would swap the pair to
        // 1 and 3 instead.
        Action("LangBAction2")->trigger();
        Action("LangAAction1")->trigger();
        QCOMPARE((QList<int>{kalm::App().LangA, kalm::App().LangB}), (QList<int>{1, 2}));
        QCOMPARE(RowTexts(ListA()).value(0), QStringLiteral("apple"));
        // The hint must go as soon as the list has words.
        QCOMPARE(status->currentMessage(), QString());
    }

    // An empty list alone does not bring up the hint: with no words in another slot there is no
    // better pair to suggest, so the status line stays blank.
    void noHintWhenNoOtherSlotHoldsRecords() {
        MakeFolder(QStringLiteral("kalmviewennl"), {"Kalmoria.C01", "Kalmoria.C02"});
        Start();
        QVERIFY(RowTexts(ListA()).isEmpty());
        QCOMPARE(Child<QStatusBar>("StatusBar1")->currentMessage(), QString());
    }

    // The stored text is the settings file before the start, empty for a first start. A desktop
    // language without a language file, such as German here, leaves the interface at 1, and a
    // stored Lang=1 wins over a Dutch desktop.
    void desktopLanguageOnFirstStart_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("lang");
        QTest::newRow("Dutch desktop") << QByteArray("nl_NL.UTF-8") << QByteArray() << 2;
        QTest::newRow("Thai desktop") << QByteArray("th_TH.UTF-8") << QByteArray() << 5;
        QTest::newRow("German desktop without a German file")
            << QByteArray("de_DE.UTF-8") << QByteArray() << 1;
        QTest::newRow("stored choice wins")
            << QByteArray("nl_NL.UTF-8") << QByteArray("[Kalmduoennl]\r\nLang=1\r\n") << 1;
    }

    void desktopLanguageOnFirstStart() {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, stored);
        QFETCH(int, lang);
        MakeFolder();
        if (!stored.isEmpty()) QVERIFY(WriteBytes(Settings(), stored));
        // LC_ALL overrides the other locale variables, so setting it stands for the desktop's
        // language. It belongs to the whole process and is put back right after Start, before a
        // check can leave the test early.
        const QByteArray before = qgetenv("LC_ALL");
        qputenv("LC_ALL", locale);
        Start();
        qputenv("LC_ALL", before);
        QCOMPARE(kalm::App().Lang, lang);
        // The desktop's language affects the interface only; the word pair keeps its default.
        QCOMPARE(kalm::App().LangA, 1);
        QVERIFY(Action(QStringLiteral("LangAction%1").arg(lang).toLatin1())->isChecked());
        // A language taken from the desktop must not be stored, so the file keeps its bytes, or
        // stays absent on a first start.
        QCOMPARE(ReadBytes(Settings()), stored);
    }

    void keyboardPaths() {
        MakeFolder();
        Start();
        // hasFocus is true only in the active window, and activation arrives from the window
        // system some time later, hence the wait.
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        auto* box = Child<QLineEdit>("edStart");
        QListView* list = ListA();
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());

        Key(QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(box->hasFocus());
        // Two letters are enough to select the first word that starts with them: "do" reaches dog,
        // which comes ahead of door.
        QTest::keyClicks(box, QStringLiteral("do"));
        QCOMPARE(SelectedWord(), QStringLiteral("dog"));
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), RowOf(list, "dog"));
        // Row 0 of the right list is the word-type heading, so the first translation is at row 1.
        QCOMPARE(LinesB().value(1), QStringLiteral("    hond"));

        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(box->hasFocus());
        // Returning to the box selects its text, so the "hou" typed next replaces "do" instead of
        // being added to it.
        QCOMPARE(box->selectedText(), QStringLiteral("do"));
        QTest::keyClicks(box, QStringLiteral("hou"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(list->hasFocus());
        QCOMPARE(SelectedWord(), QStringLiteral("house"));

        // Enter in the left list moves to the first translation in the right one, skipping the
        // heading in row 0.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(ListB()->hasFocus());
        QCOMPARE(ListB()->currentIndex().data().toString(), QStringLiteral("    huis"));
        QTest::keyClick(ListB(), Qt::Key_Escape);
        QVERIFY(box->hasFocus());
        // The box still holds "hou"; Page Down leaves it for the list just as Down and Enter do.
        QTest::keyClick(box, Qt::Key_PageDown);
        QVERIFY(list->hasFocus());

        Key(QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QStringLiteral("hou"));
        list->setFocus();
        // The word label "Start:" takes the first letter no menu has ("S" is the Study menu's).
        Key(QKeySequence(Qt::ALT | Qt::Key_T));
        QVERIFY(box->hasFocus());

        Key(QKeySequence(Qt::Key_F1));
        // The manual opens as a window of its own and may take the activation, so the main window
        // is made active again before more keys are sent.
        QTRY_VERIFY(kalm::gui::Windows().Manual && kalm::gui::Windows().Manual->isVisible());
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());

        QString asked;
        // Arranged before Ctrl+Q is pressed, because the question blocks until it is answered.
        AnswerNextModal([&](QWidget* modal) {
            auto* exitBox = qobject_cast<QMessageBox*>(modal);
            asked = exitBox->text();
            exitBox->button(QMessageBox::No)->click();
        });
        Key(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(asked, QStringLiteral("Exit the program?"));
        QVERIFY(!frmListMenu->Terminated());
    }

    // Down, Page Down and Enter in the word box go on to the row the list shows, also when
    // the list has moved on from the box's word.
    void boxKeysGoOnToTheSelectedRow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void boxKeysGoOnToTheSelectedRow() {
        QFETCH(int, key);
        MakeFolder();
        Start();
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        auto* box = Child<QLineEdit>("edStart");
        QListView* list = ListA();
        Key(QKeySequence(Qt::CTRL | Qt::Key_L));
        QTest::keyClicks(box, QStringLiteral("dog"));
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(list->hasFocus());
        // Moves the list on to door while the box still says "dog". A key that searched for the
        // box's text again would jump back to dog, and the checks below would catch it.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(SelectedWord(), QStringLiteral("door"));
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, static_cast<Qt::Key>(key));
        QVERIFY(list->hasFocus());
        QCOMPARE(SelectedWord(), QStringLiteral("door"));
        QCOMPARE(list->currentIndex().row(), RowOf(list, "door"));
        QCOMPARE(LinesB().value(1), QStringLiteral("    deur"));
        // One more Down must go from door to egg, which proves that the list's current row, and
        // not just its selection, was kept.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(SelectedWord(), QStringLiteral("egg"));
    }

    void menusHaveMnemonics() {
        MakeFolder();
        Start();
        QStringList letters;
        for (QAction* action : frmListMenu->menuBar()->actions()) {
            const QString title = action->menu()->title();
            const QKeySequence key = QKeySequence::mnemonic(title);
            // A title without & has an empty mnemonic and is left out, as with the English title
            // "Help". The comparison is therefore about shared letters, not about each menu having
            // one.
            if (!key.isEmpty()) letters << key.toString();
        }
        // No two menus of the bar share a letter.
        QCOMPARE(letters.size(),
                 static_cast<qsizetype>(QSet<QString>(letters.begin(), letters.end()).size()));
        for (const char* name :
             {"Languages1", "LanguageA1", "LanguageB1", "InterfaceLanguage1", "View1", "Go1"}) {
            QMenu* menu = Menu(name);
            QVERIFY2(QKeySequence::mnemonic(menu->title()) != QKeySequence(), name);
            for (QAction* item : menu->actions()) {
                // Separators have no text and so no letter to ask for.
                if (item->isSeparator()) continue;
                QVERIFY2(QKeySequence::mnemonic(item->text()) != QKeySequence(),
                         qPrintable(item->text()));
            }
        }
        QCOMPARE(Action("Exit1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(Action("Manual1")->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(Action("AboutApp1")->shortcuts().isEmpty());
        // These actions may have further keys, so the checks ask only whether the named one is
        // among them.
        QVERIFY(Action("Back1")->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Left)));
        QVERIFY(Action("ZoomIn1")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    }

    // Under every bundled interface language the Study menu and the items of Study and of
    // File that Kalmview adds carry a Latin letter, none twice in a menu or in the bar.
    void studyAndFileItemsHaveLatinMnemonics_data() {
        QTest::addColumn<int>("lang");
        for (int lang : {1, 2, 3, 4, 5, 7, 8})
            QTest::newRow(qPrintable(QString::number(lang))) << lang;
    }

    void studyAndFileItemsHaveLatinMnemonics() {
        QFETCH(int, lang);
        MakeFolder();
        // Replaces the small fixture captions with the bundled ones. The result of remove is not
        // checked, because a bundled file need not have a counterpart in the folder; copy, which
        // does not overwrite, must succeed.
        for (const QString& file :
             QDir(QStringLiteral(KALM_SAMPLE_DATA_DIR)).entryList({"Kalmoria.C0*"})) {
            QFile::remove(Path(file));
            QVERIFY(QFile::copy(QStringLiteral(KALM_SAMPLE_DATA_DIR "/") + file, Path(file)));
        }
        QVERIFY(
            WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=" + QByteArray::number(lang) + "\r\n"));
        Start();
        // Makes sure that the stored language was really taken, since otherwise the rest would
        // check another language's captions.
        QCOMPARE(kalm::App().Lang, lang);
        // Gives the mnemonic as a capital letter from A to Z, or a null QChar if there is none or
        // it is not Latin. "การเรียน (&S)" gives S; a caption with & before a Thai letter gives
        // null.
        auto letter = [](const QString& caption) {
            const QKeySequence key = QKeySequence::mnemonic(caption);
            const int code = key.isEmpty() ? 0 : key[0].key();
            return code >= Qt::Key_A && code <= Qt::Key_Z ? QChar(code) : QChar();
        };
        QStringList bar;
        for (QAction* action : frmListMenu->menuBar()->actions()) {
            const QChar key = letter(action->menu()->title());
            // Menus of the bar without a Latin letter are passed over here; the Study menu has to
            // have one and is checked on its own below.
            if (!key.isNull()) bar << key;
        }
        QCOMPARE(bar.size(), static_cast<qsizetype>(QSet<QString>(bar.begin(), bar.end()).size()));
        QVERIFY2(!letter(Menu("Study1")->title()).isNull(), qPrintable(Menu("Study1")->title()));
        // A screen reader names the Study menu's popup in every interface language.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(Menu("Study1"));
        QVERIFY(spoken && !spoken->text(QAccessible::Name).isEmpty());
        QVERIFY(!spoken->text(QAccessible::Name).contains(u'&'));
        QStringList inStudy;
        for (QAction* item : Menu("Study1")->actions()) {
            if (item->isSeparator()) continue;
            // Unlike in the bar, each item of the Study menu needs a letter, so a missing one
            // fails here, before the letters are checked for duplicates.
            QVERIFY2(!letter(item->text()).isNull(), qPrintable(item->text()));
            inStudy << letter(item->text());
        }
        QCOMPARE(inStudy.size(),
                 static_cast<qsizetype>(QSet<QString>(inStudy.begin(), inStudy.end()).size()));
        const QChar exportKey = letter(Action("ExportList1")->text());
        const QChar printKey = letter(Action("Print1")->text());
        QVERIFY2(!exportKey.isNull(), qPrintable(Action("ExportList1")->text()));
        QVERIFY2(!printKey.isNull(), qPrintable(Action("Print1")->text()));
        QVERIFY(exportKey != printKey);
        // Exit may lack a letter, as in English. Its null QChar then differs from both keys, which
        // the checks above have shown not to be null.
        QVERIFY(letter(Action("Exit1")->text()) != exportKey &&
                letter(Action("Exit1")->text()) != printKey);
        // The keyboard check below runs for Thai alone, where the letter stands in brackets behind
        // a title in another script.
        if (lang != 5) return;
        QCOMPARE(Menu("Study1")->title(), QString::fromUtf8("การเรียน (&S)"));
        // Alt+S in the word box opens the menu instead of typing.
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(Menu("Study1")->isVisible());
        // The S must have gone to the menu and left no text in the box.
        QCOMPARE(box->text(), QString());
        Menu("Study1")->close();
    }

    void zoomKeptAcrossRestart() {
        MakeFolder();
        Start();
        const int normal = ListA()->font().pointSize();
        // A font sized in pixels would report -1, so this also makes sure that the size is in
        // points and the arithmetic below holds.
        QVERIFY(normal >= 9);
        QVERIFY(normal >= QApplication::font().pointSize());
        ListA()->setFocus();
        Key(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        Key(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        // Two steps lead from 100 to 110 and then to 125 percent. Adding 50 before dividing by 100
        // rounds to the nearest point: a normal size of 10 gives 1300 / 100 = 13, and 9 gives 1175
        // / 100 = 11.
        QCOMPARE(ListA()->font().pointSize(), (normal * 125 + 50) / 100);
        QCOMPARE(ListB()->font().pointSize(), ListA()->font().pointSize());
        // The zoom has its own section, [Kalmviewennl], apart from the languages in [Kalmduoennl].
        QVERIFY(ReadBytes(Settings()).contains("[Kalmviewennl]\r\nZoom=125\r\n"));

        Restart();
        QCOMPARE(ListA()->font().pointSize(), (normal * 125 + 50) / 100);
        QCOMPARE(ListB()->font().pointSize(), ListA()->font().pointSize());
        // One step down from the restored 125 is 110, so the restart must have brought back the
        // zoom step and not just the font size.
        Action("ZoomOut1")->trigger();
        QCOMPARE(ListA()->font().pointSize(), (normal * 110 + 50) / 100);
        ListA()->setFocus();
        // Ctrl+0 returns to the normal size and stores Zoom=100 instead of removing the entry.
        Key(QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(ListA()->font().pointSize(), normal);
        QVERIFY(ReadBytes(Settings()).contains("Zoom=100\r\n"));
    }

    void backAndForwardAcrossASwap() {
        MakeFolder();
        Start();
        QVERIFY(!Action("Back1")->isEnabled());
        // Together with apple, shown at the start, these clicks make the steps apple, bank and bed
        // before the pair is swapped.
        ClickRow(ListA(), 1);
        ClickRow(ListA(), 3);
        QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        ClickRow(ListA(), RowOf(ListA(), "boek"));
        QCOMPARE(kalm::App().LangA, 2);
        QVERIFY(Action("Back1")->isEnabled());
        QVERIFY(!Action("Forward1")->isEnabled());

        struct Expected {
            const char* move;
            int langA;
            const char* word;
            const char* firstTranslation;
        };
        // Each row holds the state after one move. The swap adds no step of its own: the first
        // Back goes from boek straight to bed in language 1. The fourth Back and the fourth
        // Forward are past the ends of the history and must leave everything as it was.
        const Expected moves[] = {
            {"back", 1, "bed", "    bed"},      {"back", 1, "bank", "    bank"},
            {"back", 1, "apple", "    appel"},  {"back", 1, "apple", "    appel"},
            {"forward", 1, "bank", "    bank"}, {"forward", 1, "bed", "    bed"},
            {"forward", 2, "boek", "    book"}, {"forward", 2, "boek", "    book"},
        };
        for (const Expected& m : moves) {
            // Back goes through the menu action and Forward through Alt+Right, so both ways in are
            // covered. The QByteArray makes this a comparison of text instead of pointers.
            if (QByteArray(m.move) == "back") {
                Action("Back1")->trigger();
            } else {
                ListA()->setFocus();
                Key(QKeySequence(Qt::ALT | Qt::Key_Right));
            }
            QCOMPARE(kalm::App().LangA, m.langA);
            QCOMPARE(SelectedWord(), QString::fromLatin1(m.word));
            QCOMPARE(LinesB().value(1), QString::fromLatin1(m.firstTranslation));
        }
        // Going through the history changes the pair, and that is stored like a choice from the
        // menu. The write happens on another thread, so the test waits for it.
        QTRY_VERIFY(ReadBytes(Settings()).contains("LangA=2"));
        QVERIFY(!Action("Forward1")->isEnabled());

        // The mouse's back button, then a new word drops the steps ahead.
        QTest::mouseClick(ListA()->viewport(), Qt::BackButton);
        QCOMPARE(kalm::App().LangA, 1);
        QCOMPARE(SelectedWord(), QStringLiteral("bed"));
        // From bed, with boek still ahead, a click on apple drops boek, so Forward is disabled;
        // Back then returns to bed.
        ClickRow(ListA(), 0);
        QVERIFY(!Action("Forward1")->isEnabled());
        Action("Back1")->trigger();
        QCOMPARE(SelectedWord(), QStringLiteral("bed"));
    }

    // Typing "hou" may select other words on the way to house. They count as one step, so a single
    // Back returns to bank, the word before the typing.
    void typingIsOneStep() {
        MakeFolder();
        Start();
        ClickRow(ListA(), 1);
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("hou"));
        QCOMPARE(SelectedWord(), QStringLiteral("house"));
        Action("Back1")->trigger();
        QCOMPARE(SelectedWord(), QStringLiteral("bank"));
    }

    void followATranslationAndReturn_data() {
        // The columns after byKey give the state once the line was followed: language A, the
        // selected word and the first line of its entry. Translations move to language 2, while
        // synonyms and antonyms stay in language 1. Boek and Debt must find boek and debt.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("langA");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("translation by double-click") << "    bank" << false << 2 << "bank"
                                                     << "    bank";
        QTest::newRow("translation by Enter") << "    bank" << true << 2 << "bank"
                                              << "    bank";
        QTest::newRow("translation with the key of a headword")
            << "    Boek" << false << 2 << "boek"
            << "    book";
        QTest::newRow("synonym stays in language A") << "    bench" << false << 1 << "bench"
                                                     << "    bank";
        QTest::newRow("antonym with the key of a headword") << "    Debt" << true << 1 << "debt"
                                                            << "    schuld";
    }

    void followATranslationAndReturn() {
        QFETCH(QString, line);
        QFETCH(bool, byKey);
        QFETCH(int, langA);
        QFETCH(QString, shown);
        QFETCH(QString, firstLine);
        MakeFolder();
        WriteFollowWords();
        Start();
        // Row 1 is bank, the second record that WriteFollowWords wrote.
        ClickRow(ListA(), 1);
        Follow(line, byKey);
        QCOMPARE(kalm::App().LangA, langA);
        QCOMPARE(SelectedWord(), shown);
        // The current row must agree with the selected one, or the arrow keys would go on from
        // another word.
        QCOMPARE(ListA()->currentIndex().row(), SelectedRowOf(ListA()));
        QCOMPARE(LinesB().value(1), firstLine);
        // The box takes the text as the line spells it, so following Boek leaves "Boek" there
        // while the list shows boek.
        QCOMPARE(Child<QLineEdit>("edStart")->text(), line.trimmed());

        Action("Back1")->trigger();
        QCOMPARE(kalm::App().LangA, 1);
        QCOMPARE(SelectedWord(), QStringLiteral("bank"));
        // Row 2 is checked here because row 1 reads "    bank" in both languages and could not
        // tell the English entry from the Dutch one.
        QCOMPARE(LinesB().value(2), QStringLiteral("    oever"));
        Action("Forward1")->trigger();
        QCOMPARE(kalm::App().LangA, langA);
        QCOMPARE(SelectedWord(), shown);
    }

    // A word that no row of its list holds is not followed to a neighbour: nothing changes
    // but the status line.
    void followAWordNoListHolds_data() {
        // The message names the list that was searched: language B's for a translation, language
        // A's for a synonym.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("status");
        QTest::newRow("translation") << "    oever" << false << "oever is not in the Dutch list";
        QTest::newRow("synonym") << "    shore" << true << "shore is not in the English list";
    }

    void followAWordNoListHolds() {
        QFETCH(QString, line);
        QFETCH(bool, byKey);
        QFETCH(QString, status);
        MakeFolder();
        WriteFollowWords();
        Start();
        ClickRow(ListA(), 1);
        // The lines, the settings and the word box are recorded before the attempt, so that the
        // checks below can show all three unchanged.
        const QStringList lines = LinesB();
        const QByteArray settings = ReadBytes(Settings());
        const QString box = Child<QLineEdit>("edStart")->text();
        Follow(line, byKey);
        QCOMPARE(Child<QStatusBar>("StatusBar1")->currentMessage(), status);
        QCOMPARE(kalm::App().LangA, 1);
        QCOMPARE(SelectedWord(), QStringLiteral("bank"));
        QCOMPARE(ListA()->currentIndex().row(), 1);
        QCOMPARE(LinesB(), lines);
        QCOMPARE(Child<QLineEdit>("edStart")->text(), box);
        QCOMPARE(ReadBytes(Settings()), settings);
        // A failed attempt must not enter the history. Back therefore goes to apple, the word
        // before bank, and not to bank again.
        Action("Back1")->trigger();
        QCOMPARE(SelectedWord(), QStringLiteral("apple"));
        // The next word shown ends the message.
        ClickRow(ListA(), 2);
        QCOMPARE(Child<QStatusBar>("StatusBar1")->currentMessage(), QString());
    }

    // The lists keep the focus while they are rebuilt, so the next click in them does not
    // leave the word box and search its stale word in the other language; a second follow
    // after Back across a swap and the arrow keys start from the word shown.
    void followAgainAfterBackAcrossASwap() {
        MakeFolder();
        Start();
        // The focus checks below hold only in an active window.
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        Key(QKeySequence(Qt::CTRL | Qt::Key_L));
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("house"));
        // The word box had the focus and still holds "house" when the pair changes, so the focus
        // moves from the box to the right list during this click.
        DoubleClick(ListB(), RowOf(ListB(), "    huis"));
        QCOMPARE(SelectedWord(), QStringLiteral("huis"));
        QVERIFY(ListB()->hasFocus());
        // Key sends Alt+Left to the focused right list, so the shortcut has to work from there as
        // well.
        Key(QKeySequence(Qt::ALT | Qt::Key_Left));
        QCOMPARE(kalm::App().LangA, 1);
        QCOMPARE(SelectedWord(), QStringLiteral("house"));
        QCOMPARE(ListA()->currentIndex().row(), RowOf(ListA(), "house"));
        DoubleClick(ListB(), RowOf(ListB(), "    huis"));
        QCOMPARE(kalm::App().LangA, 2);
        QCOMPARE(SelectedWord(), QStringLiteral("huis"));
        QCOMPARE(ListA()->currentIndex().row(), RowOf(ListA(), "huis"));
        ListA()->setFocus();
        // Down must reach kat, the row after huis, which shows that the current row was set along
        // with the selection after the swap.
        QTest::keyClick(ListA(), Qt::Key_Down);
        QCOMPARE(SelectedWord(), QStringLiteral("kat"));
        QTest::keyClick(ListA(), Qt::Key_Up);
        QCOMPARE(SelectedWord(), QStringLiteral("huis"));
    }

    void headingsAndCategoriesLeadNowhere() {
        MakeFolder();
        Start();
        ClickRow(ListA(), 1);
        const QStringList before = LinesB();
        // A category has the same four-space indent as a translation, so the row's text alone does
        // not tell them apart. Following must go by what the line is and ignore this one.
        DoubleClick(ListB(), RowOf(ListB(), QStringLiteral("    money")));
        // The word-type line that opens a block edits that entry instead; cancelled, nothing
        // changes.
        QString opened;
        // Arranged before the double-click because the entry dialog blocks. Its object name is
        // kept, and reject closes it as a cancel.
        kalm::test::AnswerNextModal([&opened](QWidget* modal) {
            opened = modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        });
        DoubleClick(ListB(), RowOf(ListB(), QStringLiteral("noun:-")));
        QCOMPARE(opened, QStringLiteral("frmEntry"));
        QCOMPARE(kalm::App().LangA, 1);
        QCOMPARE(LinesB(), before);
    }

    void grammarLines_data() {
        // The lines are those shown with grammar on; the test derives the shorter view from them.
        // Gender 3 appears as neuter, but 7 has no name and appears as the number. In the Dutch
        // case "Variant" stays English while the other labels are translated.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("noun with plural, gender and level")
            << QByteArray("house^houses`1``3````1```#huis") << 1
            << QStringList{"noun:-",     "  Variant: houses", "  Gender: neuter",
                           "  Level: 1", "    huis",          "Categories:-",
                           "*****"};
        QTest::newRow("verb forms") << QByteArray("walk`2```1`walked`walked````#lopen") << 1
                                    << QStringList{"verb:-",
                                                   "  Auxiliary verb: have",
                                                   "  Past tense: walked",
                                                   "  Past participle: walked",
                                                   "    lopen",
                                                   "Categories:-",
                                                   "*****"};
        QTest::newRow("labels in Dutch") << QByteArray("house^houses`1``3````1```#huis") << 2
                                         << QStringList{"zelfstandig naamwoord:-",
                                                        "  Variant: houses",
                                                        "  Geslacht: onzijdig",
                                                        "  Niveau: 1",
                                                        "    huis",
                                                        QString::fromUtf8("Categorieën:-"),
                                                        "*****"};
        QTest::newRow("gender without a name")
            << QByteArray("cat`1``7```````#kat") << 1
            << QStringList{"noun:-", "  Gender: 7", "    kat", "Categories:-", "*****"};
        QTest::newRow("nothing to show")
            << QByteArray("cat`1`````````#kat") << 1
            << QStringList{"noun:-", "    kat", "Categories:-", "*****"};
    }

    void grammarLines() {
        QFETCH(QByteArray, record);
        QFETCH(int, lang);
        QFETCH(QStringList, lines);
        MakeFolder();
        // With a single record, the window shows its entry right after the start without a click.
        QVERIFY(WriteBytes(Path("Kalmoria.D01"), "#R:1\r\n" + record + "\r\n"));
        QVERIFY(
            WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=" + QByteArray::number(lang) + "\r\n"));
        Start();
        QStringList plain = lines;
        // Drops the grammar lines, which contain a colon but do not end in ":-". "  Gender:
        // neuter" goes, while "noun:-" and "    huis" stay.
        plain.erase(
            std::remove_if(plain.begin(), plain.end(),
                           [](const QString& l) { return l.contains(u':') && !l.endsWith(":-"); }),
            plain.end());
        // Grammar is off until the user turns it on, so the first view is the plain one.
        QVERIFY(!Action("ShowGrammar1")->isChecked());
        QCOMPARE(LinesB(), plain);
        Action("ShowGrammar1")->trigger();
        QCOMPARE(LinesB(), lines);
        // The grammar lines, and they alone, stand back in a colour of their own.
        for (int row = 0; row < ListB()->model()->rowCount(); ++row) {
            const QModelIndex line = ListB()->model()->index(row, 0);
            // Grammar lines are indented by two spaces and translations by four. "    huis" also
            // starts with two, so the second condition is needed to leave it out.
            const bool grammar =
                lines.at(row).startsWith("  ") && !lines.at(row).startsWith("    ");
            // A row without a colour of its own returns an invalid QVariant for this role.
            QCOMPARE(line.data(Qt::ForegroundRole).isValid(), grammar);
        }
        QVERIFY(ReadBytes(Settings()).contains("[Kalmviewennl]\r\nShowGrammar=1\r\n"));
        // The new window must start with grammar on, taken from the stored setting.
        Restart();
        QVERIFY(Action("ShowGrammar1")->isChecked());
        QCOMPARE(LinesB(), lines);
        Action("ShowGrammar1")->trigger();
        QCOMPARE(LinesB(), plain);
        // Turning it off stores 0 and does not remove the entry.
        QVERIFY(ReadBytes(Settings()).contains("ShowGrammar=0\r\n"));
    }

    void screenReaderHearsTheEntry() {
        MakeFolder();
        Start();
        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        ClickRow(ListA(), 1);
        // For the selected row this role gives the whole entry as one sentence-like text, so a
        // screen reader speaks the right list's content without the user leaving the left one.
        const QString heard = ListA()->model()->index(1, 0).data(Qt::AccessibleTextRole).toString();
        QCOMPARE(heard, QStringLiteral("bank. noun: bank, oever. Categories: money, 42. "
                                       "English-Synonyms: bench, shore. English-Antonyms: debt. "
                                       "verb: vertrouwen. Categories:."));
        // The word alone where the list shows it, and on the rows not shown.
        QCOMPARE(ListA()->model()->index(1, 0).data().toString(), QStringLiteral("bank"));
        QCOMPARE(ListA()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("apple"));
        // What a screen reader asks the list for its row.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ListA());
        QVERIFY(list);
        bool read = false;
        // The children are searched for the expected text, so the test does not depend on how the
        // view numbers them.
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* child = list->child(i);
            read |= child && child->text(QAccessible::Name) == heard;
        }
        QVERIFY(read);

        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Typing selects horse while the focus is in the box, so the list has to supply the new
        // entry's text without taking the focus.
        QTest::keyClicks(box, QStringLiteral("hor"));
        QCOMPARE(SelectedWord(), QStringLiteral("horse"));
        // The focus a screen reader follows stays in the box while the rows change.
        QVERIFY(box->hasFocus());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frmListMenu);
        // Asks the accessibility tree and not the widget, since this is the focus that a screen
        // reader is told about.
        QAccessibleInterface* focused = window->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->object(), static_cast<QObject*>(box));
        // The full text has moved on with the selection from bank to horse.
        QCOMPARE(ListA()
                     ->model()
                     ->index(SelectedRowOf(ListA()), 0)
                     .data(Qt::AccessibleTextRole)
                     .toString(),
                 QStringLiteral("horse. noun: paard. Categories:."));
    }
};

// Supplies main with a QApplication and runs the private slots. The moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(LearnerWindowTest)
#include "learner_window_test.moc"
