// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside the program (a data file's field, a language file's message, an update
// server's reason phrase) is shown as plain text in message boxes, labels and tooltips: its
// markup is never rendered and its links are never live.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/window_test_support.h"
#include "search/update_test_server.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::FixtureDir;
using kalm::test::ReadNextBox;
using kalm::test::ShownBox;
using kalm::test::ShownText;
using kalm::test::StartWindow;
using kalm::test::WriteBytes;

namespace {

// Puts texts full of headings and links where the program reads text from outside: a data file
// field, language file messages, the name of its own folder, a study list line and a server's
// reason phrase. Each test builds a temporary folder, starts the window on it, brings up one box,
// label or tooltip and expects the tags to appear there as typed. Message boxes are modal, so the
// code that answers a box is set up before the step that opens it. VisibleToolTip returns null
// until a tip is on screen, so callers poll it.
QLabel* VisibleToolTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->objectName() == QLatin1String("qtooltip_label") && label->isVisible())
            return label;
    }
    return nullptr;
}

}  // namespace

class OutsideTextTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // The plain fixture files, with `markup` files (from the markup fixture) in their place.
    void MakeFolder(const QStringList& markup) {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02"}) {
            const QString file = QLatin1String(name);
            const QString from =
                (markup.contains(file) ? FixtureDir + "markup/" : FixtureDir) + file;
            // Qt's copy carries over the source's permissions, so the next step makes the copy
            // writable for its owner even where the fixtures are read-only.
            QVERIFY(QFile::copy(from, Path(file)));
            QFile::setPermissions(Path(file), QFile::ReadOwner | QFile::WriteOwner);
        }
        // An empty file is enough: only its path is used, as the program path that Start hands to
        // StartWindow.
        QVERIFY(WriteBytes(Path(QStringLiteral("kalmviewennl")), QByteArray()));
    }

    void Start() { StartWindow(Path(QStringLiteral("kalmviewennl"))); }

