// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starring, the study window, the exports and speech on the real main window, driven by object
// name on a fixture folder in a temporary directory; speech through a recording speaker.

#include "app/study_commands.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>

#include "app/window_test_support.h"
#include "languages/captions.h"
#include "program/plugin_library.h"
#include "study/export_formats.h"
#include "study/speech.h"
#include "study/study_window.h"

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

// Speaks the languages it is told to and records what it was asked to say.
class RecordingSpeaker : public kalm::gui::Speaker {
public:
    // The state is static because the program makes and owns the speaker through the factory, so a
    // test has to set it up before any instance exists. It also outlives each test, which is why
    // init() sets it again.
    static inline std::set<QString> Languages;
    static inline bool Engine = true;
    static inline QString Failure;  // why the engine cannot speak, once it has found out
    static inline QList<QPair<QString, QString>> Said;
    static inline QList<kalm::gui::SpeechStyle> Styles;  // one for each of Said
    // The speaker now in use, or null when there is none; tests wait for it and send its signal
    // through it.
    static inline RecordingSpeaker* Current = nullptr;

    RecordingSpeaker() { Current = this; }
    ~RecordingSpeaker() override {
        // A speaker destroyed after its successor was made must not clear the successor's entry.
        if (Current == this) Current = nullptr;
    }
    // The order matters: a missing engine hides a failure, and a failure hides the voices. With
    // Languages holding only "en" and neither of the other two set, "en" is Ready and "nl" is
    // NoVoice.
    kalm::gui::SpeechSupport Support(const QString& code) override {
        if (!Engine) return kalm::gui::SpeechSupport::NoEngine;
        if (!Failure.isEmpty()) return kalm::gui::SpeechSupport::Failed;
        return Languages.count(code) ? kalm::gui::SpeechSupport::Ready
                                     : kalm::gui::SpeechSupport::NoVoice;
    }
    QString LastError() const override { return Failure; }
    // Both lists grow together, so Styles[i] is the style in force when Said[i] was spoken, even
    // if the style changes later.
    void Say(const QString& text, const QString& code) override {
        Said.append({text, code});
        Styles.append(Style());
    }
    // The preferences test expects exactly these names, after an empty first entry.
    QStringList Voices() const override { return {QStringLiteral("Anna"), QStringLiteral("Bert")}; }
    // Nothing watches the static fields, so a test that changes one calls this to make the window
    // ask Support again.
    void Changed() { emit supportChanged(); }
};

// The form in which the study file stores the day a word was starred, such as 2025-01-03.
QString Today() { return QDate::currentDate().toString(Qt::ISODate); }

}  // namespace

