// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history window frmHistory: the words shown, newest first, in a list view over a model;
// Enter (or Show, or a double-click) shows the current word, Clear empties the history after
// asking, Escape closes.

#include <QAbstractListModel>
#include <QDialog>
#include <QString>
#include <vector>

class QListView;
class QPushButton;

namespace kalm::gui {

// One row: what it shows and what tells it from the other rows (its pair and headword).
struct HistoryWindowRow {
    QString Key;
    QString Text;
};

class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void SetRows(std::vector<HistoryWindowRow> rows);
    const std::vector<HistoryWindowRow>& Rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<HistoryWindowRow> m_rows;
};

class TfrmHistory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHistory(QWidget* parent = nullptr);

    // Captions in the interface language `lang`.
    void SetTexts(int lang);
    // Refills the list; the current row follows its word where the word remains.
    void SetRows(std::vector<HistoryWindowRow> rows);

signals:
    // The row `row` (0 the newest) is to be shown.
    void showRequested(int row);
    void clearRequested();

private:
    void ShowCurrent();
    void ClearAsked();
    void UpdateButtons();

    int m_lang = 1;
    QListView* m_list = nullptr;
    HistoryListModel* m_model = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace kalm::gui
