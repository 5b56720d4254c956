// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the statistics window's charts library offers: one function that makes the window
// from its texts and data. The library links Qt Charts; the program loads it only when
// Statistics is first opened, so the start never waits for it.

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

#include "program/plugin_library.h"
#include "review/review_stats.h"

namespace kalm::gui {

struct StatisticsTexts {
    QString Caption;
    QString ReviewsTitle, DueTitle, RetentionTitle;
    QString DayAxis, ReviewsAxis, CardsAxis, RetentionAxis;
    QString Today;
    QString NoReviews;
    QString Summary;                // under the retention chart
    std::array<QString, 4> Grades;  // Again, Hard, Good, Easy
    QString Close;
};

struct StatisticsCharts {
    std::vector<std::array<int, 4>> Reviews;  // oldest first, the last is today
    std::vector<int> Due;                     // today first
    std::vector<RetentionDay> Retention;      // oldest first, the last is today
};

// The name of the function the library exports, and its type.
inline constexpr char MakeStatisticsWindowName[] = "KalmMakeStatisticsWindow";
using MakeStatisticsWindowFunction = QDialog* (*)(QWidget* parent, const StatisticsTexts& texts,
                                                  const StatisticsCharts& charts);

// The file name of the library, without a folder.
inline constexpr const char* StatisticsLibraryName = StatisticsPluginName;

}  // namespace kalm::gui
