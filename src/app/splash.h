// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash window shown during start-up: it receives the progress of loading and sorting
// through the core's progress interface.

#include <QPointer>
#include <QWidget>

#include "dictionary/progress.h"
#include "platform/folder_lock.h"

class QLabel;
class QProgressBar;

namespace kalm::gui {

class TfrmSplash : public QWidget, public ProgressSink {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    void SetTitle(std::string_view text) override;
    void SetPhase(std::string_view text) override;
    void SetCounter(std::string_view text) override;
    void SetBarMaximum(int maximum) override;
    void SetBarPosition(int position) override;
    void ProcessPendingEvents() override;

private:
    void FormCreate();
    // Shows `text` as the phase line: whole, wrapped onto two lines if need be, else cut in
    // the middle.
    void ShowPhase(const QString& text);

    QString m_phase;  // the whole phase line, also when the label shows it cut

    QLabel* m_copyright = nullptr;
    QLabel* Logo = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* Shape1 = nullptr;
    QLabel* Progress1 = nullptr;
    QLabel* Progress2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

// A wait of the start-up for the folder's lock (an import is writing the files): the splash
// says so, the window and the termination signals stay answered, and a termination request
// ends the wait.
class SplashFolderWait : public FolderLockWaiter {
public:
    void Waiting() override;
    bool KeepWaiting() override;
};

// The splash window while it exists (held in Windows()).
extern QPointer<TfrmSplash>& frmSplash;

}  // namespace kalm::gui
