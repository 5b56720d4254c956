// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The study list window frmStudy: the starred words of the shown pair with their
// translations, sortable, with go to, remove, clear (asking first) and export.

#include <QDialog>
#include <QStringList>
#include <vector>

#include "study/study_rows.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kalm::gui {

// One row of the window: the exported row of a starred word and the date it was starred.
struct StudyWindowRow {
    ExportRow Row;
    std::string Added;
};

class TfrmStudy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStudy(QWidget* parent = nullptr);

    // Captions in the interface language `lang`.
    void SetTexts(int lang);
    // Refills the table; the sort order and, where the words remain, the selection stay.
    void SetRows(const std::vector<StudyWindowRow>& rows);
    // The headwords (UTF-8) of the selected rows, top to bottom.
    QStringList SelectedHeadwords() const;

signals:
    void goTo(const QString& headword);
    void removeRequested(const QStringList& headwords);
    void clearRequested();
    void exportRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void GoToCurrent();
    void ClearAsked();
    void UpdateButtons();

    int m_lang = 1;
    QTableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QPushButton* m_goTo = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace kalm::gui
