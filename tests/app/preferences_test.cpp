// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences window: its model as tables of cases, then the real window on a fixture
// folder, opened by its key, driven by object name.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/preferences_dialog.h"
#include "app/window_test_support.h"
#include "program/identity.h"

using kalm::Setting;
using kalm::gui::frmListMenu;
using kalm::gui::PreferenceValues;
using kalm::test::AnswerNextModal;
using kalm::test::Child;
using kalm::test::ReadBytes;
using kalm::test::WriteBytes;

// Checks the preferences window at two levels. The first tests call the model functions directly
// with tables of cases: bringing stored values into range, accepting a typed server address and
// listing the changed settings. The others start the main window on a temporary fixture folder,
// open the dialog through OpenByKey and work its controls inside a callback that runs while the
// dialog is modal. Each callback must close the dialog, since OpenByKey returns only then; the
// effects are checked afterwards in the main window, the program state and the settings file.
class PreferencesTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

private:
    QAction* Action(const char* name) { return Child<QAction>(name); }

    // Opens the window by its key and runs `answer` on it.
    void OpenByKey(std::function<void(QWidget*)> answer) {
        // The callback may hold references to locals because the dialog opens and closes within
        // the key press below. The flag catches both a key that opens nothing and a modal with
        // another name.
        bool opened = false;
        AnswerNextModal([&](QWidget* dialog) {
            opened = dialog->objectName() == QStringLiteral("frmPreferences");
            answer(dialog);
        });
        const QList<QKeySequence> keys = Action("Preferences1")->shortcuts();
        // The desktop's Preferences key, or Ctrl+, where it has none.
        const QList<QKeySequence> desktop = QKeySequence::keyBindings(QKeySequence::Preferences);
        // Compares with the desktop's own bindings rather than a fixed key, so the test holds on
        // desktops with different standards.
        QCOMPARE(keys, desktop.isEmpty()
                           ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Comma)}
                           : desktop);
        frmListMenu->activateWindow();
        // Qt matches shortcuts in the active window, so the key is sent only once the window
        // really is active.
        QVERIFY(QTest::qWaitForWindowActive(frmListMenu));
        auto* list = Child<QListView>("lbLangA");
        list->setFocus();
        // Blocks until the dialog is closed, because the modal loop runs inside the key press.
        QTest::keySequence(list, keys.front());
        QVERIFY(opened);
    }

    template <typename T>
    static T* In(QWidget* dialog, const char* name) {
        T* control = dialog->findChild<T*>(QString::fromLatin1(name));
        // Stops the whole test program, so callers can use the result without a null check.
        // QVERIFY would not compile here: it returns without a value.
        if (!control) qFatal("no control %s", name);
        return control;
    }

    static void Choose(QWidget* dialog, const char* name, int data) {
        auto* combo = In<QComboBox>(dialog, name);
        // Looks items up by their data, not their text or position, so a choice works in each
        // interface language. findData gives -1 for a value the list lacks.
        const int index = combo->findData(data);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
    }

