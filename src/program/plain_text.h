// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from outside the program (data and language files, settings, server replies, error
// texts that quote them) is shown as plain text: its "<" and ">" are never markup and its
// links are never live. Every message box goes through ShowMessageBox, and every tooltip is
// shown as plain text once ShowToolTipsAsPlainText has run.

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>

class QWidget;

namespace kalm::gui {

// Shows a modal message box named `objectName` with `text` and `caption` as plain text and
// returns the button chosen; `defaultButton` is the one Enter presses (none: the toolkit's).
// `buttonTexts` relabels standard buttons whose answer the toolkit has no word for.
QMessageBox::StandardButton ShowMessageBox(
    QWidget* parent, const char* objectName, QMessageBox::Icon icon, const QString& caption,
    const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
    const QList<QPair<QMessageBox::StandardButton, QString>>& buttonTexts = {});

// From now on every widget's tooltip shows its text as plain text. Later calls do nothing.
void ShowToolTipsAsPlainText();

// For the rest of the run, or until ResetProgram (the program is ending and no one answers): an open box and every
// later one write their caption and text to standard error and return at once with the box's
// dismissing button (Cancel, else No, else OK).
void StopAskingTheUser();

}  // namespace kalm::gui
