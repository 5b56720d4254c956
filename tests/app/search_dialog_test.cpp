// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The search dialog refuses a pattern with a character that language A's code page cannot
// hold: it says so in the dialog and stays open, instead of searching for a byte 0x7F.

#include "search/search_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/window_test_support.h"
#include "languages/slot_text.h"

using kalm::gui::frmListMenu;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::FixtureDir;
using kalm::test::ShownText;
using kalm::test::WriteBytes;

namespace {

// What the dialog showed after a refused Search, and whether it stayed.
struct Refusal {
    // The defaults describe a dialog that never came up, so a callback that did not run fails the
    // first check of the test.
    bool StayedOpen = false;
    bool Shown = false;
    QString Message;
    QString FieldAfterwards;
};

}  // namespace

// Each row starts the real window on a fresh folder and runs the search dialog twice: once with
// the refused pattern and Cancel, once with the refused pattern followed by one that is accepted.
// The first run shows that a refusal changes nothing outside the dialog, the second that the
// dialog still works after one.
class SearchDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

    void Start(const QByteArray& settings) {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char* name : {"Kalmoria.C01", "Kalmoria.C02", "Kalmoria.C05", "Kalmoria.D01",
                                 "Kalmoria.D02", "Kalmoria.D05"}) {
            QVERIFY(QFile::copy(FixtureDir + QLatin1String(name), Path(QLatin1String(name))));
            // QFile::copy takes over the permissions of the source, so copies of read-only
            // fixtures would be read-only too.
            QFile::setPermissions(Path(QLatin1String(name)), QFile::ReadOwner | QFile::WriteOwner);
        }
        QVERIFY(WriteBytes(Path(QStringLiteral("Kalmduoennl.INI")), settings));
        // An empty file is enough here, as the test only hands its path to StartWindow.
        QVERIFY(WriteBytes(Path(QStringLiteral("kalmviewennl")), QByteArray()));
        kalm::test::StartWindow(Path(QStringLiteral("kalmviewennl")));
    }

    // Types `refused` and presses Search, reads the dialog, then types `accepted` (when
    // given) and presses Search again, or cancels.
    Refusal Search(const QString& refused, const QString& accepted) {
        Refusal seen;
        // Runs while the dialog is open, inside the click on the main window's button below. It
        // may therefore fill `seen` by reference, while the patterns are copied.
        AnswerNextModal([&seen, refused, accepted](QWidget* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("edSearch"));
            auto* search = dialog->findChild<QPushButton*>(QStringLiteral("btnSearch"));
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("lbRefused"));
            field->setText(refused);
            QTest::mouseClick(search, Qt::LeftButton);
            // Read straight after the click, before a second pattern can close the dialog.
            seen.StayedOpen = dialog->isVisible();
            seen.Shown = message && message->isVisible();
            if (message) seen.Message = ShownText(message);
            seen.FieldAfterwards = field->text();
            if (!accepted.isEmpty()) {
                field->setText(accepted);
                QTest::mouseClick(search, Qt::LeftButton);
            }
            // An accepted pattern has already closed the dialog; Cancel is pressed only when it is
            // still open, as after a refusal with no second pattern. Without it the click below
            // would not return.
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        });
        // Comes after AnswerNextModal, because this click returns only when the dialog has closed.
        QTest::mouseClick(Child<QPushButton>("btnSearch"), Qt::LeftButton);
        return seen;
    }

private slots:
    void init() { kalm::test::ResetProgramState(); }

    void cleanup() {
        // The windows go before the folder that holds their files.
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    void characterOutsideTheCodePageIsRefused_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<int>("rows");
        QTest::newRow("Cyrillic in English")
            << QByteArray("[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n")
            << QString::fromUtf8("ho\u0436*")
            << QString::fromUtf8("Characters that cannot occur in English words: \u0436")
            << QStringLiteral("ho*") << 2;
        QTest::newRow("two characters, each once")
            << QByteArray("[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n")
            << QString::fromUtf8("\u015F?\u0436\u015F")
            << QString::fromUtf8("Characters that cannot occur in English words: \u015F\u0436")
            << QStringLiteral("HOUSE") << 1;
        // Here the message itself comes in the interface language, and an accent is refused that
        // other languages of the fixture may well have.
        QTest::newRow("accent in Thai, Thai interface")
            << QByteArray("[Kalmduoennl]\r\nLang=5\r\nLangA=5\r\nLangB=1\r\n")
            << QString::fromUtf8("\u00E9*")
            << QString::fromUtf8(
                   "\u0E15\u0E31\u0E27\u0E2D\u0E31\u0E01\u0E29\u0E23\u0E17\u0E35\u0E48\u0E44"
                   "\u0E21\u0E48\u0E21\u0E35\u0E43\u0E19\u0E04\u0E33\u0E20\u0E32\u0E29\u0E32"
                   "\u0E44\u0E17\u0E22: \u00E9")
            << QString::fromUtf8("\u0E2B*") << 1;
    }

    void characterOutsideTheCodePageIsRefused() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, accepted);
        QFETCH(int, rows);
        Start(settings);
        const Refusal seen = Search(typed, QString());
        QVERIFY(seen.StayedOpen);
        QVERIFY(seen.Shown);
        QCOMPARE(seen.Message, message);
        QCOMPARE(seen.FieldAfterwards, typed);
        // Cancelling after a refusal leaves no search behind, neither in the state nor in the
        // label.
        QCOMPARE(kalm::App().SearchText, std::string());
        QCOMPARE(Child<QLabel>("lblSearch")->text(), QString());

        // A pattern the code page holds is taken as before.
        Search(typed, accepted);
        // SearchText holds bytes in the code page of language A, so it is turned back into Unicode
        // before it is compared with what was typed.
        QCOMPARE(kalm::gui::SlotText(kalm::App().LangA, kalm::App().SearchText), accepted);
        QCOMPARE(Child<QListView>("lbLangA")->model()->rowCount(), rows);
    }
};

QTEST_MAIN(SearchDialogTest)
#include "search_dialog_test.moc"