private slots:
    void init() { kalm::test::ResetProgramState(); }

    void cleanup() {
        // The windows go before the folder whose files they use.
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    void clampedAsTheReadersRead() {
        struct Case {
            const char* name;
            std::function<void(PreferenceValues&)> stored;
            std::function<void(PreferenceValues&)> expected;  // from the defaults
        };
        // Values are mended in different ways. Retention moves to the nearest limit, 50 to 70 and
        // 100 to 99, while a zoom of 33 goes to the normal 100 and not to a nearby step. An
        // interface language out of range takes language A: with A and B both 3 and Lang 9, B
        // becomes 1 and Lang becomes 3.
        const Case cases[] = {
            {"defaults stay", [](auto&) {}, [](auto&) {}},
            {"zoom that is no step is normal", [](auto& v) { v.Zoom = 33; },
             [](auto& v) { v.Zoom = 100; }},
            {"zoom step stays", [](auto& v) { v.Zoom = 125; }, [](auto& v) { v.Zoom = 125; }},
            {"retention below the range", [](auto& v) { v.DesiredRetention = 50; },
             [](auto& v) { v.DesiredRetention = 70; }},
            {"retention above the range", [](auto& v) { v.DesiredRetention = 100; },
             [](auto& v) { v.DesiredRetention = 99; }},
            {"negative new cards", [](auto& v) { v.NewCardsPerDay = -3; },
             [](auto& v) { v.NewCardsPerDay = 0; }},
            {"directions out of range are both", [](auto& v) { v.ReviewDirections = 7; },
             [](auto& v) { v.ReviewDirections = 0; }},
            {"directions B to A stay", [](auto& v) { v.ReviewDirections = 2; },
             [](auto& v) { v.ReviewDirections = 2; }},
            {"speech rate kept to the range", [](auto& v) { v.SpeechRate = -500; },
             [](auto& v) { v.SpeechRate = -100; }},
            {"pair without A", [](auto& v) { v.LangA = 0, v.LangB = 5, v.Lang = 0; },
             [](auto& v) { v.LangA = 1, v.LangB = 5, v.Lang = 1; }},
            {"B equal to A", [](auto& v) { v.LangA = 3, v.LangB = 3, v.Lang = 9; },
             [](auto& v) { v.LangA = 3, v.LangB = 1, v.Lang = 3; }},
        };
        for (const Case& c : cases) {
            // Both start from the defaults and get only the case's own changes, so the comparison
            // also fails if Clamped alters a field the case does not name.
            PreferenceValues stored, expected;
            c.stored(stored);
            c.expected(expected);
            QVERIFY2(kalm::gui::Clamped(stored) == expected, c.name);
        }
    }

    void updateServerAsTheCheckAcceptsIt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Empty in the refused rows, where it is not compared.
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty is no server") << "" << true << "";
        QTest::newRow("blanks are no server") << "   " << true << "";
        QTest::newRow("host") << "updates.example.org" << true << "updates.example.org";
        QTest::newRow("host and port, blanks around") << " host:8080 " << true << "host:8080";
        QTest::newRow("address as a browser shows it") << "http://host/" << true << "host";
        QTest::newRow("scheme in capitals") << "HTTP://host:81" << true << "host:81";
        QTest::newRow("IPv6 with port") << "[::1]:8080" << true << "[::1]:8080";
        QTest::newRow("path") << "host/path" << false << "";
        QTest::newRow("port out of range") << "host:99999" << false << "";
        QTest::newRow("scheme alone") << "http://" << false << "";
        QTest::newRow("other scheme") << "https://host" << false << "";
    }

    void updateServerAsTheCheckAcceptsIt() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        const std::optional<std::string> value =
            kalm::gui::UpdateServerFromTyped(typed.toStdString());
        // A result without a value means refused; a result holding an empty string means no
        // server, which is accepted. The two must stay apart, as blanks are valid input and a lone
        // scheme is not.
        QCOMPARE(value.has_value(), accepted);
        if (value) QCOMPARE(QString::fromStdString(*value), stored);
    }

    void onlyChangedSettingsAreWritten() {
        using Changes = std::vector<std::pair<Setting, std::string>>;
        struct Case {
            const char* name;
            std::function<void(PreferenceValues&)> change;
            Changes expected;
        };
        // The order of the result is fixed by the settings table, not by the order of assignment:
        // the second case sets the voice first, yet Zoom is expected first.
        const Case cases[] = {
            {"nothing changed", [](auto&) {}, {}},
            {"two values, in the table's order",
             [](auto& v) { v.SpeechVoice = "Bert", v.Zoom = 125; },
             {{Setting::Zoom, "125"}, {Setting::SpeechVoice, "Bert"}}},
            {"flags as 0 and 1",
             [](auto& v) { v.ShowGrammar = true, v.ReviewTyping = true; },
             {{Setting::ShowGrammar, "1"}, {Setting::ReviewTyping, "1"}}},
            {"the pair",
             [](auto& v) { v.LangA = 2, v.LangB = 1; },
             {{Setting::LangA, "2"}, {Setting::LangB, "1"}}},
            {"a server emptied",
             [](auto& v) { v.UpdateServer.clear(); },
             {{Setting::UpdateServer, ""}}},
        };
        PreferenceValues before;
        // Gives the last case something to empty. The server must then be listed with an empty
        // value, not left out, or the old address would stay in the file.
        before.UpdateServer = "host";
        for (const Case& c : cases) {
            PreferenceValues after = before;
            c.change(after);
            QVERIFY2(kalm::gui::ChangedSettings(before, after) == c.expected, c.name);
        }
    }

    // OK: the zoom and the interface language change in the main window at once, its menus'
    // check marks follow, and only what changed is written.
    void okAppliesAndWritesTheChanges() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        // Taken before the dialog opens, as the base for the zoomed size expected below.
        const int normal = Child<QListView>("lbLangA")->font().pointSize();
        OpenByKey([](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
            Choose(dialog, "cmbZoom", 125);
            Choose(dialog, "cmbLang", 2);
            QTest::mouseClick(In<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        // Integer arithmetic that rounds to the nearest point: a normal size of 10 gives 1300 /
        // 100 = 13, and 9 gives 1175 / 100 = 11.
        QCOMPARE(Child<QListView>("lbLangA")->font().pointSize(), (normal * 125 + 50) / 100);
        QCOMPARE(kalm::App().Lang, 2);
        QVERIFY(Action("LangAction2")->isChecked());
        QCOMPARE(Child<QMenu>("View1")->title(), QStringLiteral("B&eeld"));
        // The interface language is written by the settings writer's thread.
        QTRY_VERIFY(ReadBytes(Settings()).contains("Lang=2\r\n"));
        // Read again after the wait, so that the checks below see the file with the language
        // already in it.
        const QByteArray settings = ReadBytes(Settings());
        QVERIFY(settings.contains("[Kalmviewennl]\r\nZoom=125\r\n"));
        // Not even the names of unchanged settings may appear, so defaults are not written out
        // along with the changes.
        for (const char* untouched :
             {"ShowGrammar", "DesiredRetention", "SpeechRate", "UpdateServer", "ReviewTyping"})
            QVERIFY2(!settings.contains(untouched), untouched);

        // Again, now in Dutch: choosing language B for the left list swaps the pair there too.
        OpenByKey([](QWidget* dialog) {
            // The dialog opened after the change must itself be in Dutch, down to the names a
            // screen reader gets.
            QCOMPARE(In<QComboBox>(dialog, "cmbLang")->accessibleName(),
                     QStringLiteral("Taal van het programma"));
            QCOMPARE(In<QComboBox>(dialog, "cmbZoom")->currentData().toInt(), 125);
            Choose(dialog, "cmbLangA", 2);
            // Read before OK is pressed: the dialog swaps the pair as soon as the choice is made,
            // so it does not show the same language on both sides.
            QCOMPARE(In<QComboBox>(dialog, "cmbLangB")->currentData().toInt(), 1);
            In<QCheckBox>(dialog, "cbShowGrammar")->setChecked(true);
            In<QSpinBox>(dialog, "seNewCardsPerDay")->setValue(5);
            QTest::mouseClick(In<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        QCOMPARE(kalm::App().LangA, 2);
        QCOMPARE(kalm::App().LangB, 1);
        QVERIFY(Action("LangAAction2")->isChecked());
        QVERIFY(Action("ShowGrammar1")->isChecked());
        // Waits for both lines together, then takes one copy of the file for the remaining checks.
        QTRY_VERIFY(ReadBytes(Settings()).contains("LangA=2\r\nLangB=1\r\n"));
        const QByteArray after = ReadBytes(Settings());
        QVERIFY(after.contains("ShowGrammar=1\r\n"));
        QVERIFY(after.contains("NewCardsPerDay=5\r\n"));
    }

    // Cancel writes nothing; nor does OK over values the file holds out of range, shown as
    // the readers take them; an address the update check cannot use keeps OK from working.
    void cancelAndUnchangedWriteNothing() {
        MakeFolder();
        // Each value in the second section is outside what the program accepts, so the dialog has
        // to show something other than what the file holds.
        QVERIFY(WriteBytes(Settings(),
                           "[Kalmduoennl]\r\nLang=1\r\nLangA=1\r\nLangB=2\r\n"
                           "[Kalmviewennl]\r\nDesiredRetention=50\r\nNewCardsPerDay=-3\r\n"
                           "ReviewDirections=7\r\nSpeechRate=-500\r\nZoom=33\r\n"));
        kalm::test::StartWindow(m_exe);
        // Taken after the start, so anything written while starting is not mistaken for a change
        // made by the dialog.
        const QByteArray stored = ReadBytes(Settings());
        OpenByKey([](QWidget* dialog) {
            Choose(dialog, "cmbZoom", 200);
            Choose(dialog, "cmbLang", 5);
            In<QLineEdit>(dialog, "edUpdateServer")->setText("host:8080");
            QTest::mouseClick(In<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        });
        QCOMPARE(ReadBytes(Settings()), stored);
        // The language picked before Cancel must not have reached the running program either.
        QCOMPARE(kalm::App().Lang, 1);

        OpenByKey([](QWidget* dialog) {
            // The file's 50, -3, 7, -500 and 33 appear as 70, 0, the first direction, -100 and
            // 100.
            QCOMPARE(In<QSpinBox>(dialog, "seDesiredRetention")->value(), 70);
            QCOMPARE(In<QSpinBox>(dialog, "seNewCardsPerDay")->value(), 0);
            QCOMPARE(In<QComboBox>(dialog, "cmbReviewDirections")->currentIndex(), 0);
            QCOMPARE(In<QComboBox>(dialog, "cmbReviewDirections")->currentText(),
                     QStringLiteral("English \u2194 Dutch"));
            QCOMPARE(In<QSpinBox>(dialog, "seSpeechRate")->value(), -100);
            QCOMPARE(In<QComboBox>(dialog, "cmbZoom")->currentData().toInt(), 100);
            auto* server = In<QLineEdit>(dialog, "edUpdateServer");
            auto* ok = In<QPushButton>(dialog, "btnOK");
            server->setText("host/path");
            // OK follows the address as it is typed: a path disables it, and an empty field,
            // meaning no server, enables it again.
            QVERIFY(!ok->isEnabled());
            server->clear();
            QVERIFY(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        // The dialog showed 70 where the file says 50, yet the user changed nothing. The bytes
        // must be the same, so showing a corrected value does not count as a change.
        QCOMPARE(ReadBytes(Settings()), stored);
    }

    // Every control is named, and a screen reader hears its label.
    void controlsNamedAfterTheirLabels() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        int checked = 0;
        OpenByKey([&checked](QWidget* dialog) {
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                // Spin boxes and editable combo boxes contain a line edit of their own. Those
                // inner fields are left out by their parent, since the outer control carries the
                // name and label.
                const bool input = qobject_cast<QComboBox*>(control) ||
                                   qobject_cast<QSpinBox*>(control) ||
                                   qobject_cast<QCheckBox*>(control) ||
                                   (qobject_cast<QLineEdit*>(control) &&
                                    !qobject_cast<QComboBox*>(control->parentWidget()) &&
                                    !qobject_cast<QSpinBox*>(control->parentWidget()));
                if (!input) continue;
                ++checked;
                QVERIFY2(!control->objectName().isEmpty(), qPrintable(control->accessibleName()));
                QString label;
                // A check box shows its own text, so it has no separate label in the form.
                if (auto* box = qobject_cast<QCheckBox*>(control)) {
                    label = box->text();
                } else {
                    // The form is the group's layout, or one within the window's.
                    QWidget* shown = nullptr;
                    // labelForField returns null for a control that is not in that form, so the
                    // search goes on until a form knows it. If none does, the check below fails
                    // with the control's name.
                    for (QFormLayout* f : control->parentWidget()->findChildren<QFormLayout*>()) {
                        if ((shown = f->labelForField(control))) break;
                    }
                    QVERIFY2(shown, qPrintable(control->objectName()));
                    label = qobject_cast<QLabel*>(shown)->text();
                }
                QVERIFY2(!label.isEmpty(), qPrintable(control->objectName()));
                QCOMPARE(control->accessibleName(), label);
            }
            // Closes the dialog, without which OpenByKey would not return.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
        });
        // Shows that the loop really met the inputs instead of passing on an empty list. Adding or
        // removing a control in the dialog means changing this number.
        QCOMPARE(checked, 14);
    }
};

// The class with Q_OBJECT stands in a source file, so the moc output has to be included after it.
QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
