// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/history_commands.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <ctime>

#include "app/linked_file_note.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/codepage.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/plain_text.h"

namespace kalm::gui {

namespace {

// The least time between two writes of the history file.
constexpr int WriteIntervalMs = 1000;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads the language at each call, so messages follow a change of the interface language.
QString Text(int message) {
    const int lang = App().Lang;
    return SlotText(lang, ShownMessage(Languages(), message, lang));
}

}  // namespace

// Changes go from NoteShown or Clear into m_recorder, wait for m_timer, are written by StartWrite
// on the pool's thread and come back through WriteDone. The recorder, m_known and the window are
// used on this object's thread only; the worker gets its own job and copies of the paths. Finish
// must be called at the end for the changes still waiting.
HistoryCommands::HistoryCommands(HistoryHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("HistoryCommands"));
    // One writer at a time keeps the changes in the order they were made.
    m_pool.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    m_timer.setInterval(WriteIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &HistoryCommands::StartWrite);
}

// The worker's task holds `this`, so it must end before the members go. Nothing is written here:
// that is the work of Finish.
HistoryCommands::~HistoryCommands() { m_pool.waitForDone(); }

std::string HistoryCommands::HistoryPath() const {
    return HistoryFilePath(App().AppDir, App().SettingsIdentity);
}

std::string HistoryCommands::LockPath() const {
    return SettingsLockPath(App().AppDir, App().SettingsIdentity);
}

void HistoryCommands::SetTexts() {
    if (!m_window) return;
    m_window->SetTexts(App().Lang);
    RefreshWindow();
}

// Does nothing when noting is off or the visit changed nothing. The headword comes as bytes of
// language A's code page and is kept as UTF-8; ShowRow converts it back.
void HistoryCommands::NoteShown(VisitResult visit, bool typed, int langA, int langB,
                                const std::string& headword) {
    if (!m_noting || visit == VisitResult::Unchanged) return;
    const HistoryWord word{langA, langB, DecodeToUtf8(CodePageOfSlot(langA), headword),
                           IsoTimeUtc(std::time(nullptr))};
    m_recorder.Shown(word, typed, visit == VisitResult::ReplacedTyped);
    ScheduleWrite();
    if (m_window && m_window->isVisible()) RefreshWindow();
}

void HistoryCommands::ScheduleWrite() {
    // A running job calls this again from WriteDone, and an active timer is not restarted, so
    // steady use cannot put the write off. Changes ready at 0, 300 and 900 ms share the write that
    // starts at about 1000 ms.
    if (m_job || m_timer.isActive() || !m_recorder.HasReady()) return;
    m_timer.start();
}

void HistoryCommands::StartWrite() {
    if (m_job || !m_recorder.HasReady()) return;
    auto job = std::make_shared<WriteJob>();
    job->Changes = m_recorder.TakeReady();
    // The changes have left the recorder but are not yet in m_known; ShownWords finds them through
    // m_job until the write is done.
    m_job = job;
    const std::string path = HistoryPath();
    const std::string lock = LockPath();
    m_pool.start([this, job, path, lock] {
        try {
            job->Result = UpdateHistoryList(path, lock, job->Changes);
        } catch (...) {
            // The exception is carried in the job, since it must not leave the pool's thread, and
            // is reported from WriteDone.
            job->Error = std::current_exception();
        }
        // The queued call runs WriteDone on this object's thread, so no locks are needed for the
        // members it changes.
        QMetaObject::invokeMethod(
            this, [this, job] { WriteDone(job); }, Qt::QueuedConnection);
    });
}

void HistoryCommands::WriteDone(const std::shared_ptr<WriteJob>& job) {
    // Finish may have taken the result over already.
    if (job != m_job) return;
    m_job.reset();
    if (job->Error) {
        // Written with the next change, or at the end.
        m_recorder.PutBack(std::move(job->Changes));
        Guarded([&] { std::rethrow_exception(job->Error); });
        return;
    }
    m_known = std::move(job->Result);
    NoteDamage(m_known);
    // Picks up changes that became ready while the job was running, which ScheduleWrite had turned
    // away.
    ScheduleWrite();
}

// Writes on the calling thread, so everything has been tried when it returns. A finished job is
// settled here because its queued WriteDone may not have run; resetting m_job makes that later
// call return at once.
void HistoryCommands::Finish() {
    m_timer.stop();
    m_pool.waitForDone();
    if (m_job) {
        if (m_job->Error) {
            m_recorder.PutBack(std::move(m_job->Changes));
        } else {
            m_known = std::move(m_job->Result);
        }
        m_job.reset();
    }
    // Takes all changes, also those not yet ready for a timed write, as no later write will come.
    const std::vector<HistoryChange> changes = m_recorder.TakeAll();
    if (changes.empty()) return;
    // The window goes next: an error is no longer for its status line.
    m_finishing = true;
    Guarded([&] { m_known = UpdateHistoryList(HistoryPath(), LockPath(), changes); });
}

