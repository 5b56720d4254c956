// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window frmStatistics, drawn with Qt Charts. Built as a library of its own
// that the program loads on demand (see statistics_view.h).

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "review/statistics_view.h"

namespace kalm::gui {

namespace {

// The colours of the grades, as learners know them from other review programs.
const std::array<QColor, 4> GradeColours = {QColor(0xd3, 0x2f, 0x2f), QColor(0xf5, 0x7c, 0x00),
                                            QColor(0x38, 0x8e, 0x3c), QColor(0x19, 0x76, 0xd2)};

// The view takes ownership of the chart, and `parent` owns the view. The title also serves as the
// accessible name, since a screen reader cannot read the drawn bars.
QChartView* MakeView(QWidget* parent, const char* name, QChart* chart, const QString& title) {
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setAccessibleName(title);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

// The day axis labels every fifth day counted from today ("-25" .. "Today", or "Today" ..
// "+25"): thirty labels side by side would not fit, and Qt Charts then elides them all.
void AddAxes(QChart* chart, QAbstractSeries* series, int days, bool past, const QString& today,
             const QString& dayAxis, const QString& valueAxis, double top) {
    auto* x = new QCategoryAxis(chart);
    // Puts each label at its own value, under its bar, instead of in the middle of the stretch
    // between two values.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Bars are centred on whole numbers, so half a unit on either side keeps the first and last
    // from being cut.
    x->setRange(-0.5, days - 0.5);
    for (int k = 0; k < days; ++k) {
        // With 30 past days, k = 29 is today and k = 4 is -25; for coming days k is the offset
        // itself.
        const int offset = past ? k - days + 1 : k;
        // The remainder of a negative multiple of 5 is also 0, so one test serves both directions.
        if (offset % 5 != 0) continue;
        x->append(offset == 0
                      ? today
                      : (offset > 0 ? QStringLiteral("+%1").arg(offset) : QString::number(offset)),
                  k);
    }
    x->setTitleText(dayAxis);
    x->setGridLineVisible(false);
    // Four steps of whole numbers.
    if (top > 4) top = std::ceil(top / 4) * 4;
    auto* y = new QValueAxis(chart);
    y->setTitleText(valueAxis);
    y->setRange(0, top);
    y->setLabelFormat(QStringLiteral("%d"));
    // One tick more than there are steps. A top of 10 has become 12 and gives 0, 3, 6, 9, 12; a
    // top of 3 gives 0 to 3. Callers pass at least 1, which leaves two ticks.
    y->setTickCount(std::min(static_cast<int>(top), 4) + 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Attaching works only when the series and the axis are both in the chart, so callers add the
    // series before they call AddAxes.
    series->attachAxis(x);
    series->attachAxis(y);
}

QChart* ReviewsChart(const StatisticsTexts& texts, const StatisticsCharts& charts) {
    auto* chart = new QChart;
    auto* series = new QStackedBarSeries(chart);
    // Starts at 1 so that the value axis has a height even without reviews.
    int top = 1;
    for (size_t g = 0; g < 4; ++g) {
        // One set for each grade, holding one value per day; the n-th values of the four sets are
        // stacked into the bar of day n.
        auto* set = new QBarSet(texts.Grades[g], series);
        set->setColor(GradeColours[g]);
        for (const auto& day : charts.Reviews) *set << day[g];
        series->append(set);
    }
    // The bar's height is the sum of its grades, so the axis must fit the largest sum and not the
    // largest single count.
    for (const auto& day : charts.Reviews) top = std::max(top, day[0] + day[1] + day[2] + day[3]);
    chart->addSeries(series);
    AddAxes(chart, series, static_cast<int>(charts.Reviews.size()), true, texts.Today,
            texts.DayAxis, texts.ReviewsAxis, top);
    return chart;
}

// One plain bar per day with today at the left. With a single set the legend would only repeat the
// axis title, so it is hidden.
QChart* DueChart(const StatisticsTexts& texts, const StatisticsCharts& charts) {
    auto* chart = new QChart;
    auto* series = new QBarSeries(chart);
    auto* set = new QBarSet(texts.CardsAxis, series);
    set->setColor(QColor(0x55, 0x6b, 0x8d));
    int top = 1;
    for (int n : charts.Due) {
        *set << n;
        top = std::max(top, n);
    }
    series->append(set);
    chart->addSeries(series);
    chart->legend()->hide();
    AddAxes(chart, series, static_cast<int>(charts.Due.size()), false, texts.Today, texts.DayAxis,
            texts.CardsAxis, top);
    return chart;
}

// The share of recalled cards per day in percent, on an axis fixed at 100 so that its scale does
// not depend on the data. 9 recalled and 1 forgotten give 90.
QChart* RetentionChart(const StatisticsTexts& texts, const StatisticsCharts& charts) {
    auto* chart = new QChart;
    auto* series = new QBarSeries(chart);
    auto* set = new QBarSet(texts.RetentionAxis, series);
    set->setColor(GradeColours[2]);
    for (const RetentionDay& day : charts.Retention) {
        // A day without answers still gets a value, 0, because leaving it out would shift the
        // later bars to wrong days; it also avoids dividing by zero.
        const int all = day.Recalled + day.Forgotten;
        *set << (all == 0 ? 0.0 : 100.0 * day.Recalled / all);
    }
    series->append(set);
    chart->addSeries(series);
    chart->legend()->hide();
    AddAxes(chart, series, static_cast<int>(charts.Retention.size()), true, texts.Today,
            texts.DayAxis, texts.RetentionAxis, 100);
    return chart;
}

// Builds its whole content in the constructor and does not keep the texts or data, so it shows the
// state at opening.
class TfrmStatistics : public QDialog {
public:
    TfrmStatistics(QWidget* parent, const StatisticsTexts& texts, const StatisticsCharts& charts)
        : QDialog(parent) {
        setObjectName(QStringLiteral("frmStatistics"));
        setWindowTitle(texts.Caption);
        // The window deletes itself when closed, so it must be made with new, and a pointer to it
        // is not valid after that.
        setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(this);
        bool any = false;
        // The notice depends on the reviews alone and stands above the charts, which are made in
        // either case as cards may still be due.
        for (const auto& day : charts.Reviews) any = any || day[0] + day[1] + day[2] + day[3] > 0;
        if (!any) {
            auto* none = new QLabel(texts.NoReviews, this);
            none->setObjectName(QStringLiteral("lblNoReviews"));
            none->setAccessibleName(texts.NoReviews);
            layout->addWidget(none);
        }
        // The equal stretch of 1 shares spare height evenly among the three charts.
        layout->addWidget(
            MakeView(this, "chReviews", ReviewsChart(texts, charts), texts.ReviewsTitle), 1);
        layout->addWidget(MakeView(this, "chDue", DueChart(texts, charts), texts.DueTitle), 1);
        layout->addWidget(
            MakeView(this, "chRetention", RetentionChart(texts, charts), texts.RetentionTitle), 1);
        auto* summary = new QLabel(texts.Summary, this);
        summary->setObjectName(QStringLiteral("lblRetention"));
        summary->setAccessibleName(texts.Summary);
        auto* close = new QPushButton(texts.Close, this);
        close->setObjectName(QStringLiteral("btnCloseStatistics"));
        close->setAccessibleName(texts.Close);
        connect(close, &QPushButton::clicked, this, &QDialog::close);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(summary, 1);
        bottom->addWidget(close);
        layout->addLayout(bottom);
        resize(760, 900);
    }
};

}  // namespace

}  // namespace kalm::gui

// C linkage keeps the exported name unmangled, so it can be found by MakeStatisticsWindowName.
// Name and parameters must match the declarations in the header, because a lookup by name cannot
// check the type. The window is returned without being shown.
extern "C" Q_DECL_EXPORT QDialog* KalmMakeStatisticsWindow(
    QWidget* parent, const kalm::gui::StatisticsTexts& texts,
    const kalm::gui::StatisticsCharts& charts) {
    return new kalm::gui::TfrmStatistics(parent, texts, charts);
}
