// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping a window's lists their height when its captions change to a taller script.

#include <QList>
#include <functional>

class QAbstractItemView;
class QMainWindow;
class QObject;
class QWidget;

namespace kalm::gui {

// Runs `recaption` (new captions and fonts for `window`) so that `list` keeps its height: the
// window's other controls, its menu and status bar keep the tallest height they have had (so
// switching back and forth does not make the window grow step by step), and the window grows
// by what the list would lose, as far as the screen allows.
void KeepListHeight(QMainWindow& window, const QWidget& list,
                    const std::function<void()>& recaption);

// Keeps `window` (a window or a dialog) inside its screen's available area, frame and all:
// its size cut to the area and its frame moved onto it. `lists` give up height, down to five
// rows, and width, down to a dozen letters, where the window as designed does not fit.
void FitToScreen(QWidget& window, const QList<QAbstractItemView*>& lists = {});

// From now on every window and dialog of the program but `mainWindow` (which fits itself)
// is fitted to its screen as it is shown. The watch ends with `mainWindow`.
void FitWindowsAsShown(QWidget& mainWindow);

}  // namespace kalm::gui
