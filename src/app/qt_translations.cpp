// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "app/windows.h"
#include "languages/language_slots.h"

namespace kalm::gui {

// Swaps the installed QTranslator for the one of the interface language. The slot is noted before
// the early returns, so a repeated call with the same slot ends at once, even if nothing could be
// loaded.
void FollowInterfaceLanguage(int slot) {
    WindowState& state = Windows();
    if (slot == state.QtTranslationSlot) return;
    state.QtTranslation.reset();
    state.QtTranslationSlot = slot;
    const std::string_view code = LanguageSlot(slot).code;
    if (slot < 1 || code.empty() || code == "en") return;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(code.data(), code.size());
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    // Qt keeps only a pointer here, so the state must own the translator; destroying it also
    // uninstalls it.
    QCoreApplication::installTranslator(translator.get());
    state.QtTranslation = std::move(translator);
}

}  // namespace kalm::gui
