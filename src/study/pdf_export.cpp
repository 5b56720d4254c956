// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/pdf_export.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

#include "platform/errors.h"
#include "platform/write_target.h"

namespace kalm::gui {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont SheetFont(qreal points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct RowTexts {
    QString Headword;
    QString Detail;  // word types, genders and variants under the headword
    QString Translations;
};

// Word types and genders are joined by commas and the variants follow a dot: types "noun", gender
// "m" and variant "x" give "noun, m · x". The dot appears only when something stands before it.
RowTexts TextsOf(const ExportRow& row) {
    RowTexts texts;
    texts.Headword = Utf8(row.Headword);
    std::vector<std::string> detail = row.WordTypes;
    detail.insert(detail.end(), row.Genders.begin(), row.Genders.end());
    texts.Detail = Utf8(JoinWords(detail, ", "));
    if (!row.Variants.empty()) {
        if (!texts.Detail.isEmpty()) texts.Detail += QStringLiteral(" · ");
        texts.Detail += Utf8(JoinWords(row.Variants, ", "));
    }
    texts.Translations = Utf8(JoinWords(row.Translations, "; "));
    return texts;
}

// Where every row goes: its page and its top on that page.
struct Placed {
    // Counted from 0, while the foot of the page prints it from 1. Top and Height are in the
    // device's units, and Height includes the gap below the row.
    int Page = 0;
    qreal Top = 0;
    qreal Height = 0;
};

}  // namespace

// To be called before PaintSheet, which takes the page's width and height from the device as its
// margins leave them.
void SetUpSheetPages(QPagedPaintDevice& device) {
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(18, 16, 18, 14), QPageLayout::Millimeter);
}