// Each test calls Start to build a folder and open the window on it, then acts through widgets and
// actions found by object name and checks the widgets, the bytes of the files or the recording
// speaker. Modal boxes are answered by a callback set up before the step that opens them, since
// that step may not return until the box is closed.
class StudyWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }
    QString StudyFile() const { return Path(QStringLiteral("Kalmduoennl.STUDY")); }

    // The fixture folder with English on the left and Dutch on the right, and `study` as the
    // study file when given.
    void Start(const QByteArray& study = {}, const QByteArray& lang = "1") {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char* file : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.C05", "Kalmoria.D01",
                                 "Kalmoria.D02", "Kalmoria.D05"}) {
            QVERIFY(QFile::copy(FixtureDir + file, Path(QString::fromLatin1(file))));
        }
        QVERIFY(WriteBytes(Path("Kalmduoennl.INI"),
                           "[Kalmduoennl]\r\nLang=" + lang + "\r\nLangA=1\r\nLangB=2\r\n"));
        // Null and empty differ here: the default argument is null and leaves the study file out,
        // whereas an empty but non-null array would write an empty file.
        if (!study.isNull()) QVERIFY(WriteBytes(StudyFile(), study));
        const QString exe = Path(QStringLiteral("kalmviewennl"));
        QVERIFY(WriteBytes(exe, QByteArray()));
        StartWindow(exe);
        // The speaker is made some time after the window starts, and tests use Current without
        // checking it.
        QTRY_VERIFY(RecordingSpeaker::Current != nullptr);
    }

    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QListView* ListB() { return Child<QListView>("lbLangB"); }
    QAction* Action(const char* name) { return Child<QAction>(name); }
    kalm::gui::StudyCommands* Commands() {
        return Child<kalm::gui::StudyCommands>("StudyCommands");
    }

    // Gives -1 when the word is not in the shown list, which also happens when a search text hides
    // it.
    int RowOf(const QString& word) {
        QAbstractItemModel* model = ListA()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == word) return r;
        return -1;
    }

    void ClickRow(int row) {
        QListView* list = ListA();
        const QModelIndex index = list->model()->index(row, 0);
        // A row outside the viewport has a rectangle outside it too, and the click would miss it.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

    // The mark is read from the text that the model offers to assistive tools, so no painted
    // pixels have to be examined.
    bool Marked(int row) {
        return ListA()->model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString() ==
               QStringLiteral("starred");
    }

    // Rows come in the order of the table's own model, so the result follows the current sorting.
    QStringList Column(QTableView* table, int column) {
        QStringList texts;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            texts << table->model()->index(r, column).data().toString();
        return texts;
    }

private slots:
    void init() {
        // Set anew for each test, as some point the folders to a place without libraries.
        kalm::SetPluginFolders({QStringLiteral(KALM_PLUGIN_DIR)});
        RecordingSpeaker::Engine = true;
        RecordingSpeaker::Failure.clear();
        // Has to be in place before Start. It also replaces the factory that
        // speechStartsOnceTheWindowIsPainted installs, whose captured locals are gone once that
        // test returns.
        kalm::gui::SetSpeakerFactory([] { return std::make_unique<RecordingSpeaker>(); });
        // Only English has a voice, so Dutch text cannot be spoken until a test adds "nl".
        RecordingSpeaker::Languages = {QStringLiteral("en")};
        RecordingSpeaker::Engine = true;
        RecordingSpeaker::Said.clear();
        RecordingSpeaker::Styles.clear();
    }

    void cleanup() {
        // The windows are deleted while their folder still exists, and only then is the folder
        // removed.
        DeleteWindows();
        m_dir.reset();
    }

    void studyTextsComeFromTheInterfaceLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("star");
        QTest::newRow("English") << QByteArray("1") << "&Star the word";
        QTest::newRow("Dutch") << QByteArray("2") << "&Woord markeren";
        QTest::newRow("Thai file without the texts falls back to English")
            << QByteArray("5") << "&Star the word";
    }

    void studyTextsComeFromTheInterfaceLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, star);
        Start({}, lang);
        QCOMPARE(Action("Star1")->text(), star);
        QVERIFY(!Action("Speak1")->text().isEmpty());
    }

    void starAndUnstar_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+D in the list") << "list";
        QTest::newRow("Ctrl+D in the word box") << "box";
        QTest::newRow("menu item") << "menu";
    }

    void starAndUnstar() {
        QFETCH(QString, how);
        // The starred line belongs to the opposite pair, Dutch to English. It must come through
        // both toggles unchanged.
        Start(QByteArray("2\t1\tappel\t2025-01-01\n"));
        const int row = RowOf(QStringLiteral("bird"));
        // Greater than 0 rules out both a word that was not found, -1, and the first row.
        QVERIFY(row > 0);
        ClickRow(row);
        QVERIFY(!Action("Star1")->isChecked());
        QVERIFY(!Marked(row));
        auto toggle = [&] {
            if (how == "menu") {
                Action("Star1")->trigger();
            } else {
                // One branch is cast to QWidget*, because the two pointer types have no common
                // type for the conditional operator to pick.
                QWidget* target =
                    how == "box" ? static_cast<QWidget*>(Child<QLineEdit>("edStart")) : ListA();
                target->setFocus();
                QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier);
            }
        };
        toggle();
        QTRY_VERIFY(Action("Star1")->isChecked());
        QVERIFY(Marked(row));
        // The new line is added after the existing one, with the pair, the word and today's date
        // separated by tabs.
        QCOMPARE(ReadBytes(StudyFile()),
                 QByteArray("2\t1\tappel\t2025-01-01\n1\t2\tbird\t") + Today().toLatin1() + "\n");
        // The word box keeps its text: Ctrl+D stars there instead of deleting a letter.
        QCOMPARE(Child<QLineEdit>("edStart")->text(), QString());
        toggle();
        QTRY_VERIFY(!Action("Star1")->isChecked());
        QVERIFY(!Marked(row));
        // Unstarring takes out just the added line, so the file is byte for byte what it was at
        // the start.
        QCOMPARE(ReadBytes(StudyFile()), QByteArray("2\t1\tappel\t2025-01-01\n"));
    }

    // A change of marks names just the rows whose mark changed (the view repaints them);
    // a rebuilt list without starred words reports none.
    void markChangesNameTheirRows() {
        Start(QByteArray("2\t1\tappel\t2025-01-01\n"));
        const int row = RowOf(QStringLiteral("bird"));
        QVERIFY(row > 0);
        ClickRow(row);
        // Created after the click, so that signals caused by selecting the row are not counted.
        QSignalSpy changed(ListA()->model(), &QAbstractItemModel::dataChanged);
        Action("Star1")->trigger();
        QTRY_VERIFY(Marked(row));
        // One signal whose first and last index are both the clicked row: a wider range would
        // repaint rows that did not change.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), row);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), row);
        Action("Star1")->trigger();
        QTRY_VERIFY(!Marked(row));
        // Drops the signals of the two toggles, so the count below belongs to the rebuild alone.
        changed.clear();
        // The file now holds only the line of the opposite pair, so no row of this list is
        // starred.
        frmListMenu->BuildList();
        QCOMPARE(changed.size(), 0);
    }

    void marksFollowTheListAndThePair() {
        Start(QByteArray("1\t2\tbird\t2025-01-01\n2\t1\tappel\t2025-01-01\n"));
        // The left language comes first in a line: "1 2 bird" marks bird while English is on the
        // left, and "2 1 appel" counts only after the switch.
        QVERIFY(Marked(RowOf("bird")));
        QVERIFY(!Marked(RowOf("apple")));
        Child<QPushButton>("btnSwitch")->click();
        QTRY_COMPARE(ListA()->model()->index(0, 0).data().toString(), QStringLiteral("appel"));
        QVERIFY(Marked(RowOf("appel")));
        // vogel is the translation of the starred bird, but a star does not carry over to the
        // opposite pair.
        QVERIFY(!Marked(RowOf("vogel")));
    }

    void damagedLineIsKeptAndReportedOnce() {
        int boxes = 0;
        QString text;
        // Ignores boxes with another name, so only the report of damaged lines is counted and
        // closed.
        auto answer = [&](QWidget* modal) {
            if (modal->objectName() != QStringLiteral("StudyDamageBox")) return;
            ++boxes;
            text = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
        };
        // Set up before Start, because the report can appear while the window is still starting.
        AnswerNextModal(answer);
        Start(QByteArray("this is no study line\n1\t2\tbird\t2025-01-01\n"));
        QTRY_COMPARE(boxes, 1);
        QVERIFY2(text.contains("Kalmduoennl.STUDY, line 1: this is no study line"),
                 qPrintable(text));
        ClickRow(RowOf("apple"));
        // Starring rewrites the file, and the two switches below leave the pair and come back to
        // it. Neither may bring up the report again.
        Action("Star1")->trigger();
        Child<QPushButton>("btnSwitch")->click();
        Child<QPushButton>("btnSwitch")->click();
        // Waits for a second box during the pause below; a repeated report would raise the count
        // to 2.
        const QPointer<QTimer> second = AnswerNextModal(answer);
        QTest::qWait(300);
        QCOMPARE(boxes, 1);
        // Ends the waiting before `answer` and the locals it refers to go out of scope. Had a box
        // been answered, the pointer could be null, and deleting null does nothing.
        delete second.data();
        // The damaged line keeps its place and its text, and the new star goes to the end.
        QCOMPARE(ReadBytes(StudyFile()),
                 QByteArray("this is no study line\n1\t2\tbird\t2025-01-01\n"
                            "1\t2\tapple\t") +
                     Today().toLatin1() + "\n");
    }

    // A study or settings file that is a link to nothing (or, as root, to another user's
    // file) stays as it is: the status line says why, once per run, and no box comes up.
    void linkedFilesLeftAreSaidOnceInTheStatusLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<QString>("said");
        QTest::newRow("study file to nothing")
            << "Kalmduoennl.STUDY" << false
            << "Kalmduoennl.STUDY is a link to a missing file; it is left as it is";
        QTest::newRow("settings file to nothing")
            << "Kalmduoennl.INI" << false
            << "Kalmduoennl.INI is a link to a missing file; it is left as it is";
        QTest::newRow("study file to another user's")
            << "Kalmduoennl.STUDY" << true
            << "Kalmduoennl.STUDY is a link to a file of another user; it is left as it is";
        QTest::newRow("settings file to another user's")
            << "Kalmduoennl.INI" << true
            << "Kalmduoennl.INI is a link to a file of another user; it is left as it is";
    }

    void linkedFilesLeftAreSaidOnceInTheStatusLine() {
        QFETCH(QString, file);
        QFETCH(bool, otherUser);
        QFETCH(QString, said);
        if (otherUser && ::geteuid() != 0) QSKIP("needs root to hand a file to another user");
        // The window starts on ordinary files and the link is put in place afterwards, so the
        // program meets it at its next write.
        Start();
        const QString target = Path(QStringLiteral("elsewhere"));
        // The content only has to be known, so that a write through the link would show up as a
        // difference.
        const QByteArray before = "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n";
        if (otherUser) {
            QVERIFY(WriteBytes(target, before));
            // As root, this hands the file to an owner other than the one running the test.
            QCOMPARE(::chown(QFile::encodeName(target).constData(), 4201, 4201), 0);
        }
        // Start wrote no study file, so for that row remove() fails and the second half holds; the
        // settings file exists and is really removed.
        QVERIFY(QFile::remove(Path(file)) || !QFile::exists(Path(file)));
        // The link gets the program's file name and points to `target`. Unless the row is about
        // another user, nothing was created there, which makes it a link to a missing file.
        QVERIFY(QFile::link(target, Path(file)));
        int boxes = 0;
        const QPointer<QTimer> watch = AnswerNextModal([&](QWidget* modal) {
            ++boxes;
            modal->close();
        });
        auto* status = Child<QStatusBar>("StatusBar1");
        // Each file is written by a different action: a star goes to the study file, a switch of
        // languages to the settings file.
        const auto change = [&] {
            if (file.endsWith(QStringLiteral(".STUDY"))) {
                ClickRow(RowOf(QStringLiteral("bird")));
                Action("Star1")->trigger();
            } else {
                Child<QPushButton>("btnSwitch")->click();
            }
        };
        change();
        QTRY_COMPARE(status->currentMessage(), said);
        // Without clearing, the first message would still stand there and a second one could not
        // be told from it.
        status->clearMessage();
        change();
        QTest::qWait(100);
        QCOMPARE(status->currentMessage(), QString());
        QCOMPARE(boxes, 0);
        delete watch.data();
        // The program must neither put a regular file in place of the link nor, as checked below,
        // write or create the target.
        QCOMPARE(QFileInfo(Path(file)).isSymLink(), true);
        if (otherUser)
            QCOMPARE(ReadBytes(target), before);
        else
            QVERIFY(!QFileInfo::exists(target));
    }

    void studyWindowShowsGoesToRemovesAndClears() {
        // unicorn is not in the fixture dictionary, so it shows an empty translation, and the
        // appel line belongs to the opposite pair and is not listed at all.
        Start(
            QByteArray("1\t2\tbird\t2025-01-03\n1\t2\tbank\t2025-01-02\n2\t1\tappel\t2025-01-01\n"
                       "1\t2\tunicorn\t2025-01-04\n"));
        Action("ShowStudy1")->trigger();
        auto* study = frmListMenu->findChild<kalm::gui::TfrmStudy*>("frmStudy");
        QVERIFY(study);
        QTRY_VERIFY(study->isVisible());
        auto* table = study->findChild<QTableView*>("tvStudy");
        // The rows start out sorted by headword, although bird comes before bank in the file.
        QCOMPARE(Column(table, 0), (QStringList{"bank", "bird", "unicorn"}));
        QCOMPARE(Column(table, 1), (QStringList{"bank; oever; vertrouwen", "vogel", ""}));
        QCOMPARE(Column(table, 3), (QStringList{"2025-01-02", "2025-01-03", "2025-01-04"}));
        // Column 3 is the date, so the newest star comes first: unicorn, bird, bank. The row
        // numbers used below count in this order.
        table->horizontalHeader()->setSortIndicator(3, Qt::DescendingOrder);
        QCOMPARE(Column(table, 0), (QStringList{"unicorn", "bird", "bank"}));

        // Enter on a row shows the word in the main window.
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Return);
        // Row 1 in the new order is bird. Had the window gone by the order before the sort or by
        // the file, another word could come up.
        QTRY_COMPARE(ListA()->currentIndex().data().toString(), QStringLiteral("bird"));
        QCOMPARE(ListB()->model()->index(1, 0).data().toString(), QStringLiteral("    vogel"));

        table->selectRow(1);
        study->findChild<QPushButton*>("btnRemove")->click();
        QCOMPARE(Column(table, 0), (QStringList{"unicorn", "bank"}));
        QVERIFY(!ReadBytes(StudyFile()).contains("bird"));
        QVERIFY(!Marked(RowOf("bird")));

        // The first answer is No and must leave both rows; only the Yes below clears.
        AnswerNextModal([](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("ClearStudyBox"));
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
        });
        study->findChild<QPushButton*>("btnClear")->click();
        QCOMPARE(table->model()->rowCount(), 2);
        AnswerNextModal([](QWidget* modal) {
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
        });
        study->findChild<QPushButton*>("btnClear")->click();
        QCOMPARE(table->model()->rowCount(), 0);
        // Clearing empties the list of the shown pair, while the line of the opposite pair stays
        // in the file.
        QCOMPARE(ReadBytes(StudyFile()), QByteArray("2\t1\tappel\t2025-01-01\n"));
    }

    // The row with the focus when the window opens is the selected one, so Enter shows it.
    void enterRightAfterOpeningGoesToTheFirstRow() {
        Start(QByteArray("1\t2\tbird\t2025-01-03\n1\t2\tbank\t2025-01-02\n"));
        // Moves the main window to another word first, so bank can only be shown there because of
        // the Enter below.
        ClickRow(RowOf("apple"));
        Action("ShowStudy1")->trigger();
        auto* study = frmListMenu->findChild<kalm::gui::TfrmStudy*>("frmStudy");
        QVERIFY(QTest::qWaitForWindowExposed(study));
        QTRY_VERIFY(study->isActiveWindow());
        auto* table = study->findChild<QTableView*>("tvStudy");
        // The key is sent only once the table has taken the focus by itself, as that is what the
        // test is about.
        QTRY_VERIFY(table->hasFocus());
        // bank sorts before bird, so it is the first row although it is second in the file.
        QCOMPARE(study->SelectedHeadwords(), QStringList{"bank"});
        QVERIFY(study->findChild<QPushButton*>("btnGoTo")->isEnabled());
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(ListA()->currentIndex().data().toString(), QStringLiteral("bank"));
        QCOMPARE(ListB()->model()->index(1, 0).data().toString(), QStringLiteral("    bank"));
    }

    void goToDropsASearchTextThatHidesTheWord() {
        Start(QByteArray("1\t2\tbird\t2025-01-03\n"));
        kalm::App().SearchText = "ap*";
        frmListMenu->BuildList();
        // Confirms that ap* hides bird; otherwise going to the word would prove nothing about the
        // search text.
        QCOMPARE(RowOf("bird"), -1);
        Action("ShowStudy1")->trigger();
        auto* study = frmListMenu->findChild<kalm::gui::TfrmStudy*>("frmStudy");
        QVERIFY(QTest::qWaitForWindowExposed(study));
        auto* table = study->findChild<QTableView*>("tvStudy");
        const QPoint cell = table->visualRect(table->model()->index(0, 0)).center();
        // The click before the double-click, as a real double-click begins.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTRY_COMPARE(ListA()->currentIndex().data().toString(), QStringLiteral("bird"));
        // The search is dropped as a whole, because the word could not be shown while it was in
        // force.
        QVERIFY(kalm::App().SearchText.empty());
    }

    void exportsOfTheStudyListAndTheShownList() {
        Start(QByteArray("1\t2\tbird\t2025-01-03\n1\t2\tbank\t2025-01-02\n"));
        const QString anki = Path("study.txt");
        // Passing true writes the study list, two rows here, and not the whole shown list.
        Commands()->ExportTo(kalm::ExportFormat::Anki, anki, true);
        // Both rows have all six fields. bird has no gender, variant or tags, so its line ends in
        // three tabs, which keeps the tags in column 6.
        QCOMPARE(ReadBytes(anki),
                 QByteArray("#separator:tab\n#html:false\n"
                            "#columns:Headword\tTranslations\tWord type\tGender\tVariant\tTags\n"
                            "#tags column:6\n#tags:English-Dutch\n"
                            "bank\tbank; oever; vertrouwen\tnoun, verb\t\t\tmoney 42\n"
                            "bird\tvogel\tnoun\t\t\t\n"));

        // The shown list, search text included, through the menu item and its dialog.
        kalm::App().SearchText = "b*";
        frmListMenu->BuildList();
        const QString csv = Path("list.csv");
        AnswerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            // Picks the second filter, the one for comma-separated text.
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            // Typed into the name box, as a user does (selectFile leaves a focused box alone).
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(csv);
            // accept() is protected in QFileDialog but public in QDialog, so it is called through
            // the base class; being virtual, it still runs the file dialog's version.
            static_cast<QDialog*>(dialog)->accept();
        });
        Action("ExportList1")->trigger();
        const QList<QByteArray> lines = ReadBytes(csv).split('\n');
        // The lines end in CR LF and are split at LF, which leaves the CR on each of them.
        QCOMPARE(lines.value(0),
                 QByteArray("Headword,Translations,Word type,Gender,Variant,Categories\r"));
        // Splitting gives the header, the rows and an empty piece after the last line break, so 10
        // rows would give 12 pieces.
        QCOMPARE(lines.size() - 2, ListA()->model()->rowCount());
        for (int i = 1; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith('b'), lines[i].constData());

        // QSKIP ends the test function, so the part that needs an outside tool comes last, after
        // the other exports are checked.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = Path("study.pdf");
        Commands()->ExportTo(kalm::ExportFormat::Pdf, pdf, true);
        QProcess extract;
        // The last argument sends the extracted text to standard output.
        extract.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(extract.waitForFinished(30000));
        const QString text = QString::fromUtf8(extract.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("English – Dutch")), qPrintable(text));
        QVERIFY(text.contains(Today()));
        QVERIFY(text.contains(QStringLiteral("bank; oever; vertrouwen")));
        QVERIFY(text.contains(QStringLiteral("vogel")));
        // The layout option pads lines with spaces. With those removed, the page number stands
        // alone on its line as page 1 of 1.
        QVERIFY(QString(text).remove(' ').contains(QStringLiteral("\n1/1\n")));
    }

    // The save dialog offers one filter per row of the format table, in its order, named by
    // the row's message and suffix; a name typed without a suffix gets the chosen filter's and
    // is written in its format.
    void theSaveDialogOffersEveryFormatOfTheTable() {
        Start(QByteArray("1\t2\tbird\t2025-01-03\n"));
        const auto& table = kalm::ExportFormatsTable;
        for (size_t i = 0; i < table.size(); ++i) {
            const kalm::ExportFormatInfo& row = table[i];
            // The length is passed along, so the conversion does not depend on a terminating zero
            // after the suffix.
            const QString suffix =
                QString::fromLatin1(row.suffix.data(), static_cast<qsizetype>(row.suffix.size()));
            QStringList filters;
            // Left without a suffix on purpose, as export0, export1 and so on, so that the dialog
            // has to add it.
            const QString name = Path(QStringLiteral("export%1").arg(i));
            AnswerNextModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                filters = dialog->nameFilters();
                // Chosen from the file type box as a user does, which tells the dialog.
                auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(types);
                types->setFocus();
                // The box starts on the first filter, so i presses reach filter i: none for the
                // first format, two for the third.
                for (size_t down = 0; down < i; ++down) QTest::keyClick(types, Qt::Key_Down);
                QCOMPARE(dialog->selectedNameFilter(), filters.value(static_cast<int>(i)));
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(box);
                box->setText(name);
                static_cast<QDialog*>(dialog)->accept();
            });
            Action("ExportStudy1")->trigger();
            // Checked after trigger() returns, when the dialog has closed and its filters have
            // been copied out.
            QCOMPARE(filters.size(), static_cast<qsizetype>(table.size()));
            const std::string& text = kalm::TableMessage(kalm::Languages(), row.filterMessage, 1);
            QCOMPARE(filters.at(static_cast<qsizetype>(i)),
                     QString::fromStdString(text) + QStringLiteral(" (*.") + suffix + ')');
            const QByteArray bytes = ReadBytes(name + '.' + suffix);
            // A row without a text function is the PDF format, which is recognised by the bytes
            // its files start with.
            if (row.text == nullptr) {
                QVERIFY2(bytes.startsWith("%PDF-"), row.name.data());
            } else {
                // Up to three header lines, which tell the two Anki texts apart.
                const std::string empty = row.text(kalm::ExportSheet{});
                // Each pass moves `end` to the next line break. For "a\nb\nc\nd" it goes to 1, 3
                // and 5, and the header is "a\nb\nc". With fewer than three breaks it becomes
                // npos, the loop stops and substr takes the whole text.
                size_t end = 0;
                for (int line = 0; line < 3 && end != std::string::npos; ++line)
                    end = empty.find('\n', end == 0 ? 0 : end + 1);
                const std::string header = empty.substr(0, end);
                // An export without rows holds just what precedes them, so the real file has to
                // start with the same lines.
                QVERIFY2(bytes.startsWith(QByteArray::fromStdString(header)), bytes.constData());
                QVERIFY2(bytes.contains("bird"), bytes.constData());
            }
        }
    }

    void printShowsAPreviewOfTheShownList() {
        Start();
        QString opened;
        int pages = 0;
        AnswerNextModal([&](QWidget* modal) {
            // The name is only recorded here and compared after the dialog has closed.
            opened = modal->objectName();
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            if (auto* widget = modal->findChild<QPrintPreviewWidget*>())
                pages = widget->pageCount();
            // Closes the preview without printing; the program would otherwise stay inside the
            // dialog.
            if (preview) preview->reject();
        });
        QTest::keyClick(ListA(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(opened, QStringLiteral("PrintPreview"));
        // 66 rows of the fixture fill more than one page.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    }

    // After the preview above: a library loaded before is not used from folders without it.
    void printWithoutItsLibraryNamesIt() {
        Start();
        // Changed only after the window is up, because the folders are searched when printing is
        // asked for.
        kalm::SetPluginFolders({QStringLiteral("/nonexistent")});
        QString box, caption, text;
        AnswerNextModal([&](QWidget* modal) {
            box = modal->objectName();
            auto* message = qobject_cast<QMessageBox*>(modal);
            if (!message) return;
            caption = message->windowTitle();
            text = message->text();
            message->button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(ListA(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(box, QStringLiteral("PrintErrorBox"));
        QCOMPARE(caption, QStringLiteral("Print"));
        // The message gives the full path tried, so a user can see which file is needed and where.
        QCOMPARE(text,
                 QStringLiteral("The list cannot be printed: "
                                "/nonexistent/libkalmview-print.so is missing or does not load"));
    }

    // Its start would share the processor with the loading and the first paint.
    void speechStartsOnceTheWindowIsPainted() {
        // Installed on the application object, the filter sees the events of all widgets in this
        // thread. It counts paint events whose top-level window is the main window, and returns
        // false so that each event goes on to its receiver.
        struct PaintCount : QObject {
            int Painted = 0;
            bool eventFilter(QObject* watched, QEvent* event) override {
                auto* widget = qobject_cast<QWidget*>(watched);
                if (event->type() == QEvent::Paint && widget && widget->window() &&
                    widget->window()->objectName() == QStringLiteral("frmListMenu"))
                    ++Painted;
                return false;
            }
        } paints;
        qApp->installEventFilter(&paints);
        // -1 means that the factory has not run yet, while 0 would mean that it ran before
        // anything was painted.
        int paintedBeforeTheSpeaker = -1;
        // Takes the place of the factory from init() and notes the paint count at the moment the
        // speaker is made.
        kalm::gui::SetSpeakerFactory([&] {
            paintedBeforeTheSpeaker = paints.Painted;
            return std::make_unique<RecordingSpeaker>();
        });
        Start();
        QTRY_VERIFY(paintedBeforeTheSpeaker >= 0);
        // The count was copied when the factory ran, so the filter is no longer needed.
        qApp->removeEventFilter(&paints);
        QVERIFY2(paintedBeforeTheSpeaker > 0, "the speaker was made before the first paint");
        QTRY_VERIFY(Action("Speak1")->isEnabled());
    }

    void speechWithoutItsLibraryHasNoEngine() {
        kalm::SetPluginFolders({QStringLiteral("/nonexistent")});
        // Asks for the system speaker directly, past the recording one that the factory would
        // give.
        std::unique_ptr<kalm::gui::Speaker> speaker = kalm::gui::MakeSystemSpeaker();
        // Tried repeatedly, as a speaker may still report Starting at first.
        QTRY_COMPARE(speaker->Support(QStringLiteral("en")), kalm::gui::SpeechSupport::NoEngine);
        QVERIFY(speaker->Voices().isEmpty());
        // Without an engine this call has nothing to do, and it has to return normally.
        speaker->Say(QStringLiteral("hello"), QStringLiteral("en"));
    }

    void speechThroughTheReplaceableSpeaker() {
        Start();
        ClickRow(RowOf("apple"));
        QAction* speak = Action("Speak1");
        auto* button = Child<QPushButton>("btnSpeak");
        QTRY_VERIFY(speak->isEnabled());
        QVERIFY(button->isEnabled());
        QTest::keyClick(ListA(), Qt::Key_F5);
        // value() gives an empty pair when nothing was said, so a missing entry fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(RecordingSpeaker::Said.value(0), (QPair<QString, QString>("apple", "en")));

        // A translation line is said in language B, which has no voice yet.
        ListB()->setCurrentIndex(ListB()->model()->index(1, 0));
        QTRY_VERIFY(!speak->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("No Dutch voice is installed"));
        // Adding the voice changes nothing by itself; the signal on the next line makes the window
        // look again.
        RecordingSpeaker::Languages.insert(QStringLiteral("nl"));
        RecordingSpeaker::Current->Changed();
        QTRY_VERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(RecordingSpeaker::Said.value(1), (QPair<QString, QString>("appel", "nl")));

        // Takes the engine away while the program runs, which must disable the button and change
        // its explanation.
        RecordingSpeaker::Engine = false;
        RecordingSpeaker::Current->Changed();
        QTRY_VERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("No speech engine is installed"));
        QTest::keyClick(ListA(), Qt::Key_F5);
        // The key press while disabled must add nothing: the two entries are still apple and
        // appel.
        QCOMPARE(RecordingSpeaker::Said.size(), 2);

        // An engine that is there but finds no sound device says so, in its own words.
        RecordingSpeaker::Engine = true;
        // The engine is back, so Support now reaches the check for a failure and the window shows
        // this text after its own introduction.
        RecordingSpeaker::Failure = QStringLiteral("No audio device available");
        RecordingSpeaker::Current->Changed();
        QTRY_VERIFY(!button->isEnabled());
        const QString failed = QStringLiteral("Speech does not work: No audio device available");
        QCOMPARE(button->toolTip(), failed);
        QCOMPARE(speak->toolTip(), failed);
        QCOMPARE(kalm::gui::frmListMenu->statusBar()->currentMessage(), failed);
        RecordingSpeaker::Failure.clear();
    }

    // The voice and the rate chosen in the preferences are stored and used from the next word
    // on; a rate outside -100..100 in the file is kept to the range.
    void speechStyleFromThePreferences() {
        Start();
        ClickRow(RowOf("apple"));
        QTRY_VERIFY(Action("Speak1")->isEnabled());
        QTest::keyClick(ListA(), Qt::Key_F5);
        // Before anything is chosen, the style has no voice name and a rate of 0.
        QCOMPARE(RecordingSpeaker::Styles.value(0).Voice, QString());
        QCOMPARE(RecordingSpeaker::Styles.value(0).RatePercent, 0);

        QStringList offered;
        // Reads the voices on offer before choosing one, since choosing and OK close the dialog.
        AnswerNextModal([&offered](QWidget* dialog) {
            auto* voice = dialog->findChild<QComboBox*>("cmbSpeechVoice");
            for (int i = 0; i < voice->count(); ++i) offered << voice->itemText(i);
            voice->setCurrentText(QStringLiteral("Bert"));
            dialog->findChild<QSpinBox*>("seSpeechRate")->setValue(30);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        Action("Preferences1")->trigger();
        // The empty entry comes first and stands for no chosen voice, followed by the names that
        // the speaker reports.
        QCOMPARE(offered, (QStringList{QString(), "Anna", "Bert"}));
        QCOMPARE(RecordingSpeaker::Current->Style().Voice, QStringLiteral("Bert"));
        const QByteArray settings = ReadBytes(Path("Kalmduoennl.INI"));
        // Both values go into the section of the program itself, in the same settings file that
        // holds the languages.
        QVERIFY(settings.contains("[Kalmviewennl]\r\nSpeechVoice=Bert\r\nSpeechRate=30\r\n"));
        Action("Speak1")->trigger();
        QCOMPARE(RecordingSpeaker::Styles.value(1).Voice, QStringLiteral("Bert"));
        QCOMPARE(RecordingSpeaker::Styles.value(1).RatePercent, 30);

        // Edits the file behind the running program; the next word must be spoken with what the
        // file says then.
        QByteArray fast = settings;
        fast.replace("SpeechRate=30", "SpeechRate=400");
        QVERIFY(WriteBytes(Path("Kalmduoennl.INI"), fast));
        Action("Speak1")->trigger();
        // 400 is brought down to the upper limit of 100 and neither refused nor replaced by 0.
        QCOMPARE(RecordingSpeaker::Styles.value(2).RatePercent, 100);
    }

    void theRealEngineNeverBlocks() {
        std::unique_ptr<kalm::gui::Speaker> speaker = kalm::gui::MakeSystemSpeaker();
        // The engines start on a thread of their own and are then handed over.
        QCOMPARE(speaker->Support(QStringLiteral("en")), kalm::gui::SpeechSupport::Starting);
        // Waiting runs the event loop, through which the started engines are handed over, and
        // allows up to 20 seconds for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(
            speaker->Support(QStringLiteral("en")) != kalm::gui::SpeechSupport::Starting, 20000);
        // Whether a voice exists depends on the machine, so without one the test is skipped and
        // not failed.
        if (speaker->Support(QStringLiteral("en")) != kalm::gui::SpeechSupport::Ready)
            QSKIP("no text-to-speech engine with an English voice on this machine");
        // Created after the start has ended, so the signals counted come from speaking and not
        // from the engine getting ready.
        QSignalSpy changes(speaker.get(), &kalm::gui::Speaker::supportChanged);
        speaker->Say(QStringLiteral("hello"), QStringLiteral("en"));
        // The engine reports back through the event loop: speaking, done, or why it failed.
        QTRY_VERIFY_WITH_TIMEOUT(changes.count() > 0, 20000);
        const kalm::gui::SpeechSupport after = speaker->Support(QStringLiteral("en"));
        // A machine without sound may fail here, which is accepted as long as the speaker gives a
        // reason.
        QVERIFY2(after == kalm::gui::SpeechSupport::Ready || !speaker->LastError().isEmpty(),
                 "a failed engine says why");
    }
};

QTEST_MAIN(StudyWindowTest)
#include "study_commands_test.moc"
