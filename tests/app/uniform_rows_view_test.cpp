// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The word list's view against QListView on the same model, side by side in one window at
// the same size and font: the same rows at the same places, the same answers to keys, clicks
// and scrolls, the same scroll bars and the same pixels.

#include "app/uniform_rows_view.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

namespace {

// A star for some rows, an empty place for the others, as the word list has them.
QPixmap Mark(bool starred) {
    // A new QPixmap holds undefined pixels, so it is filled before anything is drawn. Starred or
    // not, the picture is 12 by 12, which keeps the words of all rows starting at the same x.
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    if (starred) {
        QPainter painter(&picture);
        painter.fillRect(2, 2, 8, 8, Qt::darkYellow);
    }
    return picture;
}

// Appends to whatever the model holds, so callers pass an empty or cleared one; zero rows leaves
// it unchanged. The tail of row % 7 letters gives neighbouring rows different widths: row 0 has
// none, row 6 has six, row 7 none again. The model owns the items once they are appended.
void Fill(QStandardItemModel& model, int rows, bool wideLast) {
    for (int row = 0; row < rows; ++row) {
        QString word = QStringLiteral("word %1 ").arg(row) + QString(row % 7, u'x');
        // Only the last row gets the long tail, so a view that works out its width from the first
        // rows alone would show a different horizontal bar.
        if (wideLast && row == rows - 1) word += QString(80, u'w');
        auto* item = new QStandardItem(word);
        item->setData(Mark(row % 5 == 0), Qt::DecorationRole);
        model.appendRow(item);
    }
}

// QVERIFY2 returns only from the function it stands in. After a mismatch the caller goes on, but
// the test is already marked as failed.
void Compare(const QScrollBar* fast, const QScrollBar* plain, const char* which) {
    const auto bar = [](const QScrollBar* b) {
        // Visibility goes in as 0 or 1, so that one list comparison covers the range, the
        // position, the steps and whether the bar is shown.
        return QList<int>{b->minimum(),    b->maximum(),  b->value(),
                          b->singleStep(), b->pageStep(), int(b->isVisible())};
    };
    QVERIFY2(bar(fast) == bar(plain), which);
}

}  // namespace

// Drives two list views with the same input and compares them after each step, with QListView as
// the measure, so no expected row or pixel is written down here. The usual path is Fill, show,
// Place, an action on both views, then CompareState and at the end SamePixels. Both views share
// one model and are made anew for each test and data row.
class UniformRowsViewTest : public QObject {
    Q_OBJECT

    QWidget* m_window = nullptr;
    // One model for both views, so an index from it is valid in either and selections can be
    // compared directly. The window owns it.
    QStandardItemModel* m_model = nullptr;
    kalm::gui::UniformRowsView* m_fast = nullptr;
    QListView* m_plain = nullptr;

    // The view under test comes first and QListView second. The loops reach both through the base
    // class, so they exercise only what QListView itself declares.
    QList<QListView*> Views() const { return {m_fast, m_plain}; }

    // Both views at `top` (scroll bar value) with `current` current and selected.
    void Place(int top, int current) {
        for (QListView* view : Views()) {
            if (current >= 0) view->setCurrentIndex(m_model->index(current, 0));
            // Set after the current row, because making a row current can scroll to it. The bar
            // limits the value to its range, so 1000000 ends at the maximum. With current at -1,
            // only the scroll position changes.
            view->verticalScrollBar()->setValue(top);
        }
    }

    void CompareState(const QByteArray& when) {
        QCOMPARE(m_fast->currentIndex().row(), m_plain->currentIndex().row());
        // Model indexes are equal only if they belong to the same model, which holds here because
        // the views share it.
        QVERIFY2(
            m_fast->selectionModel()->selectedRows() == m_plain->selectionModel()->selectedRows(),
            when.constData());
        // The joined text is a temporary that lives until the call returns, so the pointer stays
        // valid inside Compare.
        Compare(m_fast->verticalScrollBar(), m_plain->verticalScrollBar(),
                (when + ": vertical bar").constData());
        Compare(m_fast->horizontalScrollBar(), m_plain->horizontalScrollBar(),
                (when + ": horizontal bar").constData());
    }

    // Neither view with the focus, so that neither draws its focus frame.
    void SamePixels() {
        for (QListView* view : Views()) view->clearFocus();
        // Compared as images because QPixmap has no comparison of its pixels.
        QCOMPARE(m_fast->viewport()->grab().toImage(), m_plain->viewport()->grab().toImage());
    }

private slots:
    void init() {
        m_window = new QWidget;
        auto* layout = new QHBoxLayout(m_window);
        m_model = new QStandardItemModel(m_window);
        m_fast = new kalm::gui::UniformRowsView(m_window);
        m_plain = new QListView(m_window);
        QFont font = m_window->font();
        font.setPointSize(9);
        for (QListView* view : Views()) {
            view->setUniformItemSizes(true);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Scroll bar values are pixels in this mode. That lets the data ask for a place such
            // as 1003, which need not be the top of a row.
            view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            view->setFont(font);
            // A fixed size keeps the layout from giving one view more room than the other.
            view->setFixedSize(233, 416);
            view->setModel(m_model);
            layout->addWidget(view);
        }
    }

