// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_fit.h"

#include <QCoreApplication>
#include <QLayout>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace kalm::gui {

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
    if (const QScreen* screen = window.screen()) {
        const int frame = window.frameGeometry().height() - window.height();
        room = qMin(room, screen->availableGeometry().height() - frame);
    }
    if (room > window.height()) window.resize(window.width(), room);
}

}  // namespace kalm::gui
