// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history commands of the main window: noting each word shown as Back counts steps, the
// history window, and the writes of the history file. Writes never run on the key path: a
// worker writes what was shown, at most once a second, and the end of the program writes the
// rest.

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lists/word_history.h"
#include "study/history_file.h"
#include "study/history_window.h"

class QMainWindow;

namespace kalm::gui {

// What the main window gives the history commands.
struct HistoryHost {
    QMainWindow* Window = nullptr;
    // Shows `headword` (bytes of slot `langA`) in the pair `langA`-`langB`, switching to that
    // pair when another one is shown.
    std::function<void(int langA, int langB, const std::string& headword)> ShowWord;
};

class HistoryCommands : public QObject {
    Q_OBJECT
public:
    HistoryCommands(HistoryHost host, QObject* parent);
    // Waits for a write under way; what is not written yet is the end's to write (Finish).
    ~HistoryCommands() override;

    // Captions in the interface language; after every caption change of the window.
    void SetTexts();
    // The word `headword` (bytes of slot `langA`) was shown; `visit` is what it did to Back's
    // steps, `typed` whether the word box showed it.
    void NoteShown(VisitResult visit, bool typed, int langA, int langB,
                   const std::string& headword);
    // From now on words shown are noted: the word the window opens on is none the learner chose.
    void StartNoting() { m_noting = true; }
    // A move of Back or Forward: a typed word is final.
    void CloseTyped() { m_recorder.Close(); }
    // Go → History.
    void ShowHistory();
    // Writes every change not yet written, after a write under way; at the end of the program.
    void Finish();

    // The history window, once shown.
    TfrmHistory* HistoryWindow() const { return m_window; }

private:
    struct WriteJob {
        std::vector<HistoryChange> Changes;
        HistoryList Result;
        std::exception_ptr Error;
    };

    std::string HistoryPath() const;
    std::string LockPath() const;
    void ScheduleWrite();
    void StartWrite();
    void WriteDone(const std::shared_ptr<WriteJob>& job);
    // The history as the window shows it: the file as last read or written, with the changes
    // on their way and those still waiting.
    std::vector<HistoryWord> ShownWords() const;
    void RefreshWindow();
    void ShowRow(int row);
    void Clear();
    void NoteDamage(const HistoryList& list);
    void ReportDamage();
    // Runs `work`; an error it raises is said once per run and text.
    void Guarded(const std::function<void()>& work);

    HistoryHost m_host;
    HistoryRecorder m_recorder;
    HistoryList m_known;
    std::shared_ptr<WriteJob> m_job;  // the write under way
    QThreadPool m_pool;
    QTimer m_timer;
    std::vector<HistoryWord> m_shown;  // the window's rows
    std::set<std::string> m_reportedDamage;
    std::vector<std::string> m_damageToReport;
    std::set<std::string> m_reportedErrors;
    QPointer<TfrmHistory> m_window;
    bool m_finishing = false;
    bool m_noting = false;
};

}  // namespace kalm::gui