    // The model, the layout and both views are children of the window and go with it; init sets
    // the pointers again for the next run.
    void cleanup() { delete m_window; }

    void agreesWithQListView_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("wideLast");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("current");
        QTest::newRow("at the top") << 300 << false << 0 << 0;
        QTest::newRow("deep, whole rows") << 300 << false << 2000 << 110;
        QTest::newRow("between rows") << 300 << false << 1003 << 60;
        QTest::newRow("past the end asked") << 300 << false << 1000000 << 299;
        QTest::newRow("wider last row") << 300 << true << 500 << 40;
        QTest::newRow("fewer rows than shown") << 6 << false << 0 << 3;
        QTest::newRow("one row") << 1 << false << 0 << 0;
        // With no rows there is nothing to make current, and -1 tells Place to skip that step.
        QTest::newRow("no rows") << 0 << false << 0 << -1;
    }

    void agreesWithQListView() {
        QFETCH(int, rows);
        QFETCH(bool, wideLast);
        QFETCH(int, top);
        QFETCH(int, current);
        Fill(*m_model, rows, wideLast);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        Place(top, current);
        CompareState("placed");
        const int height = m_plain->viewport()->height();
        const int width = m_plain->viewport()->width();

        // Some of these rows do not exist, on purpose: with one row and current 0 the list is 0,
        // 1, -1, 0, 1, 0, -1, 0. The model gives an invalid index for the missing ones, and the
        // views must agree on those too.
        for (int row : {0, 1, current - 1, current, current + 1, rows / 2, rows - 2, rows - 1}) {
            const QModelIndex index = m_model->index(row, 0);
            QCOMPARE(m_fast->visualRect(index), m_plain->visualRect(index));
        }
        // The grid starts above the viewport and ends below it, and x also runs past both sides,
        // so points outside the rows are compared as well.
        for (int y = -2; y < height + 3; y += 3) {
            for (int x : {-1, 0, 7, width - 1, width, width + 40}) {
                const QPoint point(x, y);
                QVERIFY2(m_fast->indexAt(point) == m_plain->indexAt(point),
                         qPrintable(QStringLiteral("indexAt %1,%2").arg(x).arg(y)));
            }
        }

        // Each key from the placed row, then the same key again from where it led.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp,
                            Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right}) {
            Place(top, current);
            for (int press = 0; press < 2; ++press) {
                for (QListView* view : Views()) QTest::keyClick(view, key);
                CompareState(QByteArray("key ") + QByteArray::number(key) + " press " +
                             QByteArray::number(press));
            }
        }

        for (QAbstractItemView::ScrollHint hint :
             {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
              QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter}) {
            // current + 30 can lie past the end, as 329 does for 300 rows, so scrolling to an
            // invalid index is covered.
            for (int row : {0, current, current + 30, rows / 2, rows - 1}) {
                // Resets only the scroll position; the current row stays where the key presses
                // left it.
                Place(top, -1);
                for (QListView* view : Views()) view->scrollTo(m_model->index(row, 0), hint);
                CompareState(QByteArray("scrollTo row ") + QByteArray::number(row) + " hint " +
                             QByteArray::number(hint));
            }
        }

        // Near the top, in the middle and near the bottom. With a single row the lower two points
        // hit the empty space under it.
        for (const QPoint point : {QPoint(5, 3), QPoint(60, height / 2), QPoint(5, height - 2)}) {
            Place(top, current);
            for (QListView* view : Views())
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
            CompareState("click");
        }

        // The pixels: without focus, then each view with the focus in turn.
        Place(top, current);
        SamePixels();
        QList<QImage> focused;
        // Only one widget can have the focus at a time, so the pictures are taken one after the
        // other and compared afterwards.
        for (QListView* view : Views()) {
            view->setFocus();
            focused.append(view->viewport()->grab().toImage());
        }
        QCOMPARE(focused[0], focused[1]);
    }

    // A new set of rows and a new font are taken up, as QListView takes them up.
    void followsTheModelAndTheFont() {
        Fill(*m_model, 200, false);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        Place(900, 70);
        QFont larger = m_fast->font();
        larger.setPointSize(14);
        for (QListView* view : Views()) view->setFont(larger);
        // The new font changes the row height, so the old pixel position means another row; both
        // views are sent to row 70 before they are compared.
        for (QListView* view : Views()) view->scrollTo(m_model->index(70, 0));
        CompareState("larger font");
        SamePixels();
        // Clearing also drops the current row and the selection, so Place sets row 10 afresh among
        // the 40 new rows.
        m_model->clear();
        Fill(*m_model, 40, true);
        Place(100, 10);
        CompareState("other rows");
        SamePixels();
    }
};

QTEST_MAIN(UniformRowsViewTest)
#include "uniform_rows_view_test.moc"
