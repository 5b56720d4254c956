// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows.h"

#include "app/main_window.h"
#include "app/splash.h"
#include "program/program.h"
#include "search/search_dialog.h"

namespace kalm::gui {

WindowState& Windows() { return TheProgram().Windows.Get(); }

QPointer<TfrmSearch>& frmSearch = Windows().Search;

}  // namespace kalm::gui
