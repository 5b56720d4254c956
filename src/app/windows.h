// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window layer's share of the program's root: its windows while they exist, and what
// they remember from one to the next. ResetProgram forgets all of it.

#include <QPointer>
#include <QTranslator>
#include <memory>
#include <set>
#include <string>

#include "app/about.h"

namespace kalm::gui {

class TfrmListMenu;
class TfrmSplash;
class TfrmSearch;
class TfrmManual;

struct WindowState {
    // The windows, known elsewhere as frmListMenu, frmSplash, frmAbout and frmSearch,
    // and the manual.
    QPointer<TfrmListMenu> ListMenu;
    QPointer<TfrmSplash> Splash;
    QPointer<TfrmAbout> About;
    QPointer<TfrmSearch> Search;
    QPointer<TfrmManual> Manual;
    // The window a termination signal closes, and whether one came before it was known.
    QPointer<QWidget> SignalClosed;
    bool SignalClosePending = false;

    AboutState AboutBox;
    std::set<std::string> LinkedFilesNoted;  // the files whose link was reported in this run
    // Which of Qt's translations is installed; a translator removes itself from the
    // application when it goes.
    std::unique_ptr<QTranslator> QtTranslation;
    int QtTranslationSlot = 1;  // Qt speaks English until told otherwise
};

WindowState& Windows();

// The search dialog while one is open; each search command makes a fresh one of its own.
extern QPointer<TfrmSearch>& frmSearch;

}  // namespace kalm::gui
