// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/pictures.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kalm::gui {

namespace {

// A transparent picture of `size`, drawn antialiased by `draw(painter, width, height)`.
template <typename Draw>
QPixmap Paint(QSize size, Draw draw) {
    // Drawn for the sharpest screen, so a scaled desktop shows no blurred pictures.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // `size` counts logical units: 20 by 20 at a ratio of 2 allocates 40 by 40 pixels.
    QPixmap picture(size * ratio);
    // Set before the painter opens, so that `draw` works in logical units; otherwise a ratio of 2
    // would leave the drawing in the top left quarter.
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, static_cast<qreal>(size.width()), static_cast<qreal>(size.height()));
    // The painter has to let go of the picture before it is returned.
    painter.end();
    return picture;
}

}  // namespace

QPixmap LogoPicture(QSize size) {
    // Every measure is a share of w or h, so the logo scales to any size. Later shapes cover
    // earlier ones, which makes the order of drawing the order of the layers.
    return Paint(size, [](QPainter& p, qreal w, qreal h) {
        // An open book: two pages with lines of words, a teal cover behind them.
        const QRectF cover(w * 0.06, h * 0.18, w * 0.88, h * 0.66);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 128));
        p.drawRoundedRect(cover, w * 0.03, w * 0.03);
        // The gradient is darkest at half the width, where the fold is drawn.
        QLinearGradient paper(0, 0, w, 0);
        paper.setColorAt(0.0, QColor(250, 246, 228));
        paper.setColorAt(0.5, QColor(222, 214, 186));
        paper.setColorAt(1.0, QColor(250, 246, 228));
        p.setBrush(paper);
        // The outline runs along the top edge to the right and back along the bottom. Each bottom
        // point lies 0.56 h under its top one (0.22 and 0.78, 0.24 and 0.80), so both edges curve
        // alike.
        QPainterPath pages;
        pages.moveTo(w * 0.10, h * 0.22);
        pages.quadTo(w * 0.30, h * 0.16, w * 0.50, h * 0.24);
        pages.quadTo(w * 0.70, h * 0.16, w * 0.90, h * 0.22);
        pages.lineTo(w * 0.90, h * 0.78);
        pages.quadTo(w * 0.70, h * 0.72, w * 0.50, h * 0.80);
        pages.quadTo(w * 0.30, h * 0.72, w * 0.10, h * 0.78);
        pages.closeSubpath();
        p.drawPath(pages);
        // Below a width of 200 the share would be under 1, so the line is held at 1.
        p.setPen(QPen(QColor(120, 110, 90), qMax(1.0, w / 200)));
        p.drawLine(QPointF(w * 0.50, h * 0.24), QPointF(w * 0.50, h * 0.80));
        p.setPen(QPen(QColor(60, 60, 110), qMax(1.0, h / 90)));
        for (int i = 0; i < 6; ++i) {
            // The six rows run from 0.32 h to 0.67 h; odd rows end earlier, like ragged text.
            const qreal y = h * (0.32 + 0.07 * i);
            p.drawLine(QPointF(w * 0.15, y), QPointF(w * (i % 2 ? 0.38 : 0.44), y));
            p.drawLine(QPointF(w * 0.56, y), QPointF(w * (i % 2 ? 0.80 : 0.85), y));
        }

        // A large K over the book.
        QFont font;
        font.setBold(true);
        // Qt accepts no pixel size of 0, and tiny letters are unreadable: a height of 16 would
        // give 6 and gets 8.
        font.setPixelSize(qMax(8, static_cast<int>(h * 0.42)));
        p.setFont(font);
        p.setPen(QColor(200, 30, 30));
        p.drawText(QRectF(0, h * 0.05, w * 0.98, h * 0.9), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("K"));
    });
}

QPixmap SearchPicture(QSize size) {
    return Paint(size, [](QPainter& p, qreal w, qreal h) {
        // Binoculars: two lenses joined by a bridge.
        p.setPen(QPen(QColor(30, 30, 30), qMax(1.0, w / 12)));
        p.setBrush(QColor(120, 170, 220));
        // Taken from the width alone, so the lenses stay round in a picture that is not square.
        const qreal r = w * 0.22;
        p.drawEllipse(QPointF(w * 0.27, h * 0.62), r, r);
        p.drawEllipse(QPointF(w * 0.73, h * 0.62), r, r);
        p.setBrush(QColor(30, 30, 30));
        p.drawRect(QRectF(w * 0.16, h * 0.18, w * 0.2, h * 0.25));
        p.drawRect(QRectF(w * 0.64, h * 0.18, w * 0.2, h * 0.25));
        // The lenses end at 0.49 w and 0.51 w; the bridge from 0.40 w to 0.60 w covers that gap.
        p.drawRect(QRectF(w * 0.40, h * 0.35, w * 0.2, h * 0.12));
    });
}

QPixmap SwapPicture(QSize size) {
    return Paint(size, [](QPainter& p, qreal w, qreal h) {
        auto arrow = [&](qreal y, bool right, const QColor& color) {
            // Round caps close the tip, where three separate lines meet.
            p.setPen(QPen(color, h / 8, Qt::SolidLine, Qt::RoundCap));
            const qreal from = right ? w * 0.12 : w * 0.88;
            const qreal to = right ? w * 0.82 : w * 0.18;
            p.drawLine(QPointF(from, y), QPointF(to, y));
            // The barbs run back from the tip, against the arrow's direction, hence the sign. At a
            // width of 32 the right arrow's tip is at 26.24 and its barbs end at 19.84.
            const qreal back = right ? -w * 0.2 : w * 0.2;
            p.drawLine(QPointF(to, y), QPointF(to + back, y - h * 0.18));
            p.drawLine(QPointF(to, y), QPointF(to + back, y + h * 0.18));
        };
        arrow(h * 0.32, true, QColor(0, 110, 60));
        arrow(h * 0.70, false, QColor(180, 40, 40));
    });
}

}  // namespace kalm::gui
