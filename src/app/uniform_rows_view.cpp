// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uniform_rows_view.h"

#include <private/qabstractitemview_p.h>

#include <QAccessible>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace kalm::gui {

// Works out where rows lie from three things: one row size, the row count and the scroll bar
// values. Row rectangles are built in contents coordinates, with row 0 at the top, and the offsets
// of the scroll bars turn them into viewport coordinates and back. Hit testing, painting,
// selection and cursor steps share RowsMeeting, which turns an area into a first and last row by
// division. The row size is cached in m_rowSize and must be dropped whenever the last row, the
// root, the font or the style may have changed. Places asked for from outside first make any
// layout still pending, so that they rest on current sizes and ranges.
UniformRowsView::UniformRowsView(QWidget* parent) : QListView(parent) { setUniformItemSizes(true); }

void UniformRowsView::LayOutIfAsked() const {
    // As QListView does before it answers: a layout asked for and not yet made is made now.
    // (doItemsLayout stops the timer of the layout asked for.)
    auto* view = const_cast<UniformRowsView*>(this);
    // The flag for a pending layout is kept in Qt's private data, hence the private header. The
    // cast drops const because making the layout changes the view.
    const auto* d = static_cast<const QAbstractItemViewPrivate*>(QObjectPrivate::get(view));
    if (d->delayedPendingLayout && state() != CollapsingState) view->doItemsLayout();
}

void UniformRowsView::LayOutBars() {
    // Shows or hides the scroll bars for their new ranges now, as QListView does, rather than
    // when the scroll area gets round to it; setting the margins lays out bars and viewport.
    setViewportMargins(viewportMargins());
}

QSize UniformRowsView::RowSize() const {
    // An empty list gives 0x0 without caching it, so the first rows to arrive are measured. A
    // missing delegate does cache 0x0, which counts as valid; RowsMeeting then finds no rows,
    // which also keeps it from dividing by zero.
    if (!m_rowSize.isValid() && model() != nullptr && RowCount() > 0) {
        // QListView takes the last row's size for every row, the last being likely the widest.
        const QModelIndex sample = model()->index(RowCount() - 1, modelColumn(), rootIndex());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QAbstractItemDelegate* delegate = itemDelegateForIndex(sample);
        m_rowSize = delegate != nullptr ? delegate->sizeHint(option, sample) : QSize(0, 0);
    }
    return m_rowSize.isValid() ? m_rowSize : QSize(0, 0);
}

int UniformRowsView::RowCount() const {
    // A model without columns has nothing to show in modelColumn(), so its rows count as none.
    if (model() == nullptr || model()->columnCount(rootIndex()) <= 0) return 0;
    return model()->rowCount(rootIndex());
}

QSize UniformRowsView::ContentsSize() const {
    const QSize row = RowSize();
    // The height is an int, so rows times row height must stay below 2^31: with rows of 20 pixels
    // that is about 107 million rows.
    return {row.width(), row.height() * RowCount()};
}

QRect UniformRowsView::RowRect(int row) const {
    const QSize size = RowSize();
    // With rows of 20 pixels, row 3 covers y 60 to 79, since QRect's bottom is the last pixel
    // inside.
    return {0, row * size.height(), std::max(size.width(), viewport()->width()), size.height()};
}

// With ten rows of 20 pixels, an area from y 30 to 65 gives 30 / 20 = 1 and 65 / 20 = 3, so rows 1
// to 3. For none the answer is {0, -1}: a loop from first to last then runs zero times, and the
// second value alone serves as "no row".
std::pair<int, int> UniformRowsView::RowsMeeting(const QRect& area) const {
    const int rows = RowCount();
    const int height = RowSize().height();
    // As QListView has it: a point on the bottom edge of the last row still meets that row.
    if (rows <= 0 || height <= 0 || area.right() < 0 || area.bottom() < 0 ||
        area.top() > rows * height)
        return {0, -1};
    // An area starting at y 200 in ten rows of 20 pixels passes the test above, and 200 / 20 = 10
    // is brought back to row 9. A negative top starts at row 0 instead of being divided.
    const int first = area.top() < 0 ? 0 : std::min(area.top() / height, rows - 1);
    // Catches an empty area that starts on a row's edge: top 40 with height 0 has its bottom at
    // 39, above row 2.
    if (area.bottom() < first * height) return {0, -1};
    return {first, std::min(rows - 1, area.bottom() / height)};
}

bool UniformRowsView::IsShownRow(const QModelIndex& index) const {
    return index.isValid() && index.model() == model() && index.parent() == rootIndex() &&
           index.column() == modelColumn() && index.row() < RowCount();
}

