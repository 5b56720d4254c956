// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/history_window.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/plain_text.h"

namespace kalm::gui {

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // list would then click one of them. Enter is meant to activate the current row.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

void HistoryListModel::SetRows(std::vector<HistoryWindowRow> rows) {
    // The reset makes attached views drop their current index and selection, so
    // TfrmHistory::SetRows notes the current row beforehand. It also emits modelReset, on which
    // the buttons are updated.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const HistoryWindowRow& row = m_rows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.Text;
    return {};
}

TfrmHistory::TfrmHistory(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHistory"));
    // The window stays open beside the program's other windows, so its rows can be refilled while
    // it is shown.
    setModal(false);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lvHistory"));
    m_model = new HistoryListModel(m_list);
    m_list->setModel(m_model);
    // Lets the view take one row's size for all of them instead of measuring each.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_show = MakeButton(this, "btnShowHistory");
    m_clear = MakeButton(this, "btnClearHistory");
    m_close = MakeButton(this, "btnCloseHistory");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_show);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(380, 440);
    m_list->setFocus();

    // Enter and a double-click both activate a row; Escape closes, as in every dialog.
    connect(m_list, &QListView::activated, this, [this] { ShowCurrent(); });
    connect(m_show, &QPushButton::clicked, this, &TfrmHistory::ShowCurrent);
    connect(m_clear, &QPushButton::clicked, this, &TfrmHistory::ClearAsked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // Each refill goes through a model reset, so the buttons follow the rows without SetRows
    // calling for it.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmHistory::UpdateButtons);
    // No reset has happened yet; this call disables Show and Clear for the still empty list.
    UpdateButtons();
}

void TfrmHistory::SetTexts(int lang) {
    // Kept for ClearAsked, which words its question only when it is needed.
    m_lang = lang;
    auto text = [&](int message) {
        return SlotText(lang, ShownMessage(Languages(), message, lang));
    };
    setWindowTitle(text(MsgHistory));
    setAccessibleName(windowTitle());
    m_list->setAccessibleName(windowTitle());
    const std::pair<QPushButton*, int> captions[] = {
        {m_show, MsgShowWord}, {m_clear, MsgClear}, {m_close, MsgClose}};
    for (const auto& [button, message] : captions) {
        button->setText(text(message));
        button->setAccessibleName(button->text());
        ApplySlotFont(button, lang);
    }
    ApplySlotFont(this, lang);
}

void TfrmHistory::SetRows(std::vector<HistoryWindowRow> rows) {
    const QModelIndex current = m_list->currentIndex();
    // The key is copied before the rows are replaced, since afterwards neither the old index nor
    // the old row is there to ask.
    const QString currentKey =
        current.isValid() ? m_model->Rows()[static_cast<size_t>(current.row())].Key : QString();
    m_model->SetRows(std::move(rows));
    if (m_model->rowCount() == 0) return;
    // Row 0, the first of the new rows, is the fallback when nothing was current or its key is
    // gone. If the current word stood at row 3 and another word came in on top, the loop finds its
    // key at row 4.
    int row = 0;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->Rows()[static_cast<size_t>(r)].Key == currentKey) row = r;
    }
    // Current row and selection are separate things in Qt; ClearAndSelect moves both, so the
    // highlighted row is the one ShowCurrent reads.
    m_list->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(m_model->index(row, 0));
}

void TfrmHistory::ShowCurrent() {
    const QModelIndex index = m_list->currentIndex();
    // The number counts in the rows last given to SetRows, so the receiver must read it against
    // that same order.
    if (index.isValid()) emit showRequested(index.row());
}

void TfrmHistory::ClearAsked() {
    if (m_model->rowCount() == 0) return;
    const QString question =
        SlotText(m_lang, ShownMessage(Languages(), MsgClearHistoryQuestion, m_lang));
    // No is the default button, so a hasty Enter clears nothing. On Yes the window only asks for
    // the clearing; its own rows stay until SetRows is called again.
    if (ShowMessageBox(this, "ClearHistoryBox", QMessageBox::Question, windowTitle(), question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        emit clearRequested();
}

void TfrmHistory::UpdateButtons() {
    const bool any = m_model->rowCount() > 0;
    m_show->setEnabled(any);
    m_clear->setEnabled(any);
}

}  // namespace kalm::gui
