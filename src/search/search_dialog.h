// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search dialog: sets the search text that narrows the main window's word list, and
// keeps the main window's search label in step with it.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kalm::gui {

// Whether the dialog offers to search the translations, and whether that is chosen.
struct TranslationsChoice {
    bool Offered = false;  // the translations are gathered
    bool Chosen = false;
};

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    // `lblSearch` is the main window's label that shows the active search text.
    explicit TfrmSearch(QLabel* lblSearch, QWidget* parent = nullptr,
                        TranslationsChoice translations = {});

    // Whether the pattern is one of the translations (into language B).
    bool InTranslations() const;

public slots:
    void btnSearchClick();
    void BitBtn1Click();

private:
    void FormCreate();
    void ShowSearchLabel();
    // The slot whose code page the pattern is in: language B for the translations.
    int PatternSlot() const;

    QPointer<QLabel> m_lblSearch;
    QLabel* lbText = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* lbDesc = nullptr;
    QLabel* lbRefused = nullptr;  // says which typed characters language A cannot hold
    QCheckBox* cbInTranslations = nullptr;
};

// The main window's search label: the prefix in the interface language, then the search
// text in language A's code page.
// Shows `text` in the main window's search label, whole in its hint.
void ShowInSearchLabel(QLabel* label, const QString& text);

QString SearchLabelText(int lang, int langA, const std::string& searchText);

}  // namespace kalm::gui
