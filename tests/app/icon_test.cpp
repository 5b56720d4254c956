// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The installed icon is the window's icon: the pictures drawn from the SVG at build time
// match the logo the window draws in code, pixel for pixel within antialiasing.

#include <QImage>
#include <QtTest>

#include "program/pictures.h"

// Compares each installed PNG with the logo drawn at the same size, pixel by pixel, and judges
// them by two figures: the mean difference and the share of pixels far off.
class IconTest : public QObject {
    Q_OBJECT

private slots:
    void installedIconIsTheWindowIcon_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("64, the window's size") << 64;
        QTest::newRow("128") << 128;
        QTest::newRow("48") << 48;
    }

    void installedIconIsTheWindowIcon() {
        QFETCH(int, size);
        const QString file =
            QStringLiteral(KALM_ICON_DIR "/%1x%1/org.kalmview.Kalmview.png").arg(size);
        // A file that fails to load stays a null image through the conversion, so the check below
        // catches it.
        const QImage installed = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!installed.isNull(), qPrintable(file));
        const QImage drawn = kalm::gui::LogoPicture(QSize(size, size))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // The loop reads both images at the same x and y, so their sizes must agree first.
        QCOMPARE(installed.size(), drawn.size());
        double total = 0;
        int farOff = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor a = QColor::fromRgba(installed.pixel(x, y));
                const QColor b = QColor::fromRgba(drawn.pixel(x, y));
                // The largest channel difference counts: (10, 20, 30, 255) against (10, 50, 25,
                // 255) gives 30.
                const int diff =
                    std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
                total += diff;
                if (diff > 96) ++farOff;
            }
        }
        const double mean = total / (size * size);
        const double farShare = static_cast<double>(farOff) / (size * size);
        // Printed before the limits are checked, so a failing size shows both figures.
        qInfo("size %d: mean difference %.2f of 255, %.2f%% of pixels far off", size, mean,
              farShare * 100);
        QVERIFY2(mean < 8.0, qPrintable(QString::number(mean)));
        // At size 64 there are 4096 pixels, so up to 122 may be far off.
        QVERIFY2(farShare < 0.03, qPrintable(QString::number(farShare)));
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
