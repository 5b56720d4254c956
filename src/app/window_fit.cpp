// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVariant>

#include "program/window_placement.h"

namespace kalm::gui {

// Sizes windows so that their lists keep room and their frames fit the screen. KeepListHeight
// measures a list before and after a caption change, raises the minimum heights of the controls
// around it, and adds to the window what the list lost. FitToScreen collects screen, frame and
// list sizes in a FitRequest and applies the answer of FitWindowToScreen; ShownWindowFitter calls
// it, without lists, on Show events. Both flush posted layout requests before measuring what the
// controls need, since sizes read earlier could still be the old ones.
void KeepListHeight(QMainWindow& window, const QWidget& list,
                    const std::function<void()>& recaption) {
    const int listHeight = list.height();
    recaption();
    // The new fonts reach the menu and the status bar, too, through posted layout requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* central = window.centralWidget();
    QList<QWidget*> controls = central->findChildren<QWidget*>();
    controls << window.menuBar() << window.statusBar();
    for (QWidget* control : controls) {
        if (control->parentWidget() != central && control->parentWidget() != &window) continue;
        // The lists themselves take what is left.
        if (qobject_cast<QListView*>(control) || control->isHidden()) continue;
        control->setMinimumHeight(qMax(control->minimumHeight(), control->sizeHint().height()));
    }
    if (QLayout* outer = window.layout()) outer->activate();
    if (QLayout* inner = central->layout()) inner->activate();
    const int lost = listHeight - list.height();
    if (lost <= 0 || !window.isVisible()) return;
    int room = window.height() + lost;
    // A list that falls from 300 to 260 asks a window 600 high to become 640; with 650 available
    // and a frame of 30 the cap makes that 620. A window already above the cap keeps its height.
    if (const QScreen* screen = window.screen()) {
        const int frame = window.frameGeometry().height() - window.height();
        room = qMin(room, screen->availableGeometry().height() - frame);
    }
    if (room > window.height()) window.resize(window.width(), room);
}

namespace {

// The properties that keep a list's designed minimum size while the fit lowers it.
constexpr char DesignedSize[] = "kalmDesignedMinimumSize";

// The first call stores the current minimum, so it must come before FitToScreen lowers it; later
// calls return the stored size whatever the list's minimum is by then.
QSize DesignedMinimumSize(QAbstractItemView& list) {
    const QVariant kept = list.property(DesignedSize);
    if (kept.isValid()) return kept.toSize();
    list.setProperty(DesignedSize, list.minimumSize());
    return list.minimumSize();
}

// The least width of `list`: a dozen letters of its font.
int DozenLetters(const QAbstractItemView& list) {
    const auto* frame = qobject_cast<const QFrame*>(&list);
    return 12 * list.fontMetrics().averageCharWidth() + 2 * (frame ? frame->frameWidth() : 0);
}

// The height of five rows of `list`, in its own font.
int FiveRows(const QAbstractItemView& list) {
    // Qt gives -1 as the hint when there is no row 0, so an empty list falls back on its font: a
    // font height of 16 and a frame of 1 make 5 * 18 + 2 = 92.
    const int row = qMax(list.sizeHintForRow(0), list.fontMetrics().height() + 2);
    const auto* frame = qobject_cast<const QFrame*>(&list);
    return 5 * row + 2 * (frame ? frame->frameWidth() : 0);
}

Placement InDevicePixels(const QRect& area, qreal scale) {
    auto device = [scale](int pixels) { return static_cast<int32_t>(qRound(pixels * scale)); };
    return {device(area.x()), device(area.y()), device(area.width()), device(area.height())};
}

// Lays `window` out now, with the minimum sizes its controls were just given.
void Relayout(QWidget& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window.layout()) {
        // activate() does nothing on a layout that counts as up to date, so it is invalidated
        // first.
        layout->invalidate();
        layout->activate();
    }
}

// Fits each window and dialog but one as it is shown.
class ShownWindowFitter : public QObject {
public:
    explicit ShownWindowFitter(QWidget& mainWindow) : QObject(&mainWindow), m_main(mainWindow) {}

protected:
    // Only watches: the base class returns false, so the Show event still reaches its window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget != &m_main && widget->isWindow() &&
                (type == Qt::Window || type == Qt::Dialog))
                FitToScreen(*widget);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_main;
};

}  // namespace

void FitToScreen(QWidget& window, const QList<QAbstractItemView*>& lists) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const qreal scale = screen->devicePixelRatio();
    FitRequest request;
    request.Screen = InDevicePixels(screen->availableGeometry(), scale);
    request.Scale = scale;
    const QRect frame = window.frameGeometry();
    // The position is the frame's corner but the size leaves the frame out, matching move() and
    // resize(), which apply the result below.
    request.Window = {frame.x(), frame.y(), window.width(), window.height()};
    request.FrameWidth = frame.width() - window.width();
    request.FrameHeight = frame.height() - window.height();
    for (QAbstractItemView* list : lists) {
        const QSize designed = DesignedMinimumSize(*list);
        request.ListHeight = qMax(request.ListHeight, designed.height());
        request.ListFloor = qMax(request.ListFloor, FiveRows(*list));
        request.ListWidth = qMax(request.ListWidth, designed.width());
        request.ListWidthFloor = qMax(request.ListWidthFloor, DozenLetters(*list));
        // Undoes an earlier fit's lowering, so that the minimum measured after Relayout is that of
        // the window as designed.
        list->setMinimumSize(designed);
    }
    request.ListCount = static_cast<int32_t>(lists.size());
    Relayout(window);
    request.MinWidth = qMax(window.minimumWidth(), window.minimumSizeHint().width());
    request.MinHeight = qMax(window.minimumHeight(), window.minimumSizeHint().height());
    const WindowFit fit = FitWindowToScreen(request);
    for (QAbstractItemView* list : lists) {
        // Each list gives up as much width as the widest.
        const QSize designed = DesignedMinimumSize(*list);
        // With 200 as the widest designed width and a fitted 160, every list gives up 40: one of
        // 150 goes to 110, and one of 30 stops at 0 instead of going negative.
        list->setMinimumSize(qMax(0, designed.width() - (request.ListWidth - fit.ListMinWidth)),
                             fit.ListMinHeight);
    }
    Relayout(window);
    window.resize(fit.Window.Width, fit.Window.Height);
    window.move(fit.Window.Left, fit.Window.Top);
}

void FitWindowsAsShown(QWidget& mainWindow) {
    qApp->installEventFilter(new ShownWindowFitter(mainWindow));
}

}  // namespace kalm::gui
