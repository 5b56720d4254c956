// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping a window's lists their height when its captions change to a taller script.

#include <functional>

class QMainWindow;
class QWidget;

namespace kalm::gui {

// Runs `recaption` (new captions and fonts for `window`) so that `list` keeps its height: the
// window's other controls, its menu and status bar keep the tallest height they have had (so
// switching back and forth does not make the window grow step by step), and the window grows
// by what the list would lose, as far as the screen allows.
void KeepListHeight(QMainWindow& window, const QWidget& list,
                    const std::function<void()>& recaption);

}  // namespace kalm::gui
