// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "app/edit_commands.h"
#include "app/history_commands.h"
#include "app/import_commands.h"
#include "app/languages_menu.h"
#include "app/main_window.h"
#include "app/manual_window.h"
#include "app/study_commands.h"
#include "review/review_commands.h"
#include "languages/captions.h"
#include "languages/learner_captions.h"
#include "languages/menu_mnemonic.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "study/study_texts.h"

namespace kalm::gui {

namespace {

constexpr CommandKeys NoKey{};

// A key of its own, the same on every desktop.
constexpr CommandKeys Key(QKeyCombination key) { return {QKeySequence::UnknownKey, key}; }

// The desktop's `standard` key, `fallback` where it has none, and `extra` besides.
constexpr CommandKeys Standard(QKeySequence::StandardKey standard, QKeyCombination fallback,
                               QKeyCombination extra = QKeyCombination::fromCombined(0)) {
    return {standard, fallback, extra};
}

constexpr int Message(StudyText text) { return static_cast<int>(text); }

using enum CommandMenu;
using Window = TfrmListMenu;

const CommandInfo Commands[] = {
    {"ExportList1", Message(StudyText::ExportList), NoKey, 'E', File, WholeWindow,
     [](Window& w, bool) { w.Study()->ExportList(); }},
    {"Print1", Message(StudyText::Print), Key(Qt::CTRL | Qt::Key_P), 'P', File,
     WholeWindow | OverWordBox, [](Window& w, bool) { w.Study()->PrintList(); }},
    {"ImportTable1", MsgImportTable, NoKey, 'I', File, SeparatorBefore | WholeWindow,
     [](Window& w, bool) { w.Imports()->ImportTableAsked(); }},
    {"ImportFreedict1", MsgImportFreedict, NoKey, 'D', File, WholeWindow,
     [](Window& w, bool) { w.Imports()->ImportFreedictAsked(); }},
    {"UndoImport1", MsgUndoImport, NoKey, 'U', File, StartsDisabled | WholeWindow,
     [](Window& w, bool) { w.Imports()->UndoImportAsked(); }},
    {"Exit1", MsgExit, Standard(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q), NoMnemonic, File,
     SeparatorBefore, [](Window& w, bool) { w.Exit1Click(); }},

    // Undo and Redo leave their keys to a text field that has the focus, which undoes its own
    // typing with them.
    {"NewWord1", MsgNewWord, Standard(QKeySequence::New, Qt::CTRL | Qt::Key_N), 'N', Edit, NoFlags,
     [](Window& w, bool) { w.Edits()->NewWord(); }},
    {"EditWord1", MsgEditWord, Key(Qt::Key_F2), 'E', Edit, NoFlags,
     [](Window& w, bool) { w.Edits()->EditWord(); }},
    // Its key, Delete, works in the word list alone (never in a text field).
    {"DeleteWord1", MsgDeleteWord, NoKey, 'D', Edit, NoFlags,
     [](Window& w, bool) { w.Edits()->DeleteWord(); }},
    {"Undo1", MsgUndo, Standard(QKeySequence::Undo, Qt::CTRL | Qt::Key_Z), 'U', Edit,
     SeparatorBefore | StartsDisabled, [](Window& w, bool) { w.Edits()->Undo(); }},
    {"Redo1", MsgRedo, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 'R', Edit, StartsDisabled,
     [](Window& w, bool) { w.Edits()->Redo(); }},
    {"Preferences1", MsgPreferences, Standard(QKeySequence::Preferences, Qt::CTRL | Qt::Key_Comma),
     'P', Edit, SeparatorBefore, [](Window& w, bool) { w.Preferences1Click(); }},

    // The word box would take Ctrl+D as "delete the next letter"; here it stars.
    {"Star1", Message(StudyText::Star), Key(Qt::CTRL | Qt::Key_D), 'S', Study,
     Checkable | WholeWindow | OverWordBox, [](Window& w, bool) { w.Study()->ToggleStar(); }},
    {"ShowStudy1", Message(StudyText::ShowStudy), NoKey, 'L', Study, WholeWindow,
     [](Window& w, bool) { w.Study()->ShowStudy(); }},
    {"ExportStudy1", Message(StudyText::ExportStudy), NoKey, 'E', Study, WholeWindow,
     [](Window& w, bool) { w.Study()->ExportStudy(); }},
    {"Review1", MsgReview, Key(Qt::CTRL | Qt::Key_R), 'R', Study, SeparatorBefore | WholeWindow,
     [](Window& w, bool) { w.Review()->ShowReview(); }},
    {"Statistics1", MsgStatistics, NoKey, 'T', Study, WholeWindow,
     [](Window& w, bool) { w.Review()->ShowStatistics(); }},
    {"Speak1", Message(StudyText::Speak), Key(Qt::Key_F5), 'P', Study,
     SeparatorBefore | WholeWindow | OverWordBox, [](Window& w, bool) { w.Study()->Speak(); }},

    // Ctrl+= as well, the same key as Ctrl++ without Shift on most layouts.
    {"ZoomIn1", MsgZoomIn,
     Standard(QKeySequence::ZoomIn, Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal), 'I', View,
     NoFlags, [](Window& w, bool) { w.ZoomLists(1); }},
    {"ZoomOut1", MsgZoomOut, Standard(QKeySequence::ZoomOut, Qt::CTRL | Qt::Key_Minus), 'O', View,
     NoFlags, [](Window& w, bool) { w.ZoomLists(-1); }},
    {"ZoomReset1", MsgZoomReset, Key(Qt::CTRL | Qt::Key_0), 'N', View, NoFlags,
     [](Window& w, bool) { w.ZoomLists(0); }},
    {"ShowGrammar1", MsgShowGrammar, NoKey, 'G', View, SeparatorBefore | Checkable,
     [](Window& w, bool checked) { w.ShowGrammarClick(checked); }},
    {"LookupSelection1", MsgLookupSelection, NoKey, 'L', View, Checkable,
     [](Window& w, bool checked) { w.LookupSelectionClick(checked); }},

    {"Back1", MsgBack, Standard(QKeySequence::Back, Qt::ALT | Qt::Key_Left), 'B', Go,
     StartsDisabled, [](Window& w, bool) { w.GoBack(); }},
    {"Forward1", MsgForward, Standard(QKeySequence::Forward, Qt::ALT | Qt::Key_Right), 'F', Go,
     StartsDisabled, [](Window& w, bool) { w.GoForward(); }},
    {"History1", MsgHistory, Key(Qt::CTRL | Qt::Key_H), 'H', Go,
     SeparatorBefore | WholeWindow | OverWordBox,
     [](Window& w, bool) { w.History()->ShowHistory(); }},
    // Enabled once the translations are gathered, after the window shows.
    {"FindInTranslations1", MsgFindInTranslations, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_F), 'T', Go,
     SeparatorBefore | Checkable | StartsDisabled | WholeWindow,
     [](Window& w, bool checked) { w.FindInTranslationsClick(checked); }},