private slots:
    void init() { kalm::test::ResetProgramState(); }

    void cleanup() {
        kalm::test::DeleteWindows();
        // Dropping the QTemporaryDir deletes the folder from disk, so the windows working on its
        // files go first.
        m_dir.reset();
    }

    void dataFieldInTheStartUpErrorBox() {
        MakeFolder({QStringLiteral("Kalmoria.D01")});
        ShownBox seen;
        // Set up before Start, because this box opens while the window is still starting.
        ReadNextBox(seen, QMessageBox::Ok);
        Start();
        QVERIFY(seen.Shown);
        QVERIFY2(seen.Text.contains(QStringLiteral(
                     "'<h1>Big</h1><a href=\"http://x.example/\">1</a>' is not a valid integer")),
                 qPrintable(seen.Text));
    }

    void languageFileMessageInTheExitBox() {
        MakeFolder({QStringLiteral("Kalmoria.C01")});
        Start();
        ShownBox seen;
        // The answer is No, so the test goes on to read what was recorded instead of leaving the
        // program.
        ReadNextBox(seen, QMessageBox::No);
        Child<QAction>("Exit1")->trigger();
        QVERIFY(seen.Shown);
        const QString message =
            QStringLiteral("<h1>Leave</h1> <a href=\"http://x.example/\">now</a>?");
        QCOMPARE(seen.Text, message);
        // One message serves as both text and caption, so the caption must hold the same tags.
        QCOMPARE(seen.Caption, message);
    }

    void languageFileMessageInLabelAndTooltip() {
        MakeFolder({QStringLiteral("Kalmoria.C01")});
        Start();
        QCOMPARE(ShownText(Child<QLabel>("lblStart")), QStringLiteral("<b>Start</b>:"));
        auto* edStart = Child<QLineEdit>("edStart");
        const QString hint =
            QStringLiteral("<h1>Type</h1> <a href=\"http://x.example/\">a word</a>");
        // This checks only the stored property. How the tip is drawn is a separate matter, so the
        // real tip is opened next.
        QCOMPARE(edStart->toolTip(), hint);
        // Sending the help event directly opens the tip without moving the mouse or waiting for
        // the hover delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), edStart->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edStart, &help);
        QTRY_VERIFY(VisibleToolTip() != nullptr);
        QCOMPARE(ShownText(VisibleToolTip()).trimmed(), hint);
    }

    // The study list's boxes: a damaged line's report, an error naming the program's folder
    // and the question before clearing, under a caption and texts from the language file.
    void studyBoxes_data() {
        // The value is the object name expected of the box, and studyBoxes also uses it to choose
        // the study file and the action that brings the box up.
        QTest::addColumn<QString>("box");
        QTest::newRow("damaged line") << "StudyDamageBox";
        QTest::newRow("error") << "StudyErrorBox";
        QTest::newRow("clear") << "ClearStudyBox";
    }

    void studyBoxes() {
        QFETCH(QString, box);
        MakeFolder({});
        // A folder whose name is markup holds the program and its files.
        const QString folder = Path(QStringLiteral("<h1>HEAD<a href=x>LINK"));
        // The name has opening tags only: a closing tag contains a slash, which would split it
        // into two folders.
        QVERIFY(QDir().mkdir(folder));
        // Kalmoria.C01 is not moved, because an edited copy of it is written into the folder
        // below.
        for (const char* name : {"Kalmoria.C02", "Kalmoria.D01", "Kalmoria.D02", "kalmviewennl"})
            QVERIFY(QFile::rename(Path(QLatin1String(name)), folder + '/' + QLatin1String(name)));
        const QByteArray caption = "<h1>Study</h1>";
        const QByteArray damaged = "<b>Unreadable</b> <a href=\"http://x.example/\">line</a>";
        const QByteArray question = "<h1>Clear</h1> <a href=\"http://x.example/\">all</a>?";
        QByteArray english = kalm::test::ReadBytes(FixtureDir + "Kalmoria.C01");
        // QByteArray::replace changes nothing when the searched text is absent, so these strings
        // must match the fixture byte for byte. A miss shows up later as a wrong caption or text.
        english.replace("M157,Study list\r\n", "M157," + caption + "\r\n");
        english.replace("M165,Remove every word of this language pair from the study list?",
                        "M165," + question);
        english.replace("M171,A line of the study list cannot be read; it is kept as it is",
                        "M171," + damaged);
        QVERIFY(WriteBytes(folder + "/Kalmoria.C01", english));
        const QString study = folder + "/Kalmduoennl.STUDY";
        if (box == "StudyErrorBox") {
            // A folder under the study file's name makes the later write fail, which brings up the
            // error box.
            QVERIFY(QDir().mkdir(study));
        } else {
            // The damage case gets a line without tabs. The clear case gets four fields separated
            // by tabs, so the list has a word to clear.
            QVERIFY(WriteBytes(study, box == "StudyDamageBox" ? "<h1>no word</h1>\n"
                                                              : "1\t2\tbird\t2025-01-01\n"));
        }
        struct {
            QString Name, Caption, Text;
            // Starts as NoButton, so a box without a default button cannot pass the check for No.
            QMessageBox::StandardButton Default = QMessageBox::NoButton;
        } seen;
        AnswerNextModal([&seen](QWidget* modal) {
            auto* shown = qobject_cast<QMessageBox*>(modal);
            if (!shown) return;
            seen.Name = shown->objectName();
            seen.Caption = shown->windowTitle();
            // qt_msgbox_label is the name Qt itself gives the label holding a message box's main
            // text.
            if (auto* label = shown->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                seen.Text = ShownText(label);
            if (shown->defaultButton())
                seen.Default = shown->standardButton(shown->defaultButton());
            // Takes No where the box offers it, so the clear question is declined; the other boxes
            // are closed with OK.
            shown
                ->button(shown->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No
                                                                            : QMessageBox::Ok)
                ->click();
        });
        // The damage case needs no action after this: its box comes from starting on the
        // unreadable line.
        StartWindow(folder + "/kalmviewennl");
        // Starring writes the study file, which cannot replace a folder.
        if (box == "StudyErrorBox") Child<QAction>("Star1")->trigger();
        if (box == "ClearStudyBox") {
            Child<QAction>("ShowStudy1")->trigger();
            auto* window = frmListMenu->findChild<QWidget*>(QStringLiteral("frmStudy"));
            QVERIFY(window);
            window->findChild<QAbstractButton*>(QStringLiteral("btnClear"))->click();
        }
        // Waits, since the box may open later than the action. A modal that is no message box
        // leaves the name empty and fails here.
        QTRY_COMPARE(seen.Name, box);
        QCOMPARE(seen.Caption, QString::fromLatin1(caption));
        if (box == "StudyDamageBox") {
            QVERIFY2(seen.Text.startsWith(QString::fromLatin1(damaged + ":")),
                     qPrintable(seen.Text));
            // The damaged line is quoted after its number, so its own tags must survive as well as
            // those of the language file's message.
            QVERIFY2(seen.Text.contains(QStringLiteral("line 1: <h1>no word</h1>")),
                     qPrintable(seen.Text));
        } else if (box == "StudyErrorBox") {
            QVERIFY2(seen.Text.contains(QStringLiteral("<h1>HEAD<a href=x>LINK")),
                     qPrintable(seen.Text));
        } else {
            QCOMPARE(seen.Text, QString::fromLatin1(question));
            // Pressing Enter without reading must not clear the list.
            QCOMPARE(seen.Default, QMessageBox::No);
        }
    }

    void reasonPhraseInTheUpdateFailureBox() {
        MakeFolder({});
        HttpServer server("server", nullptr);
        const QByteArray reason = "<h1>Down</h1> <a href=\"http://x.example/\">see</a>";
        // The reason phrase and the body both hold markup, but only the phrase is looked for in
        // the box.
        server.setScript({{500, reason, "<h1>body</h1>", {}, false}});
        // Written before Start, so that the settings already name the local test server when the
        // window opens.
        QVERIFY(WriteBytes(Path(QStringLiteral("Kalmduoennl.INI")),
                           "[Kalmduoennl]\r\nUpdateServer=" + server.address() + "\r\n"));
        Start();
        ShownBox seen;
        ReadNextBox(seen, QMessageBox::Ok);
        Child<QAction>("CheckForUpdate")->trigger();
        QVERIFY(seen.Shown);
        QVERIFY2(seen.Text.contains(QString::fromLatin1(reason)), qPrintable(seen.Text));
    }
};

QTEST_MAIN(OutsideTextTest)
#include "outside_text_test.moc"
