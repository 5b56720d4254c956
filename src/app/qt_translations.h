// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (message box buttons, the line edit's context menu) in the interface
// language, from the translations that come with Qt.

namespace kalm::gui {

// Installs Qt's translation for the language of `slot`, replacing the one installed before;
// English and a language Qt has no translation for give Qt's built-in English.
void FollowInterfaceLanguage(int slot);

}  // namespace kalm::gui
