// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Thin list models over the core's rows: the left list reads WordListRows, the right list
// holds the decoded lines of the selected headword.

#include <QAbstractListModel>
#include <QStringList>

#include "lists/word_list.h"

namespace kalm::gui {

// The rows of lbLangA, decoded in language A's code page when the view asks for them.
class WordListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetRows(WordListRows rows, int slot);
    void Clear();
    const WordListRows& Rows() const { return m_rows; }
    // Which rows show the star of a starred word (one flag per row; missing flags count as 0).
    void SetStarred(std::vector<uint8_t> starred);
    // The entry text a screen reader hears with the word of `row`; one row at a time.
    void SetReadEntry(int row, const QString& entry);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool IsStarred(int row) const;
    // Asked for often (a plain list view asks for every row's index when it lays out its
    // rows): answered without the base class's calls back into rowCount and columnCount.
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;

private:
    WordListRows m_rows;
    int m_slot = 0;
    std::vector<uint8_t> m_starred;
    int m_readRow = -1;
    QString m_readText;
};

// The lines of lbLangB, each decoded in the code page of its own slot.
class EntryLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetLines(const std::vector<DisplayLine>& lines);
    void Clear();
    QStringList Lines() const { return m_lines; }
    // The line behind row `row`, with its role; null outside the rows.
    const DisplayLine* Line(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_lines;
    std::vector<DisplayLine> m_source;
};

}  // namespace kalm::gui
