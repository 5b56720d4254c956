// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command table of the main window, checked as a table and in the real window: every
// command once, with its keys, in its menu; and a row added to the table is a working command.

#include "app/commands.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <map>
#include <memory>

#include "app/window_test_support.h"
#include "languages/builtin_texts.h"
#include "languages/learner_captions.h"

using kalm::gui::CommandInfo;
using kalm::gui::CommandMenu;
using kalm::gui::CommandTable;
using kalm::gui::frmListMenu;
using kalm::gui::KeysOf;
using kalm::gui::MenuInfo;
using kalm::gui::MenuTable;
using kalm::test::Child;

namespace {

int g_ran = 0;  // which added command ran

}  // namespace

class CommandsTest : public QObject, private kalm::test::FixtureFolder {
    Q_OBJECT

private slots:
    void init() { kalm::test::ResetProgramState(); }

    void cleanup() {
        kalm::test::DeleteWindows();
        m_dir.reset();
    }

    // Shortcuts work window-wide, so a key given twice would start neither command; a name
    // given twice would hide one action from the code that looks it up.
    void namesKeysAndLettersAreUnique() {
        QSet<QString> names;
        for (const MenuInfo& menu : MenuTable()) names << QLatin1String(menu.objectName);
        QSet<QKeySequence> keys;
        std::map<CommandMenu, QSet<QChar>> letters;
        for (const CommandInfo& command : CommandTable()) {
            const QString name = QLatin1String(command.objectName);
            QVERIFY2(!names.contains(name), qPrintable(name));
            names << name;
            for (const QKeySequence& key : KeysOf(command.keys)) {
                QVERIFY2(!key.isEmpty() && !keys.contains(key),
                         qPrintable(name + QLatin1Char(' ') + key.toString()));
                keys << key;
            }
            if (command.mnemonic == kalm::gui::NoMnemonic) continue;
            const QChar letter = QChar::fromLatin1(command.mnemonic).toLower();
            QVERIFY2(!letters[command.menu].contains(letter), qPrintable(name));
            letters[command.menu] << letter;
        }
    }

    // A caption without a built-in text would be empty where a language file lacks it.
    void everyCaptionHasABuiltInText() {
        for (const MenuInfo& menu : MenuTable()) {
            QVERIFY2(!kalm::BuiltInMessage(menu.message).empty(), menu.objectName);
        }
        for (const CommandInfo& command : CommandTable()) {
            if (command.menu == CommandMenu::None) continue;
            QVERIFY2(!kalm::BuiltInMessage(command.message).empty(), command.objectName);
        }
    }

    void everyCommandIsInTheWindowWithItsKeys() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        QStringList bar;
        for (QAction* menu : frmListMenu->menuBar()->actions()) bar << menu->menu()->objectName();
        bar.removeAll(QStringLiteral("Languages1"));
        QStringList tableMenus;
        for (const MenuInfo& menu : MenuTable()) {
            tableMenus << QLatin1String(menu.objectName);
            QVERIFY2(!Child<QMenu>(menu.objectName)->title().isEmpty(), menu.objectName);
        }
        QCOMPARE(bar, tableMenus);

        std::map<QString, QStringList> shown;  // each menu's commands, in their order
        for (const CommandInfo& command : CommandTable()) {
            auto* action = Child<QAction>(command.objectName);
            QCOMPARE(action->shortcuts(), KeysOf(command.keys));
            QCOMPARE(action->isCheckable(), (command.flags & kalm::gui::Checkable) != 0);
            if (command.menu == CommandMenu::None) {
                QVERIFY2(frmListMenu->actions().contains(action), command.objectName);
                continue;
            }
            QVERIFY2(!action->text().isEmpty(), command.objectName);
            const MenuInfo& menu = *std::ranges::find(MenuTable(), command.menu, &MenuInfo::menu);
            shown[QLatin1String(menu.objectName)] << QLatin1String(command.objectName);
        }
        for (const auto& [menu, commands] : shown) {
            QStringList items;
            for (QAction* item : Child<QMenu>(qPrintable(menu))->actions()) {
                if (!item->isSeparator()) items << item->objectName();
            }
            QCOMPARE(items, commands);
        }

        // No two actions of the window, the Languages items and the word label's key among
        // them, share a key.
        QSet<QKeySequence> keys;
        for (QAction* action : frmListMenu->findChildren<QAction*>()) {
            for (const QKeySequence& key : action->shortcuts()) {
                QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
                keys << key;
            }
        }
    }

    void addedCommandIsInItsMenuWithItsKey() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        using kalm::gui::OverWordBox;
        using kalm::gui::WholeWindow;
        // Select All is a key the word box takes for itself unless a command claims it.
        const CommandInfo added[] = {
            {"Added1",
             kalm::MsgZoomReset,
             {QKeySequence::UnknownKey, Qt::CTRL | Qt::Key_J},
             'S',
             CommandMenu::View,
             WholeWindow,
             [](kalm::gui::TfrmListMenu&, bool) { g_ran = 1; }},
            {"Added2",
             kalm::MsgZoomIn,
             {QKeySequence::SelectAll, Qt::CTRL | Qt::Key_A},
             'Z',
             CommandMenu::View,
             WholeWindow | OverWordBox,
             [](kalm::gui::TfrmListMenu&, bool) { g_ran = 2; }},
        };
        QMenuBar bar;
        auto* commands = new kalm::gui::WindowCommands(*frmListMenu, &bar, added);
        commands->WatchWordBox(Child<QLineEdit>("edStart"));
        QAction* action = commands->Action("Added1");
        QCOMPARE(commands->Menu(CommandMenu::View)->actions(),
                 (QList<QAction*>{action, commands->Action("Added2")}));
        QCOMPARE(action->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_J)});
        QCOMPARE(action->text(), QStringLiteral("Normal &size"));
        QCOMPARE(commands->Action("Added2")->text(), QStringLiteral("&Zoom in"));

        frmListMenu->activateWindow();
        QTRY_VERIFY(frmListMenu->isActiveWindow());
        g_ran = 0;
        QTest::keyClick(Child<QListView>("lbLangA"), Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(g_ran, 1);
        auto* box = Child<QLineEdit>("edStart");
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        g_ran = 0;
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(g_ran, 2);
        delete commands;
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
