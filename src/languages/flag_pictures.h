// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flag pictures of the language slots, drawn in code so the program carries no image
// files; their colours are facts of the slot table.

#include <QPixmap>
#include <QSize>

namespace kalm::gui {

// The flag of slot `slot` (1..LanguageCount) at `size`; an empty picture outside.
QPixmap FlagPicture(int slot, QSize size = QSize(32, 20));

}  // namespace kalm::gui
