// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/languages_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "languages/captions.h"
#include "languages/flag_pictures.h"
#include "languages/learner_captions.h"
#include "languages/menu_mnemonic.h"
#include "languages/slot_text.h"

namespace kalm::gui {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), text.size()); }

// The menu caption of `bytes` in the code page of `lang`, with a mnemonic.
QString MenuCaption(int lang, const std::string& bytes, char preferred, std::string& taken) {
    // The bytes are first decoded from the slot's code page, since WithMnemonic is given UTF-8.
    // `taken` is passed on from caption to caption, so that those sharing a menu also share one
    // record of used letters.
    return FromUtf8(WithMnemonic(Utf8(SlotText(lang, bytes)), preferred, taken));
}

}  // namespace

LanguagesMenu::LanguagesMenu(QMenuBar* bar, QAction* before,
                             const std::array<bool, LanguageCount + 1>& hasLanguageFile,
                             QObject* parent)
    : QObject(parent), m_hasFile(hasLanguageFile) {
    // This title and those of the columns are placeholders until Retranslate sets the captions.
    // The object names stay the same in every language.
    m_menu = new QMenu(QStringLiteral("Languages"), bar);
    m_menu->setObjectName(QStringLiteral("Languages1"));
    bar->insertMenu(before, m_menu);
    m_a = MakeColumn("LanguageA1", "LangAAction");
    m_b = MakeColumn("LanguageB1", "LangBAction");
    m_interface = MakeColumn("InterfaceLanguage1", "LangAction");
    // Slots count from 1, so index 0 of the arrays stays unused. A slot without a language file
    // has a null action and gets no connection.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (QAction* a = m_a.Actions[slot]) {
            // triggered comes from a user's choice and not from setChecked, so Check can set the
            // marks without sending these signals back.
            connect(a, &QAction::triggered, this,
                    [this, slot] { emit listLanguageChosen(ListSide::A, slot); });
        }
        if (QAction* b = m_b.Actions[slot]) {
            connect(b, &QAction::triggered, this,
                    [this, slot] { emit listLanguageChosen(ListSide::B, slot); });
        }
        if (QAction* u = m_interface.Actions[slot]) {
            connect(u, &QAction::triggered, this,
                    [this, slot] { emit interfaceLanguageChosen(slot); });
        }
    }
}

LanguagesMenu::Column LanguagesMenu::MakeColumn(const char* menuName, const char* actionPrefix) {
    Column column;
    column.Menu = m_menu->addMenu(QString::fromLatin1(menuName));
    column.Menu->setObjectName(QString::fromLatin1(menuName));
    column.Group = new QActionGroup(column.Menu);
    // Optional, so that the items can be set from the choice whatever it is.
    column.Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (!m_hasFile[slot]) continue;
        // The slot number is the item's text until Retranslate puts the language name there.
        QAction* action = column.Menu->addAction(QIcon(FlagPicture(slot)), QString::number(slot));
        action->setObjectName(QString::fromLatin1(actionPrefix) + QString::number(slot));
        action->setCheckable(true);
        column.Group->addAction(action);
        column.Actions[slot] = action;
    }
    return column;
}

void LanguagesMenu::Retranslate(int lang, std::string& taken) {
    const LearnerCaptions c = ComposeLearnerCaptions(Languages(), lang);
    m_menu->setTitle(MenuCaption(lang, c.LanguagesMenu, 'L', taken));
    // Mnemonics must differ only within one menu, so there are three scopes: `taken` for the menu
    // bar, this string for the three submenus, and a new `inColumn` for the items of each column.
    std::string inMenu;
    m_a.Menu->setTitle(MenuCaption(lang, c.LanguageAMenu, 'W', inMenu));
    m_b.Menu->setTitle(MenuCaption(lang, c.LanguageBMenu, 'T', inMenu));
    m_interface.Menu->setTitle(MenuCaption(lang, c.InterfaceMenu, 'I', inMenu));
    for (Column* column : {&m_a, &m_b, &m_interface}) {
        column->Menu->setAccessibleName(SlotText(lang, column == &m_a   ? c.LanguageAMenu
                                                       : column == &m_b ? c.LanguageBMenu
                                                                        : c.InterfaceMenu));
        std::string inColumn;
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            QAction* action = column->Actions[slot];
            if (!action) continue;
            std::string name = TableLanguageName(Languages(), slot, lang);
            // A slot that its language files leave unnamed still needs a caption.
            if (IsBlank(name) || name == "-") name = std::to_string(slot);
            // front() needs a string that is not empty, which the slot number covers for a blank
            // name: slot 7 without a name becomes "7".
            const char first = Utf8(SlotText(lang, name)).front();
            action->setText(MenuCaption(lang, name, first, inColumn));
        }
    }
    m_menu->setAccessibleName(SlotText(lang, c.LanguagesMenu));
}

// All marks are cleared first, so a slot that is out of range or has no language file leaves the
// column with nothing checked instead of the old choice.
void LanguagesMenu::CheckColumn(Column& column, int slot) {
    for (QAction* action : column.Actions) {
        if (action) action->setChecked(false);
    }
    if (slot >= 1 && slot <= LanguageCount && column.Actions[slot])
        column.Actions[slot]->setChecked(true);
}

void LanguagesMenu::Check(int langA, int langB, int lang) {
    CheckColumn(m_a, langA);
    CheckColumn(m_b, langB);
    CheckColumn(m_interface, lang);
}

}  // namespace kalm::gui
