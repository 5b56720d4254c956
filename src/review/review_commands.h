// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review commands of the main window: the review window over the shown pair's cards, and
// the statistics window, whose charts library is loaded the first time it is opened.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <set>

#include "review/review_file.h"
#include "review/review_window.h"
#include "review/statistics_view.h"

class QDialog;
class QWidget;

namespace kalm::gui {

class Speaker;

class ReviewCommands : public QObject {
    Q_OBJECT
public:
    // `window` is the main window; `showGrammar` says whether grammar lines are shown;
    // `speaker` gives the window's speaker (none while the engines start), which the review
    // window shares: one set of speech engines per program.
    ReviewCommands(QWidget* window, std::function<bool()> showGrammar,
                   std::function<Speaker*()> speaker, QObject* parent);
    ~ReviewCommands() override;

    // Captions in the interface language; after every caption change of the window.
    void SetTexts();

    // The commands; each shows an error it meets in a message box.
    void ShowReview();
    void ShowStatistics();

    TfrmReview* ReviewWindow() const { return m_review; }
    QDialog* StatisticsWindow() const { return m_statistics; }

    // The charts library's function, loaded from `folders` in order the first time; null when
    // none holds a library that loads. Tests point it at the built library.
    static void SetStatisticsFolders(QStringList folders);
    static MakeStatisticsWindowFunction LoadStatisticsLibrary(QString* tried = nullptr);

private:
    QString Text(int message) const;
    // Says once per run which lines of the review file cannot be read (they are kept).
    void ReportDamage(const ReviewFile& reviews);
    void Guarded(const std::function<void()>& work, int caption);

    QWidget* m_window;
    std::function<bool()> m_showGrammar;
    std::function<Speaker*()> m_speaker;
    QPointer<TfrmReview> m_review;
    QPointer<QDialog> m_statistics;
    std::set<int> m_reportedDamage;
};

}  // namespace kalm::gui
