// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Languages menu: the language of each list and the interface language, one checkable
// item per slot that has a language file, named in the interface language, with its flag.

#include <QObject>
#include <array>

#include "lists/language_choice.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace kalm::gui {

class LanguagesMenu : public QObject {
    Q_OBJECT
public:
    // Adds the menu `Languages1` to `bar` before `before`, with items for the slots marked in
    // `hasLanguageFile`.
    LanguagesMenu(QMenuBar* bar, QAction* before,
                  const std::array<bool, LanguageCount + 1>& hasLanguageFile, QObject* parent);

    // Captions, with mnemonics, in the interface language `lang`; `taken` holds the menu
    // bar's mnemonic letters and gets this menu's letter.
    void Retranslate(int lang, std::string& taken);
    // Checks the items of the current choice.
    void Check(int langA, int langB, int lang);

signals:
    void listLanguageChosen(kalm::ListSide side, int slot);
    void interfaceLanguageChosen(int slot);

private:
    struct Column {
        QMenu* Menu = nullptr;
        QActionGroup* Group = nullptr;
        std::array<QAction*, LanguageCount + 1> Actions{};
    };
    Column MakeColumn(const char* menuName, const char* actionPrefix);
    void CheckColumn(Column& column, int slot);

    std::array<bool, LanguageCount + 1> m_hasFile{};
    QMenu* m_menu = nullptr;
    Column m_a;
    Column m_b;
    Column m_interface;
};

}  // namespace kalm::gui
