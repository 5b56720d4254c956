// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list view for one column of rows of equal height, as wide as the view: every place and
// every row under a point is a sum or a division, so that showing a list of hundreds of
// thousands of words costs no more than showing a few.

#include <QListView>
#include <QPersistentModelIndex>
#include <utility>

namespace kalm::gui {

// Looks and behaves as a QListView in list mode with uniform item sizes, top to bottom, no
// wrapping, no spacing, no hidden rows, scrolled by pixels; it only never lays out its rows.
// Like QListView every row takes the size the delegate gives the last row.
class UniformRowsView : public QListView {
    Q_OBJECT
public:
    explicit UniformRowsView(QWidget* parent = nullptr);

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void reset() override;
    void setRootIndex(const QModelIndex& index) override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void LayOutIfAsked() const;
    void LayOutBars();
    // The size of every row: the delegate's size of the last row, asked once per layout.
    QSize RowSize() const;
    int RowCount() const;
    QSize ContentsSize() const;
    // The row's rectangle in contents coordinates, before it is widened to the viewport.
    QRect RowRect(int row) const;
    // The first and last row meeting `area` (contents coordinates); first > last for none.
    std::pair<int, int> RowsMeeting(const QRect& area) const;
    bool IsShownRow(const QModelIndex& index) const;
    bool IsEnabledRow(int row) const;
    QModelIndex Row(int row) const;
    // Of the rows meeting `area`, other than `current` and enabled, the nearest to `from`.
    QModelIndex NearestRow(const QRect& from, const QRect& area, int current) const;

    mutable QSize m_rowSize;
    QPersistentModelIndex m_hover;
};

}  // namespace kalm::gui
