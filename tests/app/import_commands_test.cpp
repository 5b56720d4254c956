// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The imports of the real main window: a table or a dictd index dropped on it, the
// Replace / Merge / Cancel question, a stop from the progress dialog, and Undo the import;
// driven by object name on a fixture folder in a temporary directory.

#include "app/import_commands.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/window_test_support.h"
#include "import/dictd_support.h"
#include "import/table_import_run.h"

using kalm::gui::frmListMenu;
using kalm::test::Child;
using kalm::test::DeleteWindows;
using kalm::test::ReadBytes;
using kalm::test::ResetProgramState;
using kalm::test::ShownBox;
using kalm::test::StartWindow;
using kalm::test::WriteBytes;

namespace {

// Answers the next message box named `name` (other modal windows, such as the progress
// dialog, are passed over) with `button`, recording what it showed.
void AnswerBox(const char* name, QMessageBox::StandardButton button, ShownBox& seen) {
    // The timer is on the heap without a parent because it must go on after this function returns;
    // it deletes itself once the box is answered or the tries run out.
    auto* timer = new QTimer;
    // Shared, because the lambda is not mutable and could not change a plain counter it holds by
    // value.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, button, &seen, tries] {
        // Goes through all top-level widgets and not just the active modal one, so a box is found
        // whichever window is on top.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->objectName() != QLatin1String(name)) continue;
            seen.Shown = true;
            seen.Caption = box->windowTitle();
            seen.Text = box->text();
            // The timer stops and the texts are recorded before the click, since the click closes
            // the box and may run further code before it returns.
            timer->stop();
            timer->deleteLater();
            box->button(button)->click();
            return;
        }
        // At 10 ms a try this gives up after about ten seconds, with Shown still false, so the
        // caller's check fails and the run does not hang.
        if (++*tries > 1000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace

// Each case writes a fixture folder, starts the real window on it and then drops a file or calls
// the import directly. The boxes on the way are answered by timers that must be running before the
// import starts. The result is judged from both sides: the bytes of the data files on disk and the
// words in the left list.
class ImportCommandsTest : public QObject, kalm::test::FixtureFolder {
    Q_OBJECT

    QString Table() const { return Path(QStringLiteral("words.tsv")); }
    // Slot 1 gives Kalmoria.D01; the zero is part of the name, so only slots of one digit fit. Raw
    // bytes are returned so that a comparison shows any change at all.
    QByteArray Data(int slot) const {
        return ReadBytes(Path(QStringLiteral("Kalmoria.D0%1").arg(slot)));
    }

    void Start(const QByteArray& lang = "1") {
        // The folder, the language file, the settings and the table must all be in place before
        // StartWindow, the last step.
        MakeFolder();
        // The sample's Dutch file, which carries the import's texts.
        QFile::remove(Path(QStringLiteral("Kalmoria.C02")));
        // QFile::copy does not overwrite, so the fixture's own file has to be removed first.
        QVERIFY(QFile::copy(QStringLiteral(KALM_SAMPLE_DATA_DIR "/Kalmoria.C02"),
                            Path(QStringLiteral("Kalmoria.C02"))));
        QVERIFY(
            WriteBytes(Settings(), "[Kalmduoennl]\r\nLang=" + lang + "\r\nLangA=1\r\nLangB=2\r\n"));
        // The first line names the two languages. The one word pair below it is what the cases
        // look for to tell whether the import reached the list.
        QVERIFY(WriteBytes(Table(), "en\tnl\nquokka\tkwokka\n"));
        StartWindow(m_exe);
    }

    bool ListHas(const QString& word) {
        QAbstractItemModel* model = Child<QListView>("lbLangA")->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == word) return true;
        return false;
    }

    // Drops `path` on the window as a file manager would; gives whether the drag was taken.
    bool Drop(const QString& path) {
        // Can live on the stack, because sendEvent delivers both events before it returns.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = frmListMenu->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frmListMenu, &enter);
        // A drag that was turned down never leads to a drop, so no drop event is sent either.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frmListMenu, &drop);
        // Tells only that the drop was taken. The import may still be running, so callers wait for
        // its box.
        return drop.isAccepted();
    }

private slots:
    void init() { ResetProgramState(); }
    void cleanup() {
        // Taken off here and not in the case that sets it, because a failed check leaves that case
        // early. The hook refers to a local variable of the case, so it must not outlive it.
        kalm::SetTableReadHookForTesting({});
        DeleteWindows();
        m_dir.reset();
    }

    void menuItemsSpeakTheInterfaceLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("English") << QByteArray("1")
                                 << QStringList{"Import a word table...",
                                                "Import a FreeDict dictionary...",
                                                "Undo the import"};
        QTest::newRow("Dutch") << QByteArray("2")
                               << QStringList{"Woordentabel importeren...",
                                              "FreeDict-woordenboek importeren...",
                                              "Import ongedaan maken"};
    }

    void menuItemsSpeakTheInterfaceLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QStringList, captions);
        Start(lang);
        const char* names[] = {"ImportTable1", "ImportFreedict1", "UndoImport1"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Child<QAction>(names[i])->text().remove(QLatin1Char('&')), captions[i]);
        // Nothing has been imported in this fresh folder, so there is nothing to undo.
        QVERIFY(!Child<QAction>("UndoImport1")->isEnabled());
    }

    void droppedTableAsksReplaceMergeOrCancel_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("oldWordKept");
        // The question's Yes stands for Replace and its No for Merge. The old word is lost only on
        // Replace; Cancel keeps it because nothing is written.
        QTest::newRow("Replace") << int(QMessageBox::Yes) << true << false;
        QTest::newRow("Merge") << int(QMessageBox::No) << true << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << true;
    }

    // The fixture's files carry no "#source:" line: their records came from elsewhere.
    void droppedTableAsksReplaceMergeOrCancel() {
        QFETCH(int, button);
        QFETCH(bool, written);
        QFETCH(bool, oldWordKept);
        Start();
        // Both files are read before the drop, to compare with after a cancel and with the backup
        // after an import.
        const QByteArray english = Data(1);
        const QByteArray dutch = Data(2);
        QVERIFY(ListHas(QStringLiteral("apple")));
        ShownBox question;
        ShownBox result;
        AnswerBox("ImportQuestion", static_cast<QMessageBox::StandardButton>(button), question);
        if (written) AnswerBox("ImportResult", QMessageBox::Ok, result);
        QVERIFY(Drop(Table()));
        QTRY_VERIFY(question.Shown);
        QVERIFY(question.Text.contains(QStringLiteral("Kalmoria.D01 holds")));
        if (!written) {
            // Gives a late write time to show up before the files are compared; a cancel must not
            // leave a backup either.
            QTest::qWait(100);
            QCOMPARE(Data(1), english);
            QCOMPARE(Data(2), dutch);
            QVERIFY(!QFile::exists(Path(QStringLiteral("Kalmoria.D01.bak"))));
            return;
        }
        QTRY_VERIFY(result.Shown);
        QVERIFY2(result.Text.contains(QStringLiteral("Kalmoria.D01:")), qPrintable(result.Text));
        // The window shows the files as the import left them.
        QVERIFY(ListHas(QStringLiteral("quokka")));
        QCOMPARE(ListHas(QStringLiteral("apple")), oldWordKept);
        // The backup holds the file as it was before the import, byte for byte, whether the words
        // were replaced or merged.
        QCOMPARE(ReadBytes(Path(QStringLiteral("Kalmoria.D01.bak"))), english);
        QVERIFY(Child<QAction>("UndoImport1")->isEnabled());
    }

    void droppedIndexImportsItsDictionary() {
        Start();
        const kalm::test::DictdFiles files = kalm::test::DictdDictionary({"wombat /x/\nwombat\n"});
        // The index and its data file share one base name in one folder, and only the index is
        // dropped.
        const QString base = Path(QStringLiteral("freedict-eng-nld"));
        QVERIFY(WriteBytes(base + ".index", QByteArray::fromStdString(files.Index)));
        QVERIFY(WriteBytes(base + ".dict", QByteArray::fromStdString(files.Data)));
        ShownBox result;
        AnswerBox("ImportResult", QMessageBox::Ok, result);
        QVERIFY(Drop(base + ".index"));
        QTRY_VERIFY(result.Shown);
        QVERIFY2(result.Text.contains(QStringLiteral("1 entries read (eng to nld")),
                 qPrintable(result.Text));
        QVERIFY(ListHas(QStringLiteral("wombat")));
        // Only the result box is answered here, and the old words stay beside the new one.
        QVERIFY(ListHas(QStringLiteral("apple")));
    }

    void otherFilesAreNotTaken() {
        Start();
        QVERIFY(WriteBytes(Path(QStringLiteral("notes.txt")), "x"));
        // Drop gives false when either the drag or the drop is turned down.
        QVERIFY(!Drop(Path(QStringLiteral("notes.txt"))));
    }

    // The worker is held in its first read until the dialog's Cancel is clicked.
    void cancelInTheProgressDialogLeavesTheFiles() {
        Start();
        const QByteArray english = Data(1);
        const QByteArray dutch = Data(2);
        // Atomic, because the window's thread sets it while the worker's thread polls it.
        std::atomic<bool> release{false};
        kalm::SetTableReadHookForTesting([&release](int, size_t) {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        bool cancelled = false;
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, [&] {
            auto* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("ImportProgress")) return;
            auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancelImport"));
            // A button that is missing or still disabled is tried again on the next tick.
            if (!cancel || !cancel->isEnabled()) return;
            // The click comes before the release: a worker let go first could finish its read
            // before it was told to stop.
            cancel->click();
            cancelled = true;
            release.store(true);
            timer->stop();
        });
        timer->start();
        ShownBox question;
        AnswerBox("ImportQuestion", QMessageBox::Yes, question);
        QVERIFY(Drop(Table()));
        QTRY_VERIFY(cancelled);
        // Lets the released worker wind down, so that a write or a question that came late would
        // be seen by the checks below.
        QTest::qWait(200);
        QVERIFY(!question.Shown);
        QCOMPARE(Data(1), english);
        QCOMPARE(Data(2), dutch);
        QVERIFY(!Child<QAction>("UndoImport1")->isEnabled());
    }

    void undoTheImportPutsTheFilesBackOrRefuses_data() {
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("unchanged since the import") << false;
        QTest::newRow("changed since the import") << true;
    }

    void undoTheImportPutsTheFilesBackOrRefuses() {
        QFETCH(bool, changedSince);
        Start();
        const QByteArray english = Data(1);
        const QByteArray dutch = Data(2);
        ShownBox question;
        ShownBox result;
        AnswerBox("ImportQuestion", QMessageBox::Yes, question);
        AnswerBox("ImportResult", QMessageBox::Ok, result);
        // Calls the import directly, without a drop. It returns after its boxes are answered, so
        // the result is checked without waiting.
        frmListMenu->Imports()->ImportTableFile(Table());
        QVERIFY(result.Shown);
        QAction* undo = Child<QAction>("UndoImport1");
        QVERIFY(undo->isEnabled());
        QByteArray changed;
        if (changedSince) {
            // The pause sets the rewrite apart in time from the import, and the added record makes
            // the file longer as well.
            QTest::qWait(20);
            changed = Data(1) + "zebra`1`````````#zebra\r\n";
            QVERIFY(WriteBytes(Path(QStringLiteral("Kalmoria.D01")), changed));
        }
        ShownBox refused;
        // Set up in both cases, so that the check below also proves that an unchanged file brings
        // no refusal.
        AnswerBox("ImportUndoRefused", QMessageBox::Ok, refused);
        undo->trigger();
        // The undo is used up either way, after a refusal as after a success.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(refused.Shown, changedSince);
        if (changedSince) {
            // A refusal must leave the later edit untouched and keep the backup, which still holds
            // the words from before the import.
            QCOMPARE(Data(1), changed);
            QVERIFY(QFile::exists(Path(QStringLiteral("Kalmoria.D01.bak"))));
            return;
        }
        // A successful undo restores both files byte for byte, removes the backup and shows the
        // old words in the window again.
        QCOMPARE(Data(1), english);
        QCOMPARE(Data(2), dutch);
        QVERIFY(!QFile::exists(Path(QStringLiteral("Kalmoria.D01.bak"))));
        QVERIFY(ListHas(QStringLiteral("apple")));
        QVERIFY(!ListHas(QStringLiteral("quokka")));
    }
};

QTEST_MAIN(ImportCommandsTest)
#include "import_commands_test.moc"
