// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/flag_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "languages/language_slots.h"
#include "program/slots.h"

namespace kalm::gui {

namespace {

// Paints a slot's flag into a pixmap from the bands and pattern of the slot table. FlagPicture
// prepares a white picture at the screen's pixel ratio, picks the painter for the pattern, and
// draws a grey frame last so that it lies over the flag. The helpers work in the unscaled
// coordinates of the requested size and take their colours from the bands in order.
QColor ColorOf(const FlagBand& band) { return QColor(static_cast<QRgb>(band.rgb)); }

// Bands of relative width or height, top to bottom or left to right.
void DrawBands(QPainter& p, QSize size, Qt::Orientation orientation, const FlagDesign& flag) {
    int total = 0;
    for (int i = 0; i < flag.bandCount; ++i) total += flag.bands[static_cast<size_t>(i)].weight;
    // Horizontal bands lie on top of each other, so they share out the height; vertical ones share
    // out the width.
    const int length = orientation == Qt::Horizontal ? size.height() : size.width();
    int done = 0;
    int start = 0;
    for (int i = 0; i < flag.bandCount; ++i) {
        const FlagBand& band = flag.bands[static_cast<size_t>(i)];
        done += band.weight;
        // Each edge comes from the running sum, not from a rounded band size, so rounding leaves
        // no gap and the last band ends exactly at the border. Three bands of weight 1 on 20
        // pixels end at 6, 13 and 20. The weights must not add up to 0.
        const int end = length * done / total;
        if (orientation == Qt::Horizontal) {
            p.fillRect(0, start, size.width(), end - start, ColorOf(band));
        } else {
            p.fillRect(start, 0, end - start, size.height(), ColorOf(band));
        }
        start = end;
    }
}

// The field, the white edging and the red crosses of `flag`'s three colours.
void DrawUnionFlag(QPainter& p, QSize size, const FlagDesign& flag) {
    const qreal w = size.width();
    const qreal h = size.height();
    const QColor blue = ColorOf(flag.bands[0]);
    const QColor white = ColorOf(flag.bands[1]);
    const QColor red = ColorOf(flag.bands[2]);
    p.fillRect(QRectF(0, 0, w, h), blue);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(white, h / 5.0));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setPen(QPen(red, h / 15.0));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setRenderHint(QPainter::Antialiasing, false);
    // The upright cross goes over the diagonals, white before red so that an edge of white
    // remains. At a height of 20 the white arm spans 7 to 13 and the red one 8.2 to 11.8.
    p.fillRect(QRectF(0, h * 0.35, w, h * 0.3), white);
    p.fillRect(QRectF(w / 2 - h * 0.15, 0, h * 0.3, h), white);
    p.fillRect(QRectF(0, h * 0.41, w, h * 0.18), red);
    p.fillRect(QRectF(w / 2 - h * 0.09, 0, h * 0.18, h), red);
}

}  // namespace

QPixmap FlagPicture(int slot, QSize size) {
    if (!IsLanguageSlot(slot)) return QPixmap();
    // Drawn for the sharpest screen, so a scaled desktop shows no blurred flags.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // A slot names the slot whose design it shows, so slots can share one flag.
    const FlagDesign& flag = LanguageSlot(LanguageSlot(slot).flagSlot).flag;
    switch (flag.pattern) {
        case FlagPattern::UnionFlag:
            // DrawUnionFlag reads bands 0 to 2 without a check; with another count the picture
            // stays white inside its frame.
            if (flag.bandCount == 3) DrawUnionFlag(p, size, flag);
            break;
        case FlagPattern::HorizontalBands:
            DrawBands(p, size, Qt::Horizontal, flag);
            break;
        case FlagPattern::VerticalBands:
            DrawBands(p, size, Qt::Vertical, flag);
            break;
    }
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the given width and height, hence the minus 1.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return picture;
}

}  // namespace kalm::gui