bool UniformRowsView::IsEnabledRow(int row) const {
    // Needs a model and a row within RowCount(); callers take the row from RowsMeeting or check it
    // against the count first.
    return (model()->flags(Row(row)) & Qt::ItemIsEnabled) != 0;
}

QModelIndex UniformRowsView::Row(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

QRect UniformRowsView::visualRect(const QModelIndex& index) const {
    LayOutIfAsked();
    if (!IsShownRow(index)) return {};
    QRect rect = RowRect(index.row());
    // A row height of 0 makes the rectangle invalid, and it is handed back as it is so that
    // callers can test for it.
    if (!rect.isValid()) return rect;
    rect.setWidth(std::max(rect.width(), std::max(ContentsSize().width(), viewport()->width())));
    // With rows of 20 pixels and the view scrolled down by 50, row 3 moves from y 60 to y 10.
    return rect.translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex UniformRowsView::indexAt(const QPoint& point) const {
    LayOutIfAsked();
    const auto [first, last] =
        RowsMeeting(QRect(point.x() + horizontalOffset(), point.y() + verticalOffset(), 1, 1));
    if (first > last) return {};
    const QModelIndex index = Row(last);
    // RowsMeeting lets the bottom edge of the last row count as that row. Checking against the
    // real rectangle turns such a point, y 200 under ten rows of 20 pixels, into no index.
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void UniformRowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    LayOutIfAsked();
    // An invalid index ends here too, as its column is -1.
    if (index.parent() != rootIndex() || index.column() != modelColumn()) return;
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    // A row already in full view is only repainted; the scroll value stays.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    // The rectangle is relative to the viewport, so adding its top to the value brings the row to
    // the top edge. In a viewport 100 high, a row from 130 to 149 adds 149 - 100 + 1 = 50 to end
    // at the bottom edge, or 130 - 40 = 90 to be centred. The minimum matters for a row taller
    // than the viewport: its top is shown rather than its end. The scroll bar keeps the result
    // within its range.
    int value = verticalScrollBar()->value();
    if (hint == PositionAtTop || above)
        value += rect.top();
    else if (hint == PositionAtBottom || below)
        value += std::min(rect.top(), rect.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter)
        value += rect.top() - (area.height() - rect.height()) / 2;
    verticalScrollBar()->setValue(value);
}

void UniformRowsView::doItemsLayout() {
    // Showing a scroll bar resizes the viewport, which must not start another layout.
    const State old = state();
    setState(ExpandingState);
    LayOutBars();
    // The size must be renewed before the base class lays out, because that calls
    // updateGeometries, which sets the scroll ranges from it. The call below is made only to fill
    // the cache. QListView's own doItemsLayout is passed over, as it would lay out the rows.
    m_rowSize = QSize();
    RowSize();
    QAbstractItemView::doItemsLayout();
    setState(old);
}

void UniformRowsView::reset() {
    m_rowSize = QSize();
    QListView::reset();
}

void UniformRowsView::setRootIndex(const QModelIndex& index) {
    // Rows under another root may have another size. The cache goes first, so that whatever the
    // base class asks for is measured anew.
    m_rowSize = QSize();
    QListView::setRootIndex(index);
}

bool UniformRowsView::event(QEvent* event) {
    // The delegate's size hint depends on font and style, so the cached size ends with either.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_rowSize = QSize();
    return QListView::event(event);
}

bool UniformRowsView::viewportEvent(QEvent* event) {
    // The row under the mouse, kept as the item view keeps its own for QListView's paint.
    switch (event->type()) {
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
            // A point below the rows gives an invalid index, so no row is then painted as hovered.
            // The index is kept as a persistent one and follows its row when the model inserts or
            // removes others.
            m_hover = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            m_hover = QPersistentModelIndex();
            break;
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

void UniformRowsView::paintEvent(QPaintEvent* event) {
    // No layout here, as in QListView: one asked for paints again once it is made.
    if (itemDelegate() == nullptr || model() == nullptr) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    // Only the rows meeting the exposed area are visited, so the cost follows what is visible and
    // not the length of the list.
    const auto [first, last] =
        RowsMeeting(event->rect().translated(horizontalOffset(), verticalOffset()));
    const QModelIndex current = currentIndex();
    const QItemSelectionModel* selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    // The local `state` hides the method of the same name, hence `this->`.
    const bool editing = this->state() == EditingState;
    const int widest = std::max(viewport()->width(), ContentsSize().width());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        option.rect = visualRect(index);
        option.rect.setWidth(std::min(widest, option.rect.width()));
        // One option serves all the rows, so each starts from the view's own state; otherwise the
        // selected or focus flag of one row would carry over to the next.
        option.state = state;
        if (selections != nullptr && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In a disabled view the rows keep the disabled look they start with. In an enabled one
        // the colour group is set for both cases, as the row before may have left it at Disabled.
        if (enabled) {
            const bool rowEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
            if (!rowEnabled) option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(rowEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (editing) option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        if (alternatingRowColors()) {
            option.features.setFlag(QStyleOptionViewItem::Alternate, (row & 1) != 0);
            // The row's own background; the delegate paints the rest.
            const QStyle::State kept = option.state;
            // The row's panel is drawn as unselected so that the alternate colour, used for odd
            // rows, stays the background; the flag is back before the delegate paints.
            option.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            option.state = kept;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void UniformRowsView::scrollContentsBy(int dx, int dy) {
    // QListView's own scrolling gives up when it has laid out no rows.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void UniformRowsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // The row size comes from the last row, and appended rows put another one in that place.
    m_rowSize = QSize();
    QListView::rowsInserted(parent, start, end);
}

void UniformRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    m_rowSize = QSize();
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

int UniformRowsView::horizontalOffset() const {
    const QScrollBar* bar = horizontalScrollBar();
    // Right to left, the bar's value counts from the other end: with a maximum of 300, value 0
    // means an offset of 300.
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

int UniformRowsView::verticalOffset() const { return verticalScrollBar()->value(); }

// Rows share their left edge and width, so in practice the distance is the one between the
// centres' heights: from row 5, with rows of 20 pixels, row 6 is 20 away and row 7 is 40. An
// invalid index means that the area holds no enabled row besides `current`.
QModelIndex UniformRowsView::NearestRow(const QRect& from, const QRect& area, int current) const {
    const auto [first, last] = RowsMeeting(area);
    QModelIndex nearest;
    int shortest = INT_MAX;
    for (int row = first; row <= last; ++row) {
        if (row == current || !IsEnabledRow(row)) continue;
        const QRect rect = RowRect(row);
        // Measured as QListView measures: along the column when the two overlap across it.
        int distance = 0;
        if ((from.center().x() >= rect.x() && from.center().x() < rect.right()) ||
            (rect.center().x() >= from.x() && rect.center().x() < from.right()))
            distance = std::abs(rect.center().y() - from.center().y());
        else if ((from.center().y() >= rect.y() && from.center().y() < rect.bottom()) ||
                 (rect.center().y() >= from.y() && rect.center().y() < from.bottom()))
            distance = std::abs(rect.center().x() - from.center().x());
        else
            distance = (rect.center() - from.center()).manhattanLength();
        // On equal distances the upper row wins, being met first.
        if (distance < shortest) {
            shortest = distance;
            nearest = Row(row);
        }
    }
    return nearest;
}

QModelIndex UniformRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    LayOutIfAsked();
    const int rows = RowCount();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        int row = 0;
        while (row < rows && !IsEnabledRow(row)) ++row;
        // Without a current row, a key goes to the first enabled row, or nowhere if there is none.
        return row < rows ? Row(row) : QModelIndex();
    }
    const QRect start = IsShownRow(current) ? RowRect(current.row()) : QRect();
    // Empty when the current index is not a row of this column and root, or when rows have no
    // height; the loops below need a height above 0 to move on.
    if (start.isEmpty()) return Row(0);
    // The steps of QListView: a row's height at a time from the current row, or a page less
    // one row first, until a row other than the current one is met.
    const int height = start.height();
    const int contents = ContentsSize().height();
    QRect rect = start;
    switch (cursorAction) {
        case MoveLeft:
        case MoveRight:
            return current;  // one column: nothing beside the row
        case MovePageUp:
            // One row height is taken back by the first step of the loop. With a viewport of 100
            // and rows of 20, row 10 at y 200 goes to 200 - 100 + 40 = 140 and then to 120, which
            // is row 6.
            rect.moveTop(rect.top() - viewport()->height() + 2 * height);
            // Near the top the page is cut short, so that the first step lands at y 0 and row 0 is
            // still tried.
            if (rect.top() < height) rect.moveTop(height);
            [[fallthrough]];
        case MovePrevious:
        case MoveUp:
            for (;;) {
                rect.translate(0, -rect.height());
                // Past the top without an enabled row, the cursor stays where it is.
                if (rect.bottom() <= 0) return current;
                if (rect.top() < 0) rect.setTop(0);
                const QModelIndex found = NearestRow(start, rect, current.row());
                if (found.isValid()) return found;
            }
        case MovePageDown:
            rect.moveTop(rect.top() + viewport()->height() - 2 * height);
            // The same cut at the end: with 20 rows of 20 pixels the bottom is held at 380, the
            // first step gives y 381 to 400, and that meets the last row, 19.
            if (rect.bottom() > contents - height) rect.moveBottom(contents - height);
            [[fallthrough]];
        case MoveNext:
        case MoveDown:
            for (;;) {
                rect.translate(0, rect.height());
                if (rect.top() >= contents) return current;
                if (rect.bottom() > contents) rect.setBottom(contents);
                const QModelIndex found = NearestRow(start, rect, current.row());
                if (found.isValid()) return found;
            }
        case MoveHome:
            return Row(0);
        case MoveEnd:
            return Row(rows - 1);
    }
    return current;
}

void UniformRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    LayOutIfAsked();
    if (selectionModel() == nullptr) return;
    const QPoint offset(horizontalOffset(), verticalOffset());
    // The row under a point, as a 1x1 rectangle meets it.
    const auto rowAt = [this, offset](QPoint point) {
        // Gives -1 when no row is there, which the checks below rely on.
        return RowsMeeting(QRect(point + offset, QSize(1, 1))).second;
    };
    QItemSelection selection;
    if (rect.width() == 1 && rect.height() == 1) {
        const int row = rowAt(rect.topLeft());
        if (row >= 0 && IsEnabledRow(row)) selection.select(Row(row), Row(row));
    } else if (state() == DragSelectingState) {
        // A drag takes the whole run of rows that its rectangle meets, whether or not the end rows
        // are enabled.
        const auto [first, last] = RowsMeeting(rect.translated(offset));
        if (first <= last) selection.select(Row(first), Row(last));
    } else {
        const int from = rowAt(rect.topLeft());
        const int to = rowAt(rect.bottomRight());
        // Both corners must lie on enabled rows, or nothing is selected. The corners may come in
        // either order: from row 7 to row 3 selects rows 3 to 7.
        if (from >= 0 && to >= 0 && IsEnabledRow(from) && IsEnabledRow(to))
            selection.select(Row(std::min(from, to)), Row(std::max(from, to)));
    }
    // An empty selection is passed on as well, since a command that clears must still take effect.
    selectionModel()->select(selection, command);
}

QRegion UniformRowsView::visualRegionForSelection(const QItemSelection& selection) const {
    LayOutIfAsked();
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        // Rows of a range lie one under another, so a single rectangle from the first row's corner
        // to the last row's covers them.
        const QRect rect(visualRect(Row(range.top())).topLeft(),
                         visualRect(Row(range.bottom())).bottomRight());
        if (area.intersects(rect)) region += rect;
    }
    return region;
}

void UniformRowsView::updateGeometries() {
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    if (geometry().isEmpty() || RowCount() <= 0) {
        across->setRange(0, 0);
        down->setRange(0, 0);
    } else {
        // The ranges, steps and the choice of which bars show, as QListView makes them.
        const QSize row = RowSize();
        const QSize contents = ContentsSize();
        // The room inside the frame, with the space of the scroll bars counted in, so the choice
        // does not depend on which bars show at the moment.
        const QSize shown = contentsRect().size();
        const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                                  horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        across->setSingleStep(row.width());
        across->setPageStep(viewport()->width());
        const bool tallerAlone = contents.height() > shown.height();
        // A bar for the height takes width away. With 200x100 of room and a bar 15 wide, contents
        // of 190x300 need both bars, as 190 > 185, while contents of 190x80 need none.
        const bool widerBeside = tallerAlone ? contents.width() > shown.width() - down->width()
                                             : contents.width() > shown.width();
        // A range of 0 to 0 is what hides a bar shown as needed. Otherwise the maximum is the part
        // that does not fit; a negative one is raised to 0 by the scroll bar.
        if (bothAsNeeded && !widerBeside)
            across->setRange(0, 0);
        else
            across->setRange(0, contents.width() - viewport()->width());
        down->setSingleStep(row.height());
        down->setPageStep(viewport()->height());
        const bool widerAlone = contents.width() > shown.width();
        const bool tallerBeside = widerAlone ? contents.height() > shown.height() - across->height()
                                             : contents.height() > shown.height();
        if (bothAsNeeded && !tallerBeside)
            down->setRange(0, 0);
        else
            down->setRange(0, contents.height() - viewport()->height());
    }
    QAbstractItemView::updateGeometries();
    LayOutBars();
    // With the bar switched off, an empty range keeps horizontalOffset() at 0 in both reading
    // directions.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) across->setRange(0, 0);
}

bool UniformRowsView::isIndexHidden(const QModelIndex&) const { return false; }

void UniformRowsView::selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected) {
    // QListView names the row by its laid-out place, which this view never makes.
    if (QAccessible::isActive()) {
        // Only the first index of each selection is announced; value(0) gives an invalid one when
        // the selection is empty.
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void UniformRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Focus is announced only while the view has it, so a current row changed from elsewhere does
    // not draw a screen reader here.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

}  // namespace kalm::gui