    {"Manual1", MsgManual, Standard(QKeySequence::HelpContents, Qt::Key_F1), 'M', Help, NoFlags,
     [](Window&, bool) { ShowManual(); }},
    {"AboutApp1", MsgAbout, NoKey, NoMnemonic, Help, NoFlags,
     [](Window& w, bool) { w.AboutApp1Click(); }},
    {"CheckForUpdate", MsgCheckForUpdate, NoKey, NoMnemonic, Help, NoFlags,
     [](Window& w, bool) { w.CheckForUpdateClick(); }},

    // To the word box from anywhere in the window.
    {"FindWord1", 0, Standard(QKeySequence::Find, Qt::CTRL | Qt::Key_F, Qt::CTRL | Qt::Key_L),
     NoMnemonic, None, WholeWindow, [](Window& w, bool) { w.FocusWordBox(); }},
};

const MenuInfo Menus[] = {
    {File, "File1", MsgFile, FirstCharacter},  // as the designed caption has it
    {Edit, "Edit1", MsgEditMenu, 'E'},
    {Study, "Study1", Message(StudyText::StudyMenu), 'S'},
    {View, "View1", MsgViewMenu, 'V'},
    {Go, "Go1", MsgGoMenu, 'G'},
    {Help, "Help", MsgHelp, NoMnemonic},  // its caption shows no letter
};

// The order in which the menus of the bar take their letters: File, Study and Help first, so
// that the captions of the Languages, View and Go menus never move theirs; Edit, which came
// later, takes its letter last, so that it moves none of theirs either.
constexpr CommandMenu LetterOrder[] = {File, Study, Help, Languages, View, Go, Edit};

constexpr size_t Index(CommandMenu menu) { return static_cast<size_t>(menu); }

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// `text` with the mnemonic `mnemonic`; the letter it takes is added to `taken`.
QString Marked(const QString& text, char mnemonic, std::string& taken) {
    if (mnemonic == NoMnemonic) return text;
    if (mnemonic == FirstCharacter) {
        const char first = text.isEmpty() ? 0 : text.front().toLatin1();
        if (IsAsciiLetter(first)) taken += AsciiLower(first);
        return QLatin1Char('&') + text;
    }
    return FromUtf8(WithMnemonic(text.toUtf8().toStdString(), mnemonic, taken));
}

}  // namespace

std::span<const CommandInfo> CommandTable() { return Commands; }

std::span<const MenuInfo> MenuTable() { return Menus; }

