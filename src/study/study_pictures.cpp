// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/study_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace kalm::gui {

namespace {

// A transparent picture of `size`, drawn for the sharpest screen.
QPixmap Blank(QSize size) {
    // Sizes passed in are logical while the buffer holds device pixels: 20 x 20 at a ratio of 2
    // gives 40 x 40 pixels, and the painters below still use coordinates 0 to 20.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new QPixmap starts with undefined contents, so this has to come before any painting or
    // early return.
    picture.fill(Qt::transparent);
    return picture;
}

}  // namespace

QPixmap StarPicture(QSize size, bool filled) {
    QPixmap picture = Blank(size);
    if (!filled) return picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // The two lower tips reach down only 0.81 of the outer radius, so the centre sits a little low
    // to balance the star.
    const QPointF centre(w / 2, h / 2 + h * 0.04);
    const qreal outer = std::min(w, h) * 0.48;
    const qreal inner = outer * 0.42;
    QPolygonF star;
    // Ten corners 36 degrees apart, from straight up, alternate tip and notch. At 20 x 20 the
    // centre is (10, 10.8), the radii 9.6 and 4.03, and the first tip (10, 1.2).
    for (int k = 0; k < 10; ++k) {
        const qreal angle = -M_PI / 2 + k * M_PI / 5;
        const qreal r = k % 2 == 0 ? outer : inner;
        star << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    p.setPen(QPen(QColor(176, 120, 0), std::max(1.0, w / 16)));
    p.setBrush(QColor(255, 196, 0));
    p.drawPolygon(star);
    return picture;
}

QPixmap SpeakerPicture(QSize size) {
    QPixmap picture = Blank(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 90));
    QPolygonF body;
    body << QPointF(w * 0.08, h * 0.36) << QPointF(w * 0.26, h * 0.36)
         << QPointF(w * 0.50, h * 0.14) << QPointF(w * 0.50, h * 0.86)
         << QPointF(w * 0.26, h * 0.64) << QPointF(w * 0.08, h * 0.64);
    p.drawPolygon(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 60, 90), std::max(1.2, w / 12), Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, so each wave spans -45 to 45 degrees, open to the
    // right.
    for (const qreal r : {0.18, 0.32}) {
        const QRectF arc(w * (0.50 - r), h * (0.5 - r), w * 2 * r, h * 2 * r);
        p.drawArc(arc, -45 * 16, 90 * 16);
    }
    return picture;
}

}  // namespace kalm::gui
