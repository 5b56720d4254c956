// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps of the program's entry sequence, shared by the program, its tests and its
// benchmark so that all of them start the windows the same way.

class QWidget;

namespace kalm {
class PrevInstListener;
}

namespace kalm::gui {

class TfrmListMenu;

// "Kalmview List Words".
void SetApplicationTitle();

// Creates the splash window, shows it and draws it before the long start-up begins.
void ShowSplash();

// The About box and the search dialog, created hidden after the main window.
void CreateHiddenWindows(TfrmListMenu& listMenu);

// Brings `listMenu` forward on each request of a later start that `guard` hears, and looks up
// the word such a start hands over (--show WORD); nothing when `guard` is none.
void AnswerLaterStarts(PrevInstListener* guard, TfrmListMenu& listMenu);

// "Kalmview Electronic Languages Dictionary - List".
void SetApplicationHint();

}  // namespace kalm::gui
