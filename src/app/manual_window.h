// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The manual: the user guide in the interface language (English where there is none in it),
// with a search box that finds and highlights text. One window at a time, opened from Help.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace kalm::gui {

// The resource of the manual written in the language of slot `lang`, English for a slot
// without one of its own.
QString ManualPage(int lang);

class TfrmManual : public QWidget {
    Q_OBJECT
public:
    explicit TfrmManual(QWidget* parent = nullptr);

    // The page shown, and its captions, in the interface language of now.
    void Retranslate();
    // Finds the search box's text after the current match (from the top when `fromStart`),
    // going round past the end; says so when the text is nowhere.
    bool FindNext(bool fromStart);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HighlightAll(const QString& text);

    QLabel* m_findLabel = nullptr;
    QLineEdit* m_find = nullptr;
    QLabel* m_status = nullptr;
    QTextBrowser* m_text = nullptr;
    QString m_page;
};

// The Help menu's Manual command: shows the open manual or opens one.
void ShowManual();

}  // namespace kalm::gui