// Works in two passes: the first measures each row and gives it a page and a top, the second
// paints. The foot of the first page already names the number of pages, so all rows must be placed
// before anything is drawn. False means that the painter could not begin or end, or that a new
// page failed.
bool PaintSheet(const ExportSheet& sheet, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    const QFont titleFont = SheetFont(15, true);
    const QFont dateFont = SheetFont(9);
    const QFont headFont = SheetFont(10.5, true);
    const QFont detailFont = SheetFont(8, false, true);
    const QFont wordFont = SheetFont(10.5);
    const QFont footFont = SheetFont(8);
    // The metrics are taken for the device, so that measured heights are in the same units as the
    // page. Screen metrics would place the rows wrongly at the device's resolution.
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF dateMetrics(dateFont, &device);
    const QFontMetricsF headMetrics(headFont, &device);
    const QFontMetricsF detailMetrics(detailFont, &device);
    const QFontMetricsF wordMetrics(wordFont, &device);
    const QFontMetricsF footMetrics(footFont, &device);

    const qreal gap = wordMetrics.height() * 0.35;
    const qreal leftWidth = page.width() * 0.38;
    const qreal rightLeft = leftWidth + wordMetrics.height();
    const qreal rightWidth = page.width() - rightLeft;
    const qreal bodyTop = titleMetrics.height() + dateMetrics.height() + wordMetrics.height();
    // Two foot lines are kept free: the lower one for the page number, the upper one as a blank
    // space.
    const qreal bodyBottom = page.height() - footMetrics.height() * 2;
    // A word wider than its column is broken instead of running out of it. Measuring and painting
    // must use the same flags, or the painted text would not fit the heights worked out for it.
    const int wrap = Qt::TextWordWrap | Qt::TextWrapAnywhere;

    const QString title = Utf8(sheet.LanguageA) + QStringLiteral(" – ") + Utf8(sheet.LanguageB);
    std::vector<RowTexts> texts;
    std::vector<Placed> placed;
    texts.reserve(sheet.Rows.size());
    placed.reserve(sheet.Rows.size());
    int pages = 1;
    qreal top = bodyTop;
    for (const ExportRow& row : sheet.Rows) {
        texts.push_back(TextsOf(row));
        const RowTexts& t = texts.back();
        qreal left =
            headMetrics.boundingRect(QRectF(0, 0, leftWidth, 1e9), wrap, t.Headword).height();
        if (!t.Detail.isEmpty())
            left +=
                detailMetrics.boundingRect(QRectF(0, 0, leftWidth, 1e9), wrap, t.Detail).height();
        const qreal right =
            wordMetrics.boundingRect(QRectF(0, 0, rightWidth, 1e9), wrap, t.Translations).height();
        const qreal height = std::max(left, right) + gap;
        // A row moves to the next page whole. With a body from 100 to 900, a row 80 high at 850
        // would end at 930 and so starts at 100 on a new page. A row already at the top stays
        // there even if it is too tall, since a further page would give it no more room and leave
        // this one empty.
        if (top + height > bodyBottom && top > bodyTop) {
            ++pages;
            top = bodyTop;
        }
        placed.push_back({pages - 1, top, height});
        top += height;
    }

    int current = 0;
    // Draws title, date, rule and page number. It changes the painter's pen and font, so the code
    // painting a row sets its own each time.
    auto paintFrame = [&](int pageIndex) {
        painter.setPen(Qt::black);
        painter.setFont(titleFont);
        painter.drawText(QRectF(0, 0, page.width(), titleMetrics.height()), Qt::AlignLeft, title);
        painter.setFont(dateFont);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(0, titleMetrics.height(), page.width(), dateMetrics.height()),
                         Qt::AlignLeft, Utf8(sheet.Date));
        painter.drawLine(QPointF(0, bodyTop - gap), QPointF(page.width(), bodyTop - gap));
        painter.setFont(footFont);
        painter.drawText(
            QRectF(0, page.height() - footMetrics.height(), page.width(), footMetrics.height()),
            Qt::AlignHCenter, QStringLiteral("%1 / %2").arg(pageIndex + 1).arg(pages));
    };
    // The first page exists as soon as the painter has begun, so it gets its frame outside the
    // loop. A sheet without rows still becomes one page, "1 / 1".
    paintFrame(0);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (placed[i].Page != current) {
            // Page numbers rise by at most one from row to row, so a single new page is enough
            // here.
            if (!device.newPage()) return false;
            current = placed[i].Page;
            paintFrame(current);
        }
        const RowTexts& t = texts[i];
        const qreal y = placed[i].Top;
        painter.setPen(Qt::black);
        painter.setFont(headFont);
        // Measured again because only the row's whole height was kept, and the detail has to start
        // right below the headword. The painter measures with its current font, so headFont must
        // be set first.
        const QRectF head = painter.boundingRect(QRectF(0, y, leftWidth, 1e9), wrap, t.Headword);
        painter.drawText(QRectF(0, y, leftWidth, head.height()), wrap, t.Headword);
        if (!t.Detail.isEmpty()) {
            painter.setFont(detailFont);
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(0, y + head.height(), leftWidth, placed[i].Height), wrap,
                             t.Detail);
        }
        painter.setPen(Qt::black);
        painter.setFont(wordFont);
        painter.drawText(QRectF(rightLeft, y, rightWidth, placed[i].Height), wrap, t.Translations);
        // A pen of width 0 is cosmetic: it draws the thinnest line, one pixel, at any resolution.
        painter.setPen(QPen(Qt::lightGray, 0));
        // The rule runs in the middle of the gap: with a gap of 14 it lies 7 above the next row.
        const qreal rule = y + placed[i].Height - gap / 2;
        painter.drawLine(QPointF(0, rule), QPointF(page.width(), rule));
    }
    // Ended by hand instead of by the destructor, so that a failure at the end reaches the caller.
    return painter.end();
}

void WriteSheetPdf(const ExportSheet& sheet, const QString& path) {
    const std::string name = QFile::encodeName(path).toStdString();
    // The document is painted whole first, so that a target written in place (a FIFO, a
    // device) gets a finished file or nothing.
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in a block of its own so that it is gone before the buffer is closed
        // and its bytes are used.
        QPdfWriter writer(&buffer);
        SetUpSheetPages(writer);
        // Must come before PaintSheet, whose page size and font metrics are counted in this
        // resolution.
        writer.setResolution(SheetResolution);
        writer.setTitle(Utf8(sheet.LanguageA) + QStringLiteral(" – ") + Utf8(sheet.LanguageB));
        writer.setCreator(QStringLiteral("Kalmview"));
        // Thrown before WriteFileBytes is reached, so a failed painting leaves the target as it
        // was.
        if (!PaintSheet(sheet, writer)) throw InOutError("I/O error 5", name);
    }
    buffer.close();
    // The length is passed along because a PDF may hold zero bytes, at which a plain C string
    // would end.
    WriteFileBytes(name,
                   std::string_view(document.constData(), static_cast<size_t>(document.size())));
}

}  // namespace kalm::gui
