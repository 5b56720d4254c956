// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/word_list_model.h"

#include <QApplication>
#include <QBrush>
#include <algorithm>

#include "languages/slot_text.h"
#include "program/identity.h"
#include "program/text_colour.h"
#include "study/study_pictures.h"
#include "study/study_texts.h"

namespace kalm::gui {

void WordListModel::SetRows(WordListRows rows, int slot) {
    beginResetModel();
    m_rows = std::move(rows);
    m_slot = slot;
    m_starred.clear();
    m_readRow = -1;
    m_readText.clear();
    endResetModel();
}

// Emits no change signal: data() uses the pair the next time it is asked for this row's accessible
// text.
void WordListModel::SetReadEntry(int row, const QString& entry) {
    m_readRow = row;
    m_readText = entry;
}

void WordListModel::SetStarred(std::vector<uint8_t> starred) {
    // Only the rows whose mark changes are reported: a list view lays out all its rows again
    // on any change, which a rebuilt list without starred words need not wait for.
    const auto flag = [](const std::vector<uint8_t>& flags, size_t row) {
        return row < flags.size() && flags[row] != 0;
    };
    const size_t rows = static_cast<size_t>(m_rows.RowCount());
    size_t first = rows;
    size_t last = 0;
    for (size_t row = 0; row < std::min(rows, std::max(starred.size(), m_starred.size()));
         ++row) {
        if (flag(starred, row) == flag(m_starred, row)) continue;
        first = std::min(first, row);
        last = row;
    }
    m_starred = std::move(starred);
    if (first < rows) {
        emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), 0),
                         {Qt::DecorationRole});
    }
}

bool WordListModel::IsStarred(int row) const {
    return row >= 0 && static_cast<size_t>(row) < m_starred.size() && m_starred[row] != 0;
}

// The slot stays as it was; stars and the read entry go with the rows.
void WordListModel::Clear() { SetRows(WordListRows{}, m_slot); }

int WordListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : m_rows.RowCount();
}

QModelIndex WordListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= m_rows.RowCount()) return {};
    return createIndex(row, column);
}

QVariant WordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.RowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const QString word = SlotText(m_slot, m_rows.Headwords[static_cast<size_t>(index.row())]);
        // A screen reader names the shown row with its entry, so that selecting it reads it.
        if (role == Qt::AccessibleTextRole && index.row() == m_readRow && !m_readText.isEmpty())
            return word + QStringLiteral(". ") + m_readText;
        return word;
    }
    if (role == Qt::DecorationRole) {
        // Every row reserves the star's place, so the words stay in line.
        static const QPixmap star = StarPicture(QSize(12, 12), true);
        static const QPixmap none = StarPicture(QSize(12, 12), false);
        return IsStarred(index.row()) ? star : none;
    }
    if (role == Qt::AccessibleDescriptionRole && IsStarred(index.row()))
        return SlotText(App().Lang, StudyMessage(Languages(), StudyText::Starred, App().Lang));
    return {};
}

void EntryLinesModel::SetLines(const std::vector<DisplayLine>& lines) {
    beginResetModel();
    m_lines.clear();
    m_lines.reserve(static_cast<qsizetype>(lines.size()));
    for (const DisplayLine& line : lines) {
        QString text = SlotText(line.Slot, line.Text);
        if (!line.Value.empty()) {
            // A grammar line takes half the words' indent, so that it reads as a note on the
            // word type above it and not as one more translation.
            const QLatin1String wordIndent("    ");
            if (text.startsWith(wordIndent)) text.remove(0, wordIndent.size() / 2);
            text += SlotText(line.ValueSlot, line.Value);
        }
        m_lines.append(text);
    }
    m_source = lines;
    endResetModel();
}

void EntryLinesModel::Clear() {
    beginResetModel();
    m_lines.clear();
    m_source.clear();
    endResetModel();
}

const DisplayLine* EntryLinesModel::Line(int row) const {
    if (row < 0 || row >= static_cast<int>(m_source.size())) return nullptr;
    return &m_source[static_cast<size_t>(row)];
}

int EntryLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant EntryLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return m_lines.at(index.row());
    // Grammar lines (the lines with a value) stand back from the translations below them, in
    // the palette's colour for secondary text where that reads.
    if (role == Qt::ForegroundRole && !m_source[static_cast<size_t>(index.row())].Value.empty()) {
        const QPalette palette = QApplication::palette();
        return QBrush(ReadableColour(palette.color(QPalette::PlaceholderText),
                                     palette.color(QPalette::Base), palette));
    }
    return {};
}

}  // namespace kalm::gui
