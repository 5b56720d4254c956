// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the Edit menu: the edit commands get the window's lists, and after
// every change the pair is loaded again and the changed word shown.

#include <QListView>
#include <optional>

#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/main_window.h"
#include "ordering/sort_key.h"
#include "program/identity.h"

namespace kalm::gui {

void TfrmListMenu::CreateEditCommands() {
    m_edits = new EditCommands(
        {this, StatusBar1, lbLangA, lbLangB, m_linesModel,
         [this]() -> const WordListRows& { return m_rowsModel->Rows(); },
         [this] { return FirstSelectedRow(); },
         [this](const std::string& headword) { ReloadShowing(headword); },
         [this](std::string_view name) { return m_commands->Action(name); }},
        this);
}

void TfrmListMenu::ReloadShowing(const std::string& headword) {
    const AppState& app = App();
    m_loaded[app.LangA] = NotLoaded;
    m_loaded[app.LangB] = NotLoaded;
    LoadPairDictionaries();
    BuildForm();
    BuildList();
    PairChanged();
    const WordListRows& rows = m_rowsModel->Rows();
    std::optional<int32_t> shown;
    for (int32_t row = 0; row < rows.RowCount() && !shown; ++row) {
        if (rows.Headwords[static_cast<size_t>(row)] == headword) shown = row;
    }
    // A word deleted: the row that now stands in its place.
    if (!shown) shown = StartRowOf(rows, SortKey(App().LangA, headword));
    if (!shown) return;
    SelectRow(*shown);
    lbLangA->scrollTo(m_rowsModel->index(*shown, 0), QAbstractItemView::PositionAtCenter);
    DispWord(*shown);
}

}  // namespace kalm::gui
