#include "app/word_list_model.h"

#include "languages/slot_text.h"

namespace kalm::gui {

void WordListModel::SetRows(WordListRows rows, int slot) {
    beginResetModel();
    m_rows = std::move(rows);
    m_slot = slot;
    m_describedRow = -1;
    m_description.clear();
    endResetModel();
}

void WordListModel::SetRowDescription(int row, const QString& description) {
    m_describedRow = row;
    m_description = description;
}

void WordListModel::Clear() { SetRows(WordListRows{}, m_slot); }

int WordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.RowCount();
}

QVariant WordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.RowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return SlotText(m_slot, m_rows.Headwords[static_cast<size_t>(index.row())]);
    }
    if (role == Qt::AccessibleDescriptionRole && index.row() == m_describedRow) {
        return m_description;
    }
    return {};
}

void EntryLinesModel::SetLines(const std::vector<DisplayLine>& lines) {
    beginResetModel();
    m_lines.clear();
    m_lines.reserve(static_cast<qsizetype>(lines.size()));
    for (const DisplayLine& line : lines) {
        QString text = SlotText(line.Slot, line.Text);
        if (!line.Value.empty()) text += SlotText(line.ValueSlot, line.Value);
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
    return {};
}

}  // namespace kalm::gui
