// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Words from other programs: the word of a --show start that the guard hands over, and the
// watched selection of other applications (View → Look up selected text).

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStatusBar>

#include "app/commands.h"
#include "app/import_commands.h"
#include "app/main_window.h"
#include "app/selection_lookup.h"
#include "dictionary/progress.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/lookup_text.h"
#include "program/identity.h"

namespace kalm::gui {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Message `id` in the interface language, with `<lang>` the name of `listSlot`.
QString StatusText(int id, int listSlot) {
    const int lang = App().Lang;
    return SlotText(lang, ReplacePlaceholder(ShownMessage(Languages(), id, lang), "<lang>",
                                             TableLanguageName(Languages(), listSlot, lang)));
}

}  // namespace

void TfrmListMenu::LookUpOutsideText(const std::string& utf8) {
    // An import's worker builds its records in the slots' record buffers that showing a word
    // decodes into; until it is done, words from outside are passed over.
    if (m_imports && m_imports->Running()) return;
    // Whatever another program sends is checked first: a line, a paragraph, control characters
    // and malformed bytes are no word and are passed over without a word said.
    const LookupText checked = CheckLookupText(utf8);
    if (checked.Verdict != LookupVerdict::Word) return;
    const QString word = FromUtf8(checked.Text);
    Guarded([&] {
        const int slot = App().LangA;
        const std::string outside = CharactersOutsideCodePage(SlotCodePage(slot), checked.Text);
        if (!outside.empty()) {
            // The unmappable byte would find some other word; better to say why none is shown.
            StatusBar1->showMessage(StatusText(MsgOutsideCharacters, slot)
                                        .replace(QStringLiteral("<characters>"), FromUtf8(outside))
                                        .replace(QStringLiteral("<word>"), word));
            return;
        }
        // The box is left empty: the window's next activation would clear it and go back to
        // the first word.
        if (!edStart->text().isEmpty()) {
            const QSignalBlocker quiet(edStart);
            edStart->clear();
        }
        DispWord(LocStart(std::string(TrimControls(SlotBytes(slot, word)))));
        StatusBar1->showMessage(
            StatusText(MsgLookedUpFromOutside, slot).replace(QStringLiteral("<word>"), word));
    });
}

void TfrmListMenu::StartSelectionLookup() {
    MakeSelectionLookup();
    const bool on = ReadLookupSelectionSetting();
    QAction* action = m_commands->Action("LookupSelection1");
    const QSignalBlocker quiet(action);
    action->setChecked(on);
    m_selectionLookup->SetOn(on);
}

void TfrmListMenu::MakeSelectionLookup() {
    if (m_selectionLookup) return;
    m_selectionLookup = new SelectionLookup(
        [this](const QString& text) {
            // While the splash shows, the lists are still being loaded.
            if (!Splash().SplashActive) LookUpOutsideText(text.toUtf8().toStdString());
        },
        this);
}

void TfrmListMenu::LookupSelectionClick(bool on) {
    // A start-up that failed early never read the settings that make the watch.
    MakeSelectionLookup();
    m_selectionLookup->SetOn(on);
    if (on && !m_selectionLookup->Supported())
        StatusBar1->showMessage(StatusText(MsgNoSelectionWatch, App().LangA));
    Guarded([&] { WriteLookupSelectionSetting(on); });
}

}  // namespace kalm::gui
