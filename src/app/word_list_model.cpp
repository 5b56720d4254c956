#include "app/word_list_model.h"

#include "languages/slot_text.h"

namespace kalm::gui {

void WordListModel::SetRows(WordListRows rows, int slot) {
    beginResetModel();
    m_rows = std::move(rows);
    m_slot = slot;
    endResetModel();
}

void WordListModel::Clear() { SetRows(WordListRows{}, m_slot); }

int WordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.RowCount();
}

QModelIndex WordListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= m_rows.RowCount()) return {};
    return createIndex(row, column);
}

QVariant WordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.RowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return SlotText(m_slot, m_rows.Headwords[static_cast<size_t>(index.row())]);
    }
    return {};
}

void EntryLinesModel::SetLines(const std::vector<DisplayLine>& lines) {
    beginResetModel();
    m_lines.clear();
    m_lines.reserve(static_cast<qsizetype>(lines.size()));
    for (const DisplayLine& line : lines) m_lines.append(SlotText(line.Slot, line.Text));
    endResetModel();
}

void EntryLinesModel::Clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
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
