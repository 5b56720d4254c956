// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>
#include <ctime>
#include <exception>

#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "program/plugin_library.h"
#include "program/settings.h"
#include "review/review_file.h"
#include "review/review_queue.h"
#include "review/review_stats.h"
#include "review/review_window.h"
#include "study/speech.h"
#include "study/study_list.h"

namespace kalm::gui {

namespace {

// Opens the review window and the statistics window for the language pair currently set in App().
// Both commands run inside Guarded, which turns an exception into a message box, and both read the
// review file afresh, so a change on disk shows at the next opening. The review window gets its
// cards once and then reports back through the callbacks of a ReviewHost; a grade goes from there
// to RecordReview, which rereads the file under the lock. The statistics window is made by a
// function from a loaded library and is handed finished numbers and texts.
UnixSeconds Now() { return static_cast<UnixSeconds>(std::time(nullptr)); }

// Worked out at each call instead of being stored, so the path follows App() if the folder or the
// identity changes.
std::string ReviewPath() { return ReviewFilePath(App().AppDir, App().SettingsIdentity); }
std::string LockPath() { return SettingsLockPath(App().AppDir, App().SettingsIdentity); }

// Puts a language name in place of every "<lang>" mark, whatever its letter case. The text is
// taken by value because replace edits it in place; a text without the mark comes back unchanged.
QString WithLanguage(QString text, int lang, int slot) {
    const std::string name = TableLanguageName(Languages(), slot, lang);
    return text.replace(QStringLiteral("<lang>"), SlotText(lang, name), Qt::CaseInsensitive);
}

}  // namespace

// Both callbacks are stored and asked at each ShowReview, so the grammar choice and the speaker
// are those of that moment. `speaker` may be empty; `showGrammar` is called without a test and
// must hold a function.
ReviewCommands::ReviewCommands(QWidget* window, std::function<bool()> showGrammar,
                               std::function<Speaker*()> speaker, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_showGrammar(std::move(showGrammar)),
      m_speaker(std::move(speaker)) {
    setObjectName(QStringLiteral("ReviewCommands"));
}

ReviewCommands::~ReviewCommands() = default;

QString ReviewCommands::Text(int message) const {
    return SlotText(App().Lang, ShownMessage(Languages(), message, App().Lang));
}

// Only the review window takes new texts while it exists. The statistics window gets its texts
// when it is made, so a new language reaches it through the next ShowStatistics.
void ReviewCommands::SetTexts() {
    if (m_review) m_review->SetTexts(App().Lang);
}

void ReviewCommands::Guarded(const std::function<void()>& work, int caption) {
    try {
        // Steps finished before a throw are not undone. ShowReview therefore reads its files first
        // and touches the window only after that. Anything not derived from std::exception passes
        // on to the caller.
        work();
    } catch (const std::exception& error) {
        ShowMessageBox(m_window, "ReviewErrorBox", QMessageBox::Critical,
                       WithLanguage(Text(caption), App().Lang, App().LangA),
                       ProgramText(App().Lang, error.what()), QMessageBox::Ok);
    }
}

void ReviewCommands::ReportDamage(const ReviewFile& reviews) {
    QStringList lines;
    const QString file = ProgramText(App().Lang, ReviewPath());
    for (const ReviewLine* line : DamagedReviewLines(reviews)) {
        // The set lives as long as this object, so a line number shown at one opening is skipped
        // at the next; when nothing new is left, no box appears.
        if (!m_reportedDamage.insert(line->LineNumber).second) continue;
        lines << QStringLiteral("%1:%2").arg(file).arg(line->LineNumber);
    }
    if (lines.isEmpty()) return;
    ShowMessageBox(m_window, "ReviewDamageBox", QMessageBox::Warning,
                   WithLanguage(Text(MsgReviewCaption), App().Lang, App().LangA),
                   Text(MsgReviewDamagedLine) + '\n' + lines.join('\n'), QMessageBox::Ok);
}

void ReviewCommands::ShowReview() {
    Guarded(
        [this] {
            const ReviewSettings settings = ReadReviewSettings();
            const StudyList study =
                ReadStudyList(StudyFilePath(App().AppDir, App().SettingsIdentity));
            const ReviewFile reviews = ReadReviewFile(ReviewPath());
            const std::vector<QueueCard> cards =
                PairCards(study, reviews, App().LangA, App().LangB, settings.Directions);
            // One clock reading serves the queue and the list of later cards. With a second
            // reading, a learning card falling due in between could be missing from both.
            const UnixSeconds now = Now();
            const UnixSeconds dayStart = ReviewDayStart(now);
            std::vector<SessionCard> queue;
            for (const QueueCard& card :
                 PairReviewQueue(study, reviews, App().LangA, App().LangB, settings, now))
                queue.push_back({card.Card, card.Memory});
            // Learning cards that fall due later in the review day come again in the sitting.
            std::vector<SessionCard> later;
            for (const QueueCard& card : cards) {
                const bool learning = card.Memory.State == CardState::Learning ||
                                      card.Memory.State == CardState::Relearning;
                // Strictly after `now`, because the queue already holds the learning cards due at
                // or before it. With `now` at 1000, a card due at 1000 is in the queue and one due
                // at 1001 comes here.
                if (learning && card.Memory.Due > now && card.Memory.Due < dayStart + 86400)
                    later.push_back({card.Card, card.Memory});
            }

            ReportDamage(reviews);
            // The QPointer is null before the first use and again once the window has been
            // deleted; otherwise the same window is started again with the new queue.
            if (!m_review) m_review = new TfrmReview(m_window);
            ReviewHost host;
            host.Now = &Now;
            const SchedulerSettings scheduler = settings.Scheduler;
            // The scheduler settings are captured by value because the callback outlives this
            // call. The whole sitting is thus recorded with the settings read at its start.
            host.Record = [scheduler](const ReviewEvent& review) {
                RecordReview(ReviewPath(), LockPath(), scheduler, review);
            };
            // Runs long after the Guarded around ShowReview has returned, so it needs its own to
            // catch a failed write.
            host.TypingChanged = [this](bool typing) {
                Guarded([typing] { WriteSetting(Setting::ReviewTyping, typing ? "1" : "0"); },
                        MsgReviewNotSaved);
            };
            host.Speech = m_speaker ? m_speaker() : nullptr;
            m_review->SetTexts(App().Lang);
            m_review->Start(std::move(host), std::move(queue),
                            BlockSlots{App().LangA, App().LangB, App().Lang, m_showGrammar()},
                            settings.Scheduler, settings.Typing, std::move(later));
            m_review->show();
            m_review->raise();
            m_review->activateWindow();
        },
        MsgReviewCaption);
}

void ReviewCommands::SetStatisticsFolders(QStringList folders) {
    SetPluginFolders(std::move(folders));
}

MakeStatisticsWindowFunction ReviewCommands::LoadStatisticsLibrary(QString* tried) {
    // The cast is unchecked: the library's function must have exactly the signature of
    // MakeStatisticsWindowFunction.
    return reinterpret_cast<MakeStatisticsWindowFunction>(
        LoadPluginFunction(StatisticsLibraryName, MakeStatisticsWindowName, tried));
}

void ReviewCommands::ShowStatistics() {
    Guarded(
        [this] {
            // Starts as the bare library name, so the message below has a file to name even if the
            // loader leaves the text alone.
            QString tried = QLatin1String(StatisticsLibraryName);
            const MakeStatisticsWindowFunction make = LoadStatisticsLibrary(&tried);
            if (!make) {
                QString text = Text(MsgNoCharts);
                text.replace(QStringLiteral("<file>"), QDir::toNativeSeparators(tried));
                ShowMessageBox(m_window, "StatisticsErrorBox", QMessageBox::Warning,
                               Text(MsgStatistics), text, QMessageBox::Ok);
                return;
            }
            const int lang = App().Lang;
            const ReviewFile file = ReadReviewFile(ReviewPath());
            const PairHistory history = PairHistoryOf(file, App().LangA, App().LangB);
            const UnixSeconds now = Now();
            // The three charts share one `now` and one offset, so that they agree on where a day
            // begins and which day is today.
            const int offset = LocalUtcOffset(now);
            StatisticsCharts charts;
            charts.Reviews = ReviewsPerDay(history.Reviews, now, offset);
            charts.Due = DuePerDay(history.Cards, now, offset);
            charts.Retention = MatureRetentionPerDay(history.Reviews, now, offset, StatisticsDays,
                                                     ReadReviewSettings().Scheduler);
            StatisticsTexts texts;
            texts.Caption = WithLanguage(Text(MsgStatisticsCaption), lang, App().LangA);
            texts.ReviewsTitle = Text(MsgReviewsChart);
            texts.DueTitle = Text(MsgDueChart);
            texts.RetentionTitle = Text(MsgRetentionChart);
            texts.DayAxis = Text(MsgDayAxis);
            texts.ReviewsAxis = Text(MsgReviewsAxis);
            texts.CardsAxis = Text(MsgCardsAxis);
            texts.RetentionAxis = Text(MsgRetentionAxis);
            texts.Today = Text(MsgToday);
            texts.NoReviews = Text(MsgNoReviewsYet);
            texts.Close = Text(MsgClose);
            texts.Grades = {Text(MsgAgain), Text(MsgHard), Text(MsgGood), Text(MsgEasy)};
            int mature = 0;
            // Counts the answers behind the percentage: days with 8 recalled and 2 forgotten, then
            // 9 and 1, give 20.
            for (const RetentionDay& day : charts.Retention) mature += day.Recalled + day.Forgotten;
            const std::optional<double> retention = RetentionOf(charts.Retention);
            // The share is shown as a whole percentage, so 0.846 reads as "85". Without a value a
            // dash stands in, as 0 would claim that everything was forgotten.
            texts.Summary = Text(MsgRetentionSummary)
                                .replace(QStringLiteral("<percent>"),
                                         retention ? QString::number(*retention * 100, 'f', 0)
                                                   : QStringLiteral("-"))
                                .replace(QStringLiteral("<count>"), QString::number(mature));
            // The charts are passed in only when the window is made, so fresh numbers need a new
            // window, and an open one is closed first.
            if (m_statistics) m_statistics->close();
            m_statistics = make(m_window, texts, charts);
            // findChildren goes down through all levels but leaves out the dialog itself.
            for (QWidget* w : m_statistics->findChildren<QWidget*>()) ApplySlotFont(w, lang);
            m_statistics->show();
            m_statistics->raise();
            m_statistics->activateWindow();
        },
        MsgStatistics);
}

}  // namespace kalm::gui
