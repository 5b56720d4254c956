// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of the main window, each declared once in CommandTable: its object name, the
// message of its caption, its keys, its preferred mnemonic letter, its menu and what it runs.
// The menus, their shortcuts and their captions in every interface language are built from
// the table; code that needs a command's action asks for it by its object name.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace kalm {
struct LanguageTables;
}

namespace kalm::gui {

class LanguagesMenu;
class TfrmListMenu;

// The menus of the bar that hold commands, and None for a key of the window alone. The
// Languages menu lists slots, not commands; it only takes its letter among these.
enum class CommandMenu { File, Edit, Study, View, Go, Help, Languages, None };

// A caption's mnemonic: the letter preferred, or one of these. The language files' captions
// carry no "&", so each gets a Latin letter (WithMnemonic): Alt and the letter then work under
// every interface language.
inline constexpr char NoMnemonic = 0;        // the caption as it is
inline constexpr char FirstCharacter = '&';  // its first character, whatever that is

// The desktop's `standard` key where it has one, else `fallback`; `extra` besides.
struct CommandKeys {
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    QKeyCombination fallback = QKeyCombination::fromCombined(0);
    QKeyCombination extra = QKeyCombination::fromCombined(0);
};

enum CommandFlag : unsigned {
    NoFlags = 0,
    Checkable = 1,
    SeparatorBefore = 2,
    StartsDisabled = 4,  // until its owner enables it
    WholeWindow = 8,     // its key works wherever the focus is in the window, menus open or not
    OverWordBox = 16,    // the word box leaves its key to the command instead of editing with it
};

struct CommandInfo {
    const char* objectName;
    int message;  // of its caption; 0 for a command without one
    CommandKeys keys;
    char mnemonic;
    CommandMenu menu;
    unsigned flags;
    void (*run)(TfrmListMenu& window, bool checked);
};

struct MenuInfo {
    CommandMenu menu;
    const char* objectName;
    int message;
    char mnemonic;  // NoMnemonic: none shown, but its first free letter stays the menu's
};

// Every command, in the order of its menu.
std::span<const CommandInfo> CommandTable();
// The menus that hold commands, in the order of the bar.
std::span<const MenuInfo> MenuTable();

// The keys of `keys` on this desktop.
QList<QKeySequence> KeysOf(const CommandKeys& keys);

// The window's menus and command actions, built from the tables.
class WindowCommands : public QObject {
    Q_OBJECT
public:
    // Adds the menus to `bar` and the actions to them and to `window`.
    WindowCommands(TfrmListMenu& window, QMenuBar* bar,
                   std::span<const CommandInfo> commands = CommandTable());

    // The action named `objectName`; it must be in the table.
    QAction* Action(std::string_view objectName) const;
    QMenu* Menu(CommandMenu menu) const { return m_menus[static_cast<size_t>(menu)]; }

    // Captions, with mnemonics, from `tables` in the interface language `lang`, and those of
    // `languages` when given. Gives the letters the menus of the bar took.
    std::string Retranslate(const LanguageTables& tables, int lang, LanguagesMenu* languages);
    // The caption and hint of the one action named `objectName`, as Retranslate gives them;
    // nothing else is touched.
    void RetranslateAction(std::string_view objectName, const LanguageTables& tables, int lang);

    // The word box leaves the keys of the commands marked OverWordBox to them.
    void WatchWordBox(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::span<const CommandInfo> m_commands;
    std::vector<QAction*> m_actions;  // one per command, in table order
    std::array<QMenu*, static_cast<size_t>(CommandMenu::None) + 1> m_menus{};
    QLineEdit* m_wordBox = nullptr;
};

}  // namespace kalm::gui
