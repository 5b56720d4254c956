// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu on the real main window, on a fixture folder in a temporary directory: a new
// word written to both files, the editor's refusals, editing, deleting, undo and redo, and a
// file another program changed meanwhile.

#include "app/edit_commands.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/entry_dialog.h"
#include "app/window_test_support.h"

using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::DeleteWindows;
using kalm::test::FixtureDir;
using kalm::test::ReadBytes;
using kalm::test::ReadNextBox;
using kalm::test::ResetProgramState;
using kalm::test::ShownBox;
using kalm::test::StartWindow;
using kalm::test::WriteBytes;

namespace {

// The fields of the editor that a case fills, by object name.
struct Typed {
    const char* field;
    QString text;
};

// Each field is looked up by object name and filled according to its widget type. An unknown name
// fails the test and leaves the remaining fields untouched.
void Fill(QWidget* dialog, const std::vector<Typed>& typed) {
    for (const Typed& t : typed) {
        QWidget* field = dialog->findChild<QWidget*>(QLatin1String(t.field));
        QVERIFY2(field, t.field);
        if (auto* line = qobject_cast<QLineEdit*>(field)) line->setText(t.text);
        if (auto* box = qobject_cast<QPlainTextEdit*>(field)) box->setPlainText(t.text);
        // The text must equal an item of the box, such as "noun"; findText gives -1 for anything
        // else, which clears the selection.
        if (auto* combo = qobject_cast<QComboBox*>(field)) combo->setCurrentIndex(combo->findText(t.text));
    }
}

// The result is null when the dialog has no such button, and callers click it unchecked, so the
// name must exist.
QPushButton* Button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// The records the new-word test expects in the two files. Backticks part the fields and # parts
// the translations by language: "autoped" stands after the first #, in the Dutch place, while
// "scooter" stands before it, in the English place. Both records hold seven # signs in total.
const QByteArray Scooter = "scooter`1`````````#autoped######`";
const QByteArray Autoped = "autoped`1`````````scooter#######`";

}  // namespace

// Each test starts the window on a fresh folder and drives it through menu actions, keys and
// clicks. It then compares three things: the bytes on disk, the rows in the lists and the status
// bar. Modal dialogs block the call that opens them, so their answers are always arranged
// beforehand.
class EditCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // Both readers go to the disk on each call, so a comparison sees what was really written and
    // not what the window holds in memory.
    QByteArray English() const { return ReadBytes(Path(QStringLiteral("Kalmoria.D01"))); }
    QByteArray Dutch() const { return ReadBytes(Path(QStringLiteral("Kalmoria.D02"))); }

    // English on the left, Dutch on the right, under the name of a pair that only reads its
    // files at start-up: an edit writes them all the same.
    void Start() {
        // Assigning a new folder replaces the old one. Path() dereferences m_dir, so nothing may
        // use it before this line.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char* file : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"}) {
            QVERIFY(QFile::copy(FixtureDir + file, Path(QString::fromLatin1(file))));
        }
        QVERIFY(WriteBytes(Path("Kalmduoennl.INI"), "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"));
        const QString exe = Path(QStringLiteral("kalmviewennl"));
        // An empty file is enough here: the window runs inside the test process, and the program
        // file is never executed by this test.
        QVERIFY(WriteBytes(exe, QByteArray()));
        StartWindow(exe);
    }

    // The widgets are looked up on each call instead of being kept, because a test may delete the
    // windows and start them again, which would leave a stored pointer dangling.
    QListView* ListA() { return Child<QListView>("lbLangA"); }
    QListView* ListB() { return Child<QListView>("lbLangB"); }
    QString Status() { return Child<QStatusBar>("StatusBar1")->currentMessage(); }

    QString SelectedWord() {
        const QModelIndexList rows = ListA()->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }

    void Select(const QString& word) {
        QAbstractItemModel* model = ListA()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            if (index.data().toString() != word) continue;
            // The row has to be scrolled into view first; otherwise its rectangle could lie
            // outside the viewport and the click would miss it.
            ListA()->scrollTo(index);
            QTest::mouseClick(ListA()->viewport(), Qt::LeftButton, {},
                              ListA()->visualRect(index).center());
            return;
        }
        QFAIL("no such row");
    }

    // Opens the editor with `open`, fills it and presses OK.
    void EditWith(const std::function<void()>& open, const std::vector<Typed>& typed) {
        // Stays false if no modal appears or if the first one is not the entry editor, so the
        // check after open() catches both.
        bool answered = false;
        AnswerNextModal([&](QWidget* dialog) {
            answered = dialog->objectName() == QStringLiteral("frmEntry");
            Fill(dialog, typed);
            Button(dialog, "btnOK")->click();
        });
        // This call returns only once the dialog has closed, which is why the handler is installed
        // before it and may capture locals by reference.
        open();
        QVERIFY(answered);
    }

    // Answers the boxes an edit asks, in order, with `buttons`.
    void AnswerBoxes(std::vector<QMessageBox::StandardButton> buttons) {
        // Ends the recursion: every box answered installs the handler for the next, until no
        // buttons are left.
        if (buttons.empty()) return;
        AnswerNextModal([this, buttons](QWidget* modal) mutable {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return;
            const QMessageBox::StandardButton button = buttons.front();
            buttons.erase(buttons.begin());
            // The next handler is installed before the click, because the click may open the next
            // box at once. With {Yes, Yes}, the first box leaves {Yes} waiting for the second.
            AnswerBoxes(buttons);
            box->button(button)->click();
        });
    }

    // A disabled action ignores trigger(), so a command that is wrongly disabled shows up as a
    // missing effect in the checks that follow.
    void Trigger(const char* action) { Child<QAction>(action)->trigger(); }

