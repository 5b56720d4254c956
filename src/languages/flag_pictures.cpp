/*
 * Paints a flag pixmap anew on each call. FlagPicture starts from white, picks the design by the
 * slot's flagSlot, has it drawn as proportional bands or as the layered union flag, and puts a
 * grey frame on top. DrawUnionFlag leaves its red pen on the shared painter, so the frame must set
 * its own pen afterwards.
 */
#include "languages/flag_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <initializer_list>
#include <utility>

#include "languages/language_slots.h"

namespace kalm::gui {

namespace {

// Bands of relative width or height, top to bottom or left to right.
void DrawBands(QPainter& p, QSize size, Qt::Orientation orientation,
               std::initializer_list<std::pair<QColor, int>> bands) {
    int total = 0;
    for (const auto& band : bands) total += band.second;
    // Horizontal is the direction of the stripes themselves, so they are stacked along the height.
    const int length = orientation == Qt::Horizontal ? size.height() : size.width();
    int done = 0;
    int start = 0;
    for (const auto& band : bands) {
        done += band.second;
        // Each edge comes from the running total rather than from adding rounded band sizes, so
        // the last band ends exactly at `length`. Three equal bands on 20 pixels end at 6, 13 and
        // 20, giving heights of 6, 7 and 7. The weights must not sum to zero.
        const int end = length * done / total;
        if (orientation == Qt::Horizontal) {
            p.fillRect(0, start, size.width(), end - start, band.first);
        } else {
            p.fillRect(start, 0, end - start, size.height(), band.first);
        }
        start = end;
    }
}

// Paints from back to front, as another order would bury the narrower red under the white.
// Thicknesses derive from the height alone, so both arms of the cross match: at 32 by 20 the white
// arms are 6 units thick and the red ones 3.6.
void DrawUnionFlag(QPainter& p, QSize size) {
    const qreal w = size.width();
    const qreal h = size.height();
    const QColor blue(1, 33, 105);
    const QColor red(200, 16, 46);
    p.fillRect(QRectF(0, 0, w, h), blue);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, h / 5.0));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setPen(QPen(red, h / 15.0));
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, h * 0.35, w, h * 0.3), Qt::white);
    p.fillRect(QRectF(w / 2 - h * 0.15, 0, h * 0.3, h), Qt::white);
    p.fillRect(QRectF(0, h * 0.41, w, h * 0.18), red);
    p.fillRect(QRectF(w / 2 - h * 0.09, 0, h * 0.18, h), red);
}

}  // namespace

QPixmap FlagPicture(int slot, QSize size) {
    if (slot < 1 || slot > 8) return QPixmap();
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // Choosing by flagSlot lets one slot show another's flag. A value without a case leaves a
    // white picture with its frame.
    switch (LanguageSlot(slot).flagSlot) {
        case 1:
            DrawUnionFlag(p, size);
            break;
        case 2:
            DrawBands(p, size, Qt::Horizontal,
                      {{QColor(174, 28, 40), 1}, {Qt::white, 1}, {QColor(33, 70, 139), 1}});
            break;
        case 3:
            DrawBands(p, size, Qt::Horizontal,
                      {{Qt::black, 1}, {QColor(221, 0, 0), 1}, {QColor(255, 206, 0), 1}});
            break;
        case 4:
            DrawBands(p, size, Qt::Vertical,
                      {{QColor(0, 35, 149), 1}, {Qt::white, 1}, {QColor(237, 41, 57), 1}});
            break;
        case 5:
            DrawBands(p, size, Qt::Horizontal,
                      {{QColor(165, 25, 49), 1},
                       {Qt::white, 1},
                       {QColor(45, 42, 74), 2},
                       {Qt::white, 1},
                       {QColor(165, 25, 49), 1}});
            break;
        case 7:
            DrawBands(
                p, size, Qt::Horizontal,
                {{QColor(170, 21, 27), 1}, {QColor(241, 191, 0), 2}, {QColor(170, 21, 27), 1}});
            break;
        case 8:
            DrawBands(p, size, Qt::Vertical,
                      {{QColor(0, 146, 70), 1}, {Qt::white, 1}, {QColor(206, 43, 55), 1}});
            break;
        default:
            break;
    }
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the given width and height, so 31 by 19 just
    // fits a 32 by 20 picture.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return picture;
}

}  // namespace kalm::gui