QList<QKeySequence> KeysOf(const CommandKeys& keys) {
    QList<QKeySequence> shown;
    if (keys.standard != QKeySequence::UnknownKey) shown = QKeySequence::keyBindings(keys.standard);
    if (shown.isEmpty() && keys.fallback.toCombined() != 0) shown << QKeySequence(keys.fallback);
    if (keys.extra.toCombined() != 0) shown << QKeySequence(keys.extra);
    return shown;
}

WindowCommands::WindowCommands(TfrmListMenu& window, QMenuBar* bar,
                               std::span<const CommandInfo> commands)
    : QObject(&window), m_commands(commands) {
    setObjectName(QStringLiteral("WindowCommands"));
    for (const MenuInfo& info : MenuTable()) {
        auto* menu = new QMenu(bar);
        menu->setObjectName(QLatin1String(info.objectName));
        bar->addMenu(menu);
        m_menus[Index(info.menu)] = menu;
    }
    for (const CommandInfo& command : m_commands) {
        auto* action = new QAction(&window);
        action->setObjectName(QLatin1String(command.objectName));
        action->setShortcuts(KeysOf(command.keys));
        action->setCheckable((command.flags & Checkable) != 0);
        action->setEnabled((command.flags & StartsDisabled) == 0);
        if (QMenu* menu = Menu(command.menu)) {
            if ((command.flags & SeparatorBefore) != 0) menu->addSeparator();
            menu->addAction(action);
        }
        if ((command.flags & WholeWindow) != 0) window.addAction(action);
        connect(action, &QAction::triggered, &window,
                [&window, run = command.run](bool checked) { run(window, checked); });
        m_actions.push_back(action);
    }
    // The built-in English captions, which stay when the start-up ends before the language
    // files are read. Tables with no text at all, made once (a temporary of them is large).
    static const LanguageTables noTables;
    Retranslate(noTables, 0, nullptr);
}

QAction* WindowCommands::Action(std::string_view objectName) const {
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (objectName == m_commands[i].objectName) return m_actions[i];
    }
    qFatal("no command %.*s", static_cast<int>(objectName.size()), objectName.data());
}

std::string WindowCommands::Retranslate(const LanguageTables& tables, int lang,
                                        LanguagesMenu* languages) {
    auto caption = [&](int message) { return SlotText(lang, ShownMessage(tables, message, lang)); };
    std::string inBar;
    for (CommandMenu menu : LetterOrder) {
        if (menu == CommandMenu::Languages) {
            if (languages) languages->Retranslate(lang, inBar);
            continue;
        }
        const MenuInfo& info = *std::ranges::find(Menus, menu, &MenuInfo::menu);
        const QString text = caption(info.message);
        Menu(menu)->setTitle(Marked(text, info.mnemonic, inBar));
        Menu(menu)->setAccessibleName(text);
        // A desktop may give a caption without a letter its first free one: the menus after
        // it keep clear of that.
        if (info.mnemonic == NoMnemonic) {
            const std::string bytes = text.toUtf8().toStdString();
            WithMnemonic(bytes, bytes.empty() ? 'a' : bytes.front(), inBar);
        }
    }
    std::array<std::string, Index(CommandMenu::None) + 1> inMenu;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const CommandInfo& command = m_commands[i];
        if (command.message == 0) continue;
        const QString text = caption(command.message);
        m_actions[i]->setText(Marked(text, command.mnemonic, inMenu[Index(command.menu)]));
        // The hint is the caption without a mnemonic, also where one is appended to it.
        m_actions[i]->setToolTip(QString(text).remove(QStringLiteral("...")));
    }
    return inBar;
}

void WindowCommands::RetranslateAction(std::string_view objectName, const LanguageTables& tables,
                                       int lang) {
    size_t wanted = 0;
    while (wanted < m_commands.size() && objectName != m_commands[wanted].objectName) ++wanted;
    if (wanted == m_commands.size() || m_commands[wanted].message == 0) return;
    const CommandMenu menu = m_commands[wanted].menu;
    auto caption = [&](int message) { return SlotText(lang, ShownMessage(tables, message, lang)); };
    // The letters that the captions before it in its menu take, as Retranslate gives them.
    std::string inMenu;
    for (size_t i = 0; i < wanted; ++i) {
        const CommandInfo& command = m_commands[i];
        if (command.message != 0 && command.menu == menu)
            Marked(caption(command.message), command.mnemonic, inMenu);
    }
    const QString text = caption(m_commands[wanted].message);
    m_actions[wanted]->setText(Marked(text, m_commands[wanted].mnemonic, inMenu));
    m_actions[wanted]->setToolTip(QString(text).remove(QStringLiteral("...")));
}

void WindowCommands::WatchWordBox(QLineEdit* box) {
    m_wordBox = box;
    box->installEventFilter(this);
}

bool WindowCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_wordBox && event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (size_t i = 0; i < m_commands.size(); ++i) {
            if ((m_commands[i].flags & OverWordBox) != 0 &&
                m_actions[i]->shortcuts().contains(pressed)) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kalm::gui
