// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window where its inputs are odd: a broken language configuration file, a stored
// placement larger than the screen, a list rebuilt while scrolled, an interface language with
// taller script; and the splash and About box with long texts.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/window_test_support.h"
#include "languages/language_config.h"
#include "languages/slot_text.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::FixtureDir;
using kalm::test::ReadBytes;
using kalm::test::ReadNextBox;
using kalm::test::ShownBox;
using kalm::test::ShownText;
using kalm::test::WriteBytes;

// Puts the main window, the splash and the About box into awkward conditions and reads the result
// from their child widgets, found by object name. Tests of the main window first fill a temporary
// folder with fixtures, may write a settings file there, then start the window; the splash tests
// need no folder. Where a modal box or dialog is expected, its answer is arranged before the step
// that opens it, since that step does not return until the box is closed.
class WindowRobustnessTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    // Needs MakeFolder first, as m_dir is null until then.
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    QString Settings() const { return Path(QStringLiteral("Kalmduoennl.INI")); }

    // The fixture files of `names`, each from `folder` of the fixtures when it has one there.
    void MakeFolder(const QString& folder = QString(),
                    const QStringList& names = kalm::test::WindowFixtureFiles) {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const QString& name : names) {
            const QString special = FixtureDir + folder + QLatin1Char('/') + name;
            // The condition is the whole && expression. With folder "thaipair", a file found in
            // that folder is taken and the others come from the common fixtures; with no folder
            // all of them do.
            const QString from =
                !folder.isEmpty() && QFile::exists(special) ? special : FixtureDir + name;
            QVERIFY(QFile::copy(from, Path(name)));
            // The copy has the permissions of the fixture, which may be read-only, while the
            // program has to be able to write here.
            QFile::setPermissions(Path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        // An empty file in the program's place; Start passes its path to the window.
        QVERIFY(WriteBytes(Path(QStringLiteral("kalmviewennl")), QByteArray()));
    }

    void Start() { kalm::test::StartWindow(Path(QStringLiteral("kalmviewennl"))); }

    // Starts on the broken configuration, answering the start-up error box.
    void StartBroken() {
        MakeFolder(QStringLiteral("brokenconfig"));
        ShownBox startUp;
        // Arranged before Start, because the error box opens during start-up and would otherwise
        // wait for an answer.
        ReadNextBox(startUp, QMessageBox::Ok);
        Start();
        QVERIFY(startUp.Shown);
        // Only this part is checked; it shows that the box is about the broken number and not
        // about some other start-up error.
        QVERIFY2(startUp.Text.contains(QStringLiteral("'7x' is not a valid integer value")),
                 qPrintable(startUp.Text));
    }

private slots:
    // Runs before each data row as well as each test, since the program's state is shared by the
    // whole process.
    void init() { kalm::test::ResetProgramState(); }

    void cleanup() {
        // The windows go before the folder that holds their files.
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    void brokenConfigurationLeavesEnglishTexts() {
        StartBroken();
        // These captions must be there although reading the language configuration stopped with an
        // error.
        QCOMPARE(Child<QMenu>("File1")->title(), QStringLiteral("&File"));
        QCOMPARE(Child<QAction>("Exit1")->text(), QStringLiteral("Exit"));
        QCOMPARE(Child<QMenu>("Help")->title(), QStringLiteral("Help"));
        QCOMPARE(Child<QAction>("AboutApp1")->text(), QStringLiteral("About"));
        QCOMPARE(Child<QAction>("CheckForUpdate")->text(), QStringLiteral("Check for updates"));
        QCOMPARE(Child<QLabel>("lblStart")->text(), QStringLiteral("Word:"));
        QCOMPARE(Child<QPushButton>("btnSearch")->text(), QStringLiteral("Search"));
        QCOMPARE(Child<QLabel>("lblLang")->text(), QStringLiteral("Language:"));
        // Only the start is compared; what follows in the title is left open.
        QVERIFY2(frmListMenu->windowTitle().startsWith(QStringLiteral("Kalmviewennl List ")),
                 qPrintable(frmListMenu->windowTitle()));

        ShownBox exit;
        // The exit question is a second box, separate from the start-up error that StartBroken has
        // already answered.
        ReadNextBox(exit, QMessageBox::Yes);
        Child<QAction>("Exit1")->trigger();
        QVERIFY(exit.Shown);
        QCOMPARE(exit.Text, QStringLiteral("Exit the program?"));
        QCOMPARE(exit.Caption, QStringLiteral("Exit the program?"));
        QVERIFY(frmListMenu->Terminated());
        // Leaving the program after a failed start-up still saves where the window was.
        QVERIFY2(ReadBytes(Settings()).contains("ListMenu="), "the placement is written");
    }

    void failedWriteAfterBrokenConfigurationNamesTheFile() {
        StartBroken();
        // A folder with the settings file's name makes every attempt to open that file for writing
        // fail, even for a user whom file permissions do not stop. It is made after the start, so
        // the start-up runs as in the other tests.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kalmduoennl.INI")));
        ShownBox failure;
        // Reads the first box that opens after this point, so closing the window must bring up the
        // write error and no question before it.
        ReadNextBox(failure, QMessageBox::Ok);
        frmListMenu->close();
        QVERIFY(failure.Shown);
        QCOMPARE(failure.Text, QStringLiteral("Unable to write to ") + Settings());
        // The failed write does not keep the program from ending.
        QVERIFY(frmListMenu->Terminated());
    }

    // With its files in a folder of their own (an installed program), a start-up that stops
    // at the broken configuration still writes the settings into that folder.
    void brokenConfigurationInAChosenFolderKeepsItsSettingsThere() {
        // The data files go to m_dir, while the program file lies in programDir below, so a
        // settings file written to the wrong one of the two can be told apart.
        MakeFolder(QStringLiteral("brokenconfig"));
        QTemporaryDir programDir;
        QVERIFY(programDir.isValid());
        const QString exe = programDir.filePath(QStringLiteral("kalmviewennl"));
        QVERIFY(WriteBytes(exe, QByteArray()));
        ShownBox startUp;
        ReadNextBox(startUp, QMessageBox::Ok);
        kalm::gui::ShowSplash();
        // Built by hand because Start passes only the program's path; here the second argument
        // names the folder of the data files, with its closing slash.
        auto* window = new kalm::gui::TfrmListMenu(
            exe.toStdString(), QFile::encodeName(m_dir->path()).toStdString() + "/");
        kalm::gui::CreateHiddenWindows(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(startUp.Shown);
        ShownBox failure;
        // No box is expected now. If one opens all the same, it is answered and its text appears
        // in the failure message.
        ReadNextBox(failure, QMessageBox::Ok);
        window->close();
        QVERIFY2(!failure.Shown, qPrintable(failure.Text));
        QVERIFY(ReadBytes(Settings()).contains("ListMenu="));
        // Looks at the other side too: no settings file may turn up beside the program.
        QVERIFY(!QFile::exists(programDir.filePath(QStringLiteral("Kalmduoennl.INI"))));
    }

    // A stored size beyond the screen's is cut to the screen's available size, and what is
    // written back is the placement the window really had.
    void storedPlacementFitsTheScreen_data() {
        // Kept as text, because the values go into the settings file as they stand, however large
        // the number.
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::newRow("99999999") << QByteArray("99999999") << QByteArray("99999999");
        QTest::newRow("2147483647") << QByteArray("2147483647") << QByteArray("2147483647");
        QTest::newRow("32767") << QByteArray("32767") << QByteArray("32767");
        // Sizes relative to the screen, as the test cannot know how large the screen is: +12 on a
        // width of 1920 is stored as 1932.
        QTest::newRow("a little larger than the screen") << QByteArray("+12") << QByteArray("+9");
        // The height should fit as it is, so this row shows that cutting one side leaves the other
        // alone.
        QTest::newRow("only the width too large") << QByteArray("32767") << QByteArray("560");
    }

    void storedPlacementFitsTheScreen() {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // "+n": n pixels more than the screen has.
        auto value = [](const QByteArray& stored, int available) {
            // For "+12", mid(1) is "12", which is added to the available size; a value without the
            // plus sign is returned unchanged.
            return stored.startsWith('+') ? QByteArray::number(available + stored.mid(1).toInt())
                                          : stored;
        };
        MakeFolder();
        // The placement is left, top, width and height. As it starts at 10,20, even a window cut
        // to exactly the screen's size would stick out to the right and below if it were not moved
        // too.
        QVERIFY(WriteBytes(Settings(), "[Kalmviewennl]\r\nListMenu=10,20," +
                                           value(width, screen.width()) + "," +
                                           value(height, screen.height()) + "\r\n"));
        Start();
        // The frame includes the title bar and borders, so these have to be on the screen as well.
        const QRect frame = frmListMenu->frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        if (height == "560") QCOMPARE(frmListMenu->height(), 560);
        // Taken before the window is closed. x and y are those of the frame, while width and
        // height leave the frame out.
        const QByteArray expected = QByteArray::number(frmListMenu->x()) + ',' +
                                    QByteArray::number(frmListMenu->y()) + ',' +
                                    QByteArray::number(frmListMenu->width()) + ',' +
                                    QByteArray::number(frmListMenu->height());
        frmListMenu->close();
        const QByteArray settings = ReadBytes(Settings());
        // The line end is part of the search, so a longer number that merely begins with the
        // expected height does not match.
        QVERIFY2(settings.contains("ListMenu=" + expected + "\r\n"), settings.constData());
    }

    // However far down the list was scrolled and whatever row was current, a rebuilt list
    // starts at its top: the first Down selects row 0.
    void rebuiltListStartsAtTheTop_data() {
        // The text selects the branch in the test that rebuilds the list.
        QTest::addColumn<QString>("rebuild");
        QTest::newRow("BuildList") << "build";
        QTest::newRow("two swaps") << "swap";
        QTest::newRow("search dialog") << "search";
    }

    // The word list scrolls by pixels, yet as scrolling by items it shows whole rows at the
    // top, down to the page that ends with the last row, and a zoom keeps the top row.
    void wordListScrollsInWholeRows() {
        MakeFolder();
        Start();
        auto* list = Child<QListView>("lbLangA");
        const int rows = list->model()->rowCount();
        const int height = list->visualRect(list->model()->index(0, 0)).height();
        QVERIFY(height > 0);
        // Rounded down to the rows that fit completely: a viewport of 416 pixels with rows of 17
        // shows 24.
        const int shown = list->viewport()->height() / height;
        // Leaves enough rows to scroll, so that neither row 4 nor row 7 at the top is held back by
        // the end of the list.
        QVERIFY(rows > shown + 10);
        auto top = [list] { return list->indexAt(QPoint(2, 0)); };
        // True when the row at the top edge also begins there and is not cut off.
        auto whole = [list, &top] { return list->visualRect(top()).top() == 0; };
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        for (int i = 0; i < shown + 3; ++i) QTest::keyClick(list, Qt::Key_Down);
        // The key presses lead to row shown + 3, which is then the last one in view. With 24 rows
        // shown that is row 27, and rows 4 to 27 are visible.
        QCOMPARE(top().row(), 4);
        QVERIFY(whole());
        QTest::keyClick(list, Qt::Key_End);
        // The last page begins here: with 100 rows and 24 shown, row 76 is at the top and row 99
        // at the bottom.
        QCOMPARE(top().row(), rows - shown);
        QVERIFY(whole());
        list->scrollTo(list->model()->index(7, 0), QAbstractItemView::PositionAtTop);
        Child<QAction>("ZoomIn1")->trigger();
        // Makes sure the zoom really changed the row height; otherwise keeping row 7 at the top
        // would prove nothing.
        QVERIFY(list->visualRect(list->model()->index(0, 0)).height() > height);
        QCOMPARE(top().row(), 7);
        QVERIFY(whole());
        // A touchpad's few pixels move a whole row, either way.
        QScrollBar* bar = list->verticalScrollBar();
        // Three pixels up from the top of row 7 lands near the end of row 6, and the list goes on
        // to the start of that row.
        bar->setValue(bar->value() - 3);
        QCOMPARE(top().row(), 6);
        QVERIFY(whole());
        // Three pixels down from the top of row 6 is still nearer to row 6, yet row 7 is expected:
        // the direction of the move decides, not the nearest row.
        bar->setValue(bar->value() + 3);
        QCOMPARE(top().row(), 7);
        QVERIFY(whole());
    }

    void rebuiltListStartsAtTheTop() {
        QFETCH(QString, rebuild);
        MakeFolder();
        Start();
        auto* list = Child<QListView>("lbLangA");
        // Far enough down that a scroll position or current row left over from before the rebuild
        // would show.
        const QModelIndex deep = list->model()->index(50, 0);
        QVERIFY(deep.isValid());
        list->setFocus();
        list->setCurrentIndex(deep);
        list->scrollTo(deep, QAbstractItemView::PositionAtTop);
        // Confirms that the list really was scrolled, so that the zero checked after the rebuild
        // means something.
        QVERIFY(list->verticalScrollBar()->value() > 0);
        if (rebuild == QLatin1String("build")) {
            frmListMenu->BuildList();
        } else if (rebuild == QLatin1String("swap")) {
            // The second click undoes the first, so the list ends with the languages it started
            // with, though rebuilt.
            QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>("btnSwitch"), Qt::LeftButton);
        } else {
            // Arranged before the click on the button, because the dialog is modal and the click
            // returns only when it has closed.
            AnswerNextModal([](QWidget* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"))->setText("*");
                dialog->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
            });
            QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        }
        // The new list must again reach past row 50; a short one would start at its top simply for
        // lack of rows to scroll.
        QVERIFY(list->model()->rowCount() > 50);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 0);
        list->setFocus();
        // Down selects row 0 only if no row is current. Had row 50 stayed current, the key would
        // lead to row 51.
        QTest::keyClick(list, Qt::Key_Down);
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 0);
    }

    // Thai captions are taller than English ones: the lists keep their height and the
    // selected row stays in view when the interface switches to Thai and back.
    void languageSwitchKeepsListsAndSelection_data() {
        QTest::addColumn<QByteArray>("placement");
        // An empty placement leaves the section without a ListMenu line, so no stored size
        // applies.
        QTest::newRow("designed size") << QByteArray();
        QTest::newRow("stored larger size") << QByteArray("ListMenu=0,0,700,640\r\n");
    }

    void languageSwitchKeepsListsAndSelection() {
        QFETCH(QByteArray, placement);
        // Sixty English words with Thai translations.
        MakeFolder(QStringLiteral("thaipair"));
        // Starts with language 1 for the interface and the first list and 5 for the second, the
        // same two the switch button is expected to alternate between below.
        QVERIFY(WriteBytes(Settings(),
                           "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=5\r\n"
                           "[Kalmviewennl]\r\n" +
                               placement));
        Start();
        auto* listA = Child<QListView>("lbLangA");
        auto* listB = Child<QListView>("lbLangB");
        // The lowest row that is wholly in view.
        int row = -1;
        for (int r = 0; r < listA->model()->rowCount(); ++r) {
            // QRect::bottom is the last pixel inside the row, so a value below the viewport's
            // height means the whole row is visible. The list starts at its top, so the last row
            // that passes is the lowest one in full view.
            const QRect rect = listA->visualRect(listA->model()->index(r, 0));
            if (rect.bottom() < listA->viewport()->height()) row = r;
        }
        // Also catches an empty list, which would leave row at -1.
        QVERIFY(row > 5);
        QTest::mouseClick(listA->viewport(), Qt::LeftButton, {},
                          listA->visualRect(listA->model()->index(row, 0)).center());
        // With nothing selected, value(0) is an invalid index whose row is -1, so the check fails
        // without reading past the end.
        QCOMPARE(listA->selectionModel()->selectedRows().value(0).row(), row);
        // Heights with English captions; neither list may become smaller than this after a switch.
        const int heightA = listA->height();
        const int heightB = listB->height();
        // The first click leads from 1 to 5 and the second back to 1, so the return to the smaller
        // captions is checked as well.
        for (int lang : {5, 1}) {
            QTest::mouseClick(Child<QPushButton>("btnLang"), Qt::LeftButton);
            QCOMPARE(kalm::App().Lang, lang);
            // Lets the layout settle, since Qt carries out resizing from the event loop after the
            // captions change.
            QTest::qWait(50);
            QVERIFY2(listA->height() >= heightA,
                     qPrintable(QStringLiteral("%1 < %2").arg(listA->height()).arg(heightA)));
            QVERIFY(listB->height() >= heightB);
            const QRect selected = listA->visualRect(listA->model()->index(row, 0));
            // The whole rectangle must be inside, so a row that is only partly visible fails.
            QVERIFY2(listA->viewport()->rect().contains(selected),
                     qPrintable(QStringLiteral("row at %1..%2 in %3")
                                    .arg(selected.top())
                                    .arg(selected.bottom())
                                    .arg(listA->viewport()->height())));
        }
        // The loop ended on language 1, so the English caption is back.
        QCOMPARE(Child<QLabel>("lblLang")->text(), QStringLiteral("Language:"));
    }

    // The splash's phase and counter are readable in full for the longest phase line of
    // every sample language (loading or sorting, with every language name), apart.
    void splashShowsTheLongestPhaseInFull() {
        // The language texts are read straight from the sample data, because this test opens no
        // main window that would load them.
        kalm::LoadLanguageConfig(KALM_SAMPLE_DATA_DIR "/", kalm::Store().GroupCount);
        kalm::gui::ShowSplash();
        QPointer<kalm::gui::TfrmSplash> splash = kalm::gui::frmSplash;
        auto* phase = splash->findChild<QLabel*>(QStringLiteral("Progress1"));
        auto* counter = splash->findChild<QLabel*>(QStringLiteral("Progress2"));
        const kalm::LanguageTables& t = kalm::Languages();
        int languages = 0;
        for (int lang = 1; lang <= 8; ++lang) {
            // A language without a name in its own slot is not present and is passed over.
            if (!kalm::IsPresent(t.LanguageNames[lang][lang])) continue;
            ++languages;
            // Set before the phase text goes to the splash, so that the language in force is the
            // one the text was built for.
            kalm::App().Lang = lang;
            QString longest;
            std::string longestBytes;
            // For each of the eight names in this language, both the loading and the sorting line
            // are built, and the widest of the sixteen is kept.
            for (int slot = 1; slot <= 8; ++slot) {
                const std::string& name = t.LanguageNames[slot][lang];
                const std::string& words = t.Messages[11][lang];
                for (const std::string& line :
                     {t.Messages[124][lang] + " " + name + " " + words + ".....",
                      "Sorting " + name + " " + words + "...."}) {
                    const QString shown = kalm::gui::SlotText(lang, line);
                    // Measured in pixels with the label's own font, as the number of characters
                    // says little about width across different scripts.
                    if (phase->fontMetrics().horizontalAdvance(shown) >
                        phase->fontMetrics().horizontalAdvance(longest)) {
                        longest = shown;
                        // The bytes are kept beside the shown text: SetPhase takes the bytes,
                        // while the label is compared with the text.
                        longestBytes = line;
                    }
                }
            }
            kalm::Splash().frmSplash->SetPhase(longestBytes);
            kalm::Splash().frmSplash->SetCounter("16000/16000");
            // Gives the labels the chance to take their new layout before their geometry is read.
            QApplication::processEvents();
            const QString where = QStringLiteral("language %1: %2").arg(lang).arg(longest);
            // Equality also shows that nothing was cut out of the line.
            QCOMPARE(phase->text(), longest);
            // In full: on one line or wrapped, inside the label.
            const QRect room = phase->contentsRect();
            // The height of 10000 leaves room for any number of wrapped lines, so the rectangle
            // that comes back is what the text needs, to be held against what the label has.
            const QRect needed = phase->fontMetrics().boundingRect(
                QRect(room.topLeft(), QSize(room.width(), 10000)),
                Qt::AlignHCenter | Qt::AlignTop | (phase->wordWrap() ? Qt::TextWordWrap : 0),
                longest);
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(where + QStringLiteral(" needs %1x%2 of %3x%4")
                                            .arg(needed.width())
                                            .arg(needed.height())
                                            .arg(room.width())
                                            .arg(room.height())));
            QCOMPARE(counter->text(), QStringLiteral("16000/16000"));
            QVERIFY2(counter->contentsRect().width() >=
                         counter->fontMetrics().horizontalAdvance(counter->text()),
                     qPrintable(where));
            QVERIFY2(!phase->geometry().intersects(counter->geometry()), qPrintable(where));
            for (QWidget* label : {static_cast<QWidget*>(phase), static_cast<QWidget*>(counter)}) {
                // A widget's geometry is relative to its parent, so each label is mapped into the
                // splash's coordinates before the test that it lies inside.
                const QRect inSplash(label->mapTo(splash, QPoint(0, 0)), label->size());
                QVERIFY2(splash->rect().contains(inSplash), qPrintable(where));
            }
        }
        // An exact count, so that the loop cannot pass by skipping languages.
        QCOMPARE(languages, 7);
    }

    // A phase line too long for any room is cut in the middle, so its start and its end
    // stay readable.
    void splashElidesAnOverlongPhaseInTheMiddle() {
        kalm::gui::ShowSplash();
        QPointer<kalm::gui::TfrmSplash> splash = kalm::gui::frmSplash;
        auto* phase = splash->findChild<QLabel*>(QStringLiteral("Progress1"));
        // Three hundred wide letters in the middle, with a distinct beginning and end that can be
        // recognised after the cut.
        const std::string text = "Loading " + std::string(300, 'w') + " Words.....";
        kalm::Splash().frmSplash->SetPhase(text);
        QApplication::processEvents();
        const QString shown = phase->text();
        // The first letter of the long middle part is included, so the cut must come after the
        // complete first word. The check of the end works the same way.
        QVERIFY2(shown.startsWith(QStringLiteral("Loading w")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("w Words.....")), qPrintable(shown));
        // The ellipsis character, one sign and not three dots; the five dots at the end of the
        // text could not be mistaken for it.
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(phase->fontMetrics().horizontalAdvance(shown) <= phase->contentsRect().width());
        // The progress bar's accessible name keeps the uncut text, so what the label leaves out is
        // still available to a screen reader.
        QCOMPARE(splash->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->accessibleName(),
                 QString::fromStdString(text));
    }

    // The About text wraps to the box's width, whatever width the box is given, and Escape
    // closes the box.
    void aboutTextWrapsAndEscapeCloses_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("designed width") << 273;
        // Narrower than the row above, so text wrapped for a fixed width of 273 would stick out
        // here.
        QTest::newRow("narrow") << 180;
    }

    void aboutTextWrapsAndEscapeCloses() {
        QFETCH(int, width);
        MakeFolder();
        Start();
        Child<QAction>("AboutApp1")->trigger();
        QPointer<kalm::gui::TfrmAbout> about = kalm::gui::frmAbout;
        // The trigger has returned while the box is open, so the box does not hold up the caller
        // and needs no answer arranged beforehand.
        QVERIFY(about && about->isVisible());
        about->resize(width, 311);
        QTest::qWait(20);
        auto* memo = about->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(memo->toPlainText().contains(QStringLiteral("Version 1.0 -- ")));
        // A maximum of 0 means there is nothing to scroll sideways, so no line is wider than the
        // text area.
        QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
        // The key goes to the text field and not to the box, so Escape has to work from inside it.
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Escape);
        // The box may be deleted or just hidden, and perhaps only after further events. The
        // QPointer turns null if it is deleted, so it is tested before use.
        QTRY_VERIFY(!about || !about->isVisible());
        // The flag must be cleared together with the box, not only the window hidden.
        QVERIFY(!kalm::gui::About().AboutCreated);
    }
};

QTEST_MAIN(WindowRobustnessTest)
#include "window_robustness_test.moc"