// Lays the changes over the last known file in the order they were made: first those being
// written, then those still waiting. The window thus shows a word before it is in the file.
std::vector<HistoryWord> HistoryCommands::ShownWords() const {
    HistoryList list = m_known;
    if (m_job) ApplyHistoryChanges(list, m_job->Changes);
    ApplyHistoryChanges(list, m_recorder.Pending());
    return HistoryWords(list);
}

void HistoryCommands::RefreshWindow() {
    if (!m_window) return;
    const int lang = App().Lang;
    // Kept in the same order as the rows, because ShowRow gets only a row number and looks it up
    // here.
    m_shown = ShownWords();
    std::vector<HistoryWindowRow> rows;
    rows.reserve(m_shown.size());
    for (const HistoryWord& word : m_shown) {
        const QString pair = SlotText(lang, TableLanguageName(Languages(), word.LangA, lang)) +
                             QStringLiteral(" \u2013 ") +
                             SlotText(lang, TableLanguageName(Languages(), word.LangB, lang));
        const QString headword = Utf8(word.Headword);
        rows.push_back(
            {QString::number(word.LangA) + '\t' + QString::number(word.LangB) + '\t' + headword,
             headword + QStringLiteral("   (") + pair + ')'});
    }
    m_window->SetRows(std::move(rows));
}

void HistoryCommands::ShowHistory() {
    Guarded([this] {
        if (!m_window) {
            m_window = new TfrmHistory(m_host.Window);
            connect(m_window, &TfrmHistory::showRequested, this,
                    [this](int row) { Guarded([&] { ShowRow(row); }); });
            connect(m_window, &TfrmHistory::clearRequested, this,
                    [this] { Guarded([this] { Clear(); }); });
        }
        m_window->SetTexts(App().Lang);
        // Another program with the same settings file may have added words since.
        m_known = ReadHistoryList(HistoryPath());
        NoteDamage(m_known);
        RefreshWindow();
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
}

void HistoryCommands::ShowRow(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return;
    // A copy, because NoteShown can refill m_shown through RefreshWindow, which would leave a
    // reference dangling if ShowWord leads there.
    const HistoryWord word = m_shown[static_cast<size_t>(row)];
    m_host.ShowWord(word.LangA, word.LangB,
                    EncodeFromUtf8(CodePageOfSlot(word.LangA), word.Headword));
}

// Clearing is recorded as a change like any other; the window is refreshed at once and the file
// follows with the next write.
void HistoryCommands::Clear() {
    m_recorder.Cleared();
    ScheduleWrite();
    RefreshWindow();
}

void HistoryCommands::NoteDamage(const HistoryList& list) {
    const bool queued = !m_damageToReport.empty();
    const std::string fileName =
        QFileInfo(QFile::decodeName(HistoryPath().c_str())).fileName().toStdString();
    for (const HistoryLine* line : DamagedHistoryLines(list)) {
        // The file is read again and again, so each damaged text is reported only the first time
        // it is met.
        if (!m_reportedDamage.insert(line->Damaged).second) continue;
        m_damageToReport.push_back(fileName + ", line " + std::to_string(line->LineNumber) + ": " +
                                   line->Damaged);
    }
    // Shown once the running command is over.
    if (!queued && !m_damageToReport.empty())
        QTimer::singleShot(0, this, &HistoryCommands::ReportDamage);
}

void HistoryCommands::ReportDamage() {
    if (m_damageToReport.empty()) return;
    QString details;
    // At most eight lines are listed; with ten, eight are shown and "..." stands for the other
    // two.
    const size_t shown = std::min<size_t>(m_damageToReport.size(), 8);
    for (size_t i = 0; i < shown; ++i)
        details += QStringLiteral("\n") + ProgramText(App().Lang, m_damageToReport[i]);
    if (shown < m_damageToReport.size()) details += QStringLiteral("\n...");
    // Emptied before the box opens, so damage noted while it is open starts a report of its own.
    m_damageToReport.clear();
    QWidget* parent =
        m_window && m_window->isVisible() ? static_cast<QWidget*>(m_window.data()) : m_host.Window;
    ShowMessageBox(parent, "HistoryDamageBox", QMessageBox::Warning, Text(MsgHistory),
                   Text(MsgHistoryDamagedLine) + QStringLiteral(":") + details, QMessageBox::Ok);
}

// Runs `work` and turns a std::exception into a notice; other exceptions pass through. Steps of
// `work` after the throw are skipped, so callers put state in order before calling.
void HistoryCommands::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        if (NoteLinkedFileLeft(m_host.Window, error)) return;
        // Said once per run and text, in the status line rather than a box: nothing the
        // learner did failed, the program works on, and the words wait for the next write.
        if (!m_reportedErrors.insert(error.what()).second) return;
        const QString text = ProgramText(App().Lang, error.what());
        QStatusBar* status = m_finishing ? nullptr : m_host.Window->statusBar();
        if (status)
            status->showMessage(text);
        else
            qWarning("Kalmview: %s", qPrintable(text));
    }
}

}  // namespace kalm::gui