private slots:
    void init() { ResetProgramState(); }
    void cleanup() {
        // The windows go first, as they work on files in the folder that the reset then removes.
        DeleteWindows();
        m_dir.reset();
    }

    void aNewWordIsWrittenToBothFilesAndShown() {
        Start();
        auto* menu = Child<QMenu>("Edit1");
        QCOMPARE(menu->title(), QStringLiteral("&Edit"));
        QCOMPARE(menu->accessibleName(), QStringLiteral("Edit"));
        // Both files are read before the edit, as the reference for the comparisons below.
        const QByteArray english = English();
        const QByteArray dutch = Dutch();
        EditWith([this] { Trigger("NewWord1"); },
                 {{"edHeadword", "scooter"}, {"cbWordType", "noun"}, {"edTranslations2", "autoped"}});

        // The English file differs by the record, at its sorted place, the count and the
        // source line alone.
        const QByteArray written = English();
        // The expected changes are taken out of a copy again: the record, the source line and the
        // count, from 69 back to 68. What remains must equal the old file byte for byte, so any
        // other change fails.
        QByteArray back = written;
        back.replace(Scooter + "\r\n", "");
        back.replace("#source: mixed\r\n", "");
        back.replace("#R:69\r\n", "#R:68\r\n");
        QCOMPARE(back, english);
        // The neighbours prove the sorted place: "scooter" comes after "road" and before "sea",
        // not at the end of the file.
        QVERIFY(written.contains("\r\nroad`1`````````#weg\r\n" + Scooter + "\r\nsea`"));
        // The Dutch file has the reverse entry.
        QByteArray dutchBack = Dutch();
        QVERIFY(dutchBack.contains(Autoped + "\r\n"));
        dutchBack.replace(Autoped + "\r\n", "");
        dutchBack.replace("#source: mixed\r\n", "");
        dutchBack.replace("#R:8", "#R:7");
        QCOMPARE(dutchBack, dutch);

        QCOMPARE(SelectedWord(), QStringLiteral("scooter"));
        QVERIFY(kalm::test::RowTexts(ListB()).contains(QStringLiteral("    autoped")));
        QCOMPARE(Status(), QStringLiteral("Saved: scooter"));

        // A restart shows it: the files are what the window loads.
        DeleteWindows();
        // The program state is reset as well, so the second window cannot show the word from
        // anything kept in memory.
        ResetProgramState();
        StartWindow(Path(QStringLiteral("kalmviewennl")));
        QVERIFY(kalm::test::RowTexts(ListA()).contains(QStringLiteral("scooter")));
    }

    // The Edit menu takes E in every interface language; a caption without that letter gets it
    // after the text, as the Thai files' captions do.
    void theEditMenuTakesE() {
        // Start() is not used, since this case needs the sample files and another interface
        // language.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char* file : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.C05", "Kalmoria.D01",
                                 "Kalmoria.D02"}) {
            QVERIFY(QFile::copy(QStringLiteral(KALM_SAMPLE_DATA_DIR "/") + file,
                                Path(QString::fromLatin1(file))));
        }
        // Lang=5 selects the Thai captions from Kalmoria.C05, while the word lists stay English
        // and Dutch.
        QVERIFY(WriteBytes(Path("Kalmduoennl.INI"), "[Kalmduoennl]\r\nLang=5\r\nLangA=1\r\nLangB=2\r\n"));
        const QString exe = Path(QStringLiteral("kalmviewennl"));
        QVERIFY(WriteBytes(exe, QByteArray()));
        StartWindow(exe);
        QCOMPARE(Child<QMenu>("Edit1")->title(), QString::fromUtf8("แก้ไข (&E)"));
        // The interface language changes in the running window, so the caption must be rebuilt
        // without a restart.
        Child<QAction>("LangAction1")->trigger();
        QCOMPARE(Child<QMenu>("Edit1")->title(), QStringLiteral("&Edit"));
    }

    void theEditorRefusesWhatARecordCannotHold_data() {
        QTest::addColumn<QString>("headword");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("said");
        // The ^ parts several translations within one record, as in "hond^reu", so a headword
        // containing it could not be read back as one word.
        QTest::newRow("separator") << "a^b" << "x"
                                   << "Headword holds a character that separates the parts of a record: ^";
        QTest::newRow("no translation into B") << "zzz" << ""
                                               << "Give at least one translation into Dutch: without one the word is not shown";
        // Cyrillic letters have no place in the code page of the English list; the message must
        // name the characters that cannot be stored.
        QTest::newRow("outside the code page") << QString::fromUtf8("щи") << "soep"
                                               << QString::fromUtf8("Headword holds characters that the English word list cannot store: щи");
        // Three spaces count as empty, so the check has to look at the trimmed text.
        QTest::newRow("blank") << "   " << "x" << "Headword is empty";
    }

    void theEditorRefusesWhatARecordCannotHold() {
        QFETCH(QString, headword);
        QFETCH(QString, translation);
        QFETCH(QString, said);
        Start();
        const QByteArray english = English();
        ShownBox seen;
        bool stillOpen = false;
        AnswerNextModal([&](QWidget* dialog) {
            Fill(dialog, {{"edHeadword", headword}, {"edTranslations2", translation}});
            // The reader for the message box is set up before OK is clicked, because the box opens
            // and is answered within that click.
            ReadNextBox(seen, QMessageBox::Ok);
            Button(dialog, "btnOK")->click();
            stillOpen = dialog->isVisible();
            // The refusal leaves the editor open, so it has to be closed here; otherwise Trigger()
            // below would never return.
            static_cast<QDialog*>(dialog)->reject();
        });
        Trigger("NewWord1");
        QVERIFY(seen.Shown);
        QCOMPARE(seen.Text, said);
        QVERIFY(stillOpen);
        // A refused entry must leave no trace in the file, not even a changed count or source
        // line.
        QCOMPARE(English(), english);
    }

    void aWordAlreadyThereIsOfferedForEditing() {
        Start();
        ShownBox seen;
        QString offered;
        AnswerNextModal([&](QWidget* dialog) {
            Fill(dialog, {{"edHeadword", "dog"}, {"cbWordType", "noun"}, {"edTranslations2", "reu"}});
            // Yes accepts the offer to edit the existing entry instead of adding a second one.
            ReadNextBox(seen, QMessageBox::Yes);
            Button(dialog, "btnOK")->click();
            // The typed "reu" has given way to "hond": the same dialog now shows the stored entry.
            // It is read before reject() closes the dialog.
            offered = dialog->findChild<QPlainTextEdit*>(QStringLiteral("edTranslations2"))->toPlainText();
            static_cast<QDialog*>(dialog)->reject();
        });
        Trigger("NewWord1");
        QCOMPARE(seen.Text, QStringLiteral("dog (noun) is already in the list. Edit that entry instead?"));
        QCOMPARE(offered, QStringLiteral("hond"));
    }

    void editUndoAndRedoRestoreTheExactBytes() {
        Start();
        const QByteArray english = English();
        const QByteArray dutch = Dutch();
        Select(QStringLiteral("dog"));
        // Each line of the translations field is one translation, so "hond" and "reu" on two lines
        // become "hond^reu" in the record.
        EditWith([this] { QTest::keyClick(ListA(), Qt::Key_F2); },
                 {{"edTranslations2", "hond\nreu"}});
        const QByteArray englishEdited = English();
        const QByteArray dutchEdited = Dutch();
        QVERIFY(englishEdited.contains("\r\ndog`1`````````#hond^reu######`\r\n"));
        // The added translation also gets a reverse entry of its own in the Dutch file, leading
        // back to "dog".
        QVERIFY(dutchEdited.contains("reu`1`````````dog#######`"));
        QVERIFY(kalm::test::RowTexts(ListB()).contains(QStringLiteral("    reu")));

        // In the word box Ctrl+Z is the box's own.
        Child<QLineEdit>("edStart")->setFocus();
        // Typing a letter first gives the word box something to undo, so Ctrl+Z has work to do
        // there and must not reach the Edit menu's undo.
        QTest::keyClicks(Child<QLineEdit>("edStart"), QStringLiteral("d"));
        QTest::keyClick(Child<QLineEdit>("edStart"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(English(), englishEdited);

        Trigger("Undo1");
        // The comparison covers the whole file, so undo has to take back the count and the source
        // line along with the record.
        QCOMPARE(English(), english);
        QCOMPARE(Dutch(), dutch);
        QCOMPARE(Status(), QStringLiteral("Undone: dog"));
        // The edit was the only one, so nothing is left to undo; the letter typed in the word box
        // does not count as one.
        QVERIFY(!Child<QAction>("Undo1")->isEnabled());
        Trigger("Redo1");
        QCOMPARE(English(), englishEdited);
        QCOMPARE(Dutch(), dutchEdited);
    }

    void theDeleteKeyDeletesInTheListOnly() {
        Start();
        const QByteArray english = English();
        // In the word box Delete edits the text.
        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("ca"));
        // With the cursor at the start, Delete removes the "c" and leaves "a", which proves that
        // the key acted on the text.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), QStringLiteral("a"));
        QCOMPARE(English(), english);

        Select(QStringLiteral("cat"));
        ListA()->setFocus();
        // Two boxes are confirmed, and the answers are prepared before the key is pressed because
        // the boxes block it.
        AnswerBoxes({QMessageBox::Yes, QMessageBox::Yes});
        QTest::keyClick(ListA(), Qt::Key_Delete);
        // The line break before "cat" ties the search to the start of a record, so a headword that
        // merely ends in these letters is not mistaken for it.
        QVERIFY(!English().contains("\r\ncat`"));
        // The Dutch entry translated only "cat": it goes with it.
        QVERIFY(!Dutch().contains("kat`"));
        QVERIFY(!kalm::test::RowTexts(ListA()).contains(QStringLiteral("cat")));
        QCOMPARE(Status(), QStringLiteral("Deleted: cat"));
    }

    void aFileChangedMeanwhileIsNotOverwritten() {
        Start();
        // Another program adds a word after the window loaded the list.
        const QByteArray zebra = "zebra`1`````````#zebra######`";
        // The pause lets the file time of the next write differ from that of the list already
        // loaded.
        QTest::qWait(20);
        QVERIFY(WriteBytes(Path("Kalmoria.D01"), English() + zebra + "\r\n"));
        EditWith([this] { Trigger("NewWord1"); },
                 {{"edHeadword", "scooter"}, {"cbWordType", "noun"}, {"edTranslations2", "autoped"}});
        // Both words must survive: the foreign "zebra" on disk and the new "scooter" beside it.
        // The row check after them shows that the window took over the other program's word too.
        QVERIFY(English().contains(zebra));
        QVERIFY(English().contains(Scooter));
        QVERIFY(kalm::test::RowTexts(ListA()).contains(QStringLiteral("zebra")));
        QVERIFY(Status().startsWith(QStringLiteral("Another program changed the word list")));
    }
};

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
