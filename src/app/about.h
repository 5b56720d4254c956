// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: modeless, one instance at a time, re-created where the last one was closed.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "program/identity.h"

class QLabel;
class QPlainTextEdit;

namespace kalm::gui {

class TfrmAbout : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();

    QLabel* m_copyright = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

// The About box while one exists (held in Windows()).
extern QPointer<TfrmAbout>& frmAbout;

// Whether the About box has been created, and where the last one was; a part of the program
// root, so a reset of the program clears it.
struct AboutState {
    bool AboutCreated = false;
    Placement AboutPlacement;
    // The box the start leaves to be made when first shown: its interface language, and the
    // one its title has by then (the menu's choices retitle it); empty once it is made.
    std::optional<int> StartBoxLang;
    std::optional<int> StartBoxTitleLang;
};
AboutState& About();

// The Help menu's About command: shows the existing box or creates a new one.
void ShowAboutBox();

}  // namespace kalm::gui
