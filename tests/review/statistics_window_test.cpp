// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window, made by the charts library as the program loads it, renders its
// charts with the data it is given.

#include <QBarSet>
#include <QChartView>
#include <QStackedBarSeries>
#include <QtTest>

#include "review/review_commands.h"

using namespace kalm;
using namespace kalm::gui;

class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void rendersTheChartsOfItsData() {
        // The first folder does not exist, so getting a function back shows that the search goes
        // on to the next folder instead of giving up.
        ReviewCommands::SetStatisticsFolders(
            {QStringLiteral("/nonexistent"), QStringLiteral(KALM_STATISTICS_DIR)});
        const MakeStatisticsWindowFunction make = ReviewCommands::LoadStatisticsLibrary();
        QVERIFY(make != nullptr);

        StatisticsCharts charts;
        // Thirty days with today last, at index 29. The four counts of a day follow the order of
        // texts.Grades, so index 2 is Good.
        charts.Reviews.assign(30, {0, 0, 0, 0});
        charts.Reviews[29] = {1, 2, 30, 4};  // today: mostly Good
        charts.Reviews[28] = {0, 0, 12, 0};
        charts.Due.assign(30, 0);
        charts.Due[1] = 7;
        charts.Retention.assign(30, {});
        charts.Retention[29] = {9, 1};
        StatisticsTexts texts;
        texts.Caption = "Statistics of English";
        texts.Grades = {"Again", "Hard", "Good", "Easy"};
        texts.Today = "Today";
        texts.ReviewsTitle = "Reviews per day";

        std::unique_ptr<QDialog> window(make(nullptr, texts, charts));
        // The unique_ptr owns the dialog. If closing deleted it too, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(window->objectName(), QStringLiteral("frmStatistics"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        auto* reviews = window->findChild<QChartView*>("chReviews");
        QVERIFY(reviews && window->findChild<QChartView*>("chDue") &&
                window->findChild<QChartView*>("chRetention"));
        QCOMPARE(reviews->chart()->title(), texts.ReviewsTitle);
        // value(0) gives null when the chart has no series, and the cast gives null for another
        // kind, so the check below fails instead of the test crashing.
        auto* series = qobject_cast<QStackedBarSeries*>(reviews->chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->count(), 4);
        QCOMPARE(series->barSets()[2]->label(), QStringLiteral("Good"));
        QCOMPARE(series->barSets()[2]->at(29), 30.0);
        // 30 from today and 12 from yesterday make 42; anything more would mean that other days or
        // grades had got into the Good bars.
        QCOMPARE(series->barSets()[2]->sum(), 42.0);

        // The Good bars are drawn: the chart's picture holds their colour.
        const QColor good = series->barSets()[2]->color();
        // Only pixels of exactly this colour count, so blended edges are left out. The threshold
        // of 50 asks for a filled area, not a few stray dots.
        const QImage picture = reviews->grab().toImage();
        int goodPixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                goodPixels += picture.pixelColor(x, y) == good;
        QVERIFY2(goodPixels > 50, qPrintable(QString::number(goodPixels)));
        // A chart without data has none of it.
        auto* due = window->findChild<QChartView*>("chDue");
        // The same count on another chart is the cross-check: zero here shows that the colour
        // found above comes from the Good bars, not from a background, axis or grid the charts
        // share. It needs the due chart to use another colour for its own bars.
        const QImage duePicture = due->grab().toImage();
        int dueGood = 0;
        for (int y = 0; y < duePicture.height(); ++y)
            for (int x = 0; x < duePicture.width(); ++x)
                dueGood += duePicture.pixelColor(x, y) == good;
        QCOMPARE(dueGood, 0);
    }
};

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
