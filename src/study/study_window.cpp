// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/study_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "languages/slot_text.h"
#include "program/plain_text.h"
#include "study/study_texts.h"

namespace kalm::gui {

namespace {

// Shows the study words in a sortable table and turns clicks and keys into signals; the window
// itself changes no study list. SetRows fills the model from finished export rows, and SetTexts
// sets the captions independently of them. Each cell carries its row's headword under this role,
// and that headword, not a row number, is what the signals pass on and what restores the selection
// after a refill. Button states follow the selection and the row count, and are worked out again
// whenever either may have changed.
constexpr int HeadwordRole = Qt::UserRole + 1;
// What a column sorts by: the text with its case folded, then the text itself, so that "hond"
// comes before "Spreekt" and "Hond" next to "hond".
constexpr int SortRole = Qt::UserRole + 2;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a QDialog, Enter presses an auto-default button; with that off, Enter is left to the
    // table, where it activates the row.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TfrmStudy::TfrmStudy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudy"));
    setModal(false);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tvStudy"));
    // The four columns are headword, translations, word types and date added; SetTexts and SetRows
    // fill them in this order.
    m_model = new QStandardItemModel(0, 4, m_table);
    m_model->setSortRole(SortRole);
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    // Besides sorting, this sets the header's sort indicator, which SetRows reads back before each
    // refill.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(false);
    // The translations column takes the spare width.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setWordWrap(false);

    m_goTo = MakeButton(this, "btnGoTo");
    m_remove = MakeButton(this, "btnRemove");
    m_clear = MakeButton(this, "btnClear");
    m_export = MakeButton(this, "btnExportStudy");
    m_close = MakeButton(this, "btnClose");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_goTo, m_remove, m_clear, m_export}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // Enter and a double-click both activate a row.
    connect(m_table, &QTableView::activated, this, [this] { GoToCurrent(); });
    connect(m_goTo, &QPushButton::clicked, this, &TfrmStudy::GoToCurrent);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const QStringList words = SelectedHeadwords();
        // The rows stay in the table until SetRows is called without these words.
        if (!words.isEmpty()) emit removeRequested(words);
    });
    connect(m_clear, &QPushButton::clicked, this, &TfrmStudy::ClearAsked);
    connect(m_export, &QPushButton::clicked, this, &TfrmStudy::exportRequested);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // The selection model exists only once setModel has run, and setting another model would
    // replace it, so this connection has to follow the setModel call above.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmStudy::UpdateButtons);
    // With no rows yet, this leaves only the close button enabled.
    UpdateButtons();
}

void TfrmStudy::SetTexts(int lang) {
    // Kept for the question that ClearAsked puts later.
    m_lang = lang;
    const LanguageTables& tables = Languages();
    auto text = [&](StudyText t) { return SlotText(lang, StudyMessage(tables, t, lang)); };
    setWindowTitle(text(StudyText::StudyCaption));
    m_model->setHorizontalHeaderLabels(
        {text(StudyText::HeadwordColumn), text(StudyText::TranslationsColumn),
         text(StudyText::WordTypeColumn), text(StudyText::AddedColumn)});
    const std::pair<QPushButton*, StudyText> captions[] = {{m_goTo, StudyText::GoTo},
                                                           {m_remove, StudyText::Remove},
                                                           {m_clear, StudyText::Clear},
                                                           {m_export, StudyText::ExportStudy},
                                                           {m_close, StudyText::Close}};
    for (const auto& [button, t] : captions) {
        button->setText(text(t));
        // text() returns a copy, so only the accessible name loses the dots, not the caption.
        button->setAccessibleName(button->text().remove(QStringLiteral("...")));
        ApplySlotFont(button, lang);
    }
    m_table->setAccessibleName(windowTitle());
    ApplySlotFont(this, lang);
}

void TfrmStudy::SetRows(const std::vector<StudyWindowRow>& rows) {
    // Selection and sort order must be read first, since removing the rows drops the selection.
    const QStringList selected = SelectedHeadwords();
    const int sortColumn = m_table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = m_table->horizontalHeader()->sortIndicatorOrder();
    // removeRows keeps the header labels that SetTexts set; clear() would drop them too.
    m_model->removeRows(0, m_model->rowCount());
    for (const StudyWindowRow& r : rows) {
        const QString headword = Utf8(r.Row.Headword);
        QList<QStandardItem*> items = {new QStandardItem(headword),
                                       new QStandardItem(Utf8(JoinWords(r.Row.Translations, "; "))),
                                       new QStandardItem(Utf8(JoinWords(r.Row.WordTypes, ", "))),
                                       new QStandardItem(Utf8(r.Added))};
        for (QStandardItem* item : items) {
            // Set on all four cells because the current index, which GoToCurrent reads, can be in
            // any column.
            item->setData(headword, HeadwordRole);
            // "Hond" gives the key "hond", NUL, "Hond". NUL is below every other character, so
            // "hond" stays ahead of "hondje", and the second half decides only between texts that
            // differ in case alone.
            item->setData(item->text().toCaseFolded() + QChar(0) + item->text(), SortRole);
        }
        m_model->appendRow(items);
    }
    // Appended rows are not put in order by the model, so the former order is applied again here,
    // before the rows are selected by position.
    m_model->sort(sortColumn, order);
    // Words that are gone simply match no row and drop out of the selection.
    std::set<QString> keep(selected.begin(), selected.end());
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex index = m_model->index(r, 0);
        if (keep.count(index.data(HeadwordRole).toString()))
            m_table->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // NoUpdate moves the focus to the first row without selecting it, so the buttons for selected
    // rows stay disabled; showEvent selects that row when the window opens.
    if (m_model->rowCount() > 0 && !m_table->currentIndex().isValid())
        m_table->selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
    m_table->resizeColumnToContents(0);
    // Needed even when the selection did not change: clear and export depend on the row count,
    // which sends no signal to UpdateButtons.
    UpdateButtons();
}

void TfrmStudy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window opens on a selected row, so that Enter and the buttons act on the row that
    // has the focus.
    const QModelIndex current = m_table->currentIndex();
    // An existing selection, perhaps of several rows, is left as it is.
    if (current.isValid() && !m_table->selectionModel()->hasSelection())
        m_table->selectionModel()->select(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QStringList TfrmStudy::SelectedHeadwords() const {
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // selectedRows promises no order, and callers get the words from top to bottom.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList words;
    for (const QModelIndex& index : rows) words << index.data(HeadwordRole).toString();
    return words;
}

void TfrmStudy::GoToCurrent() {
    // The current row wins over the selection: with rows 2 to 5 selected and the focus on 5, the
    // word of row 5 is sent. The first selected row serves only when there is no current one.
    QModelIndex index = m_table->currentIndex();
    const QStringList selected = SelectedHeadwords();
    if (!index.isValid() && selected.isEmpty()) return;
    emit goTo(index.isValid() ? index.data(HeadwordRole).toString() : selected.first());
}

void TfrmStudy::ClearAsked() {
    if (m_model->rowCount() == 0) return;
    const QString question =
        SlotText(m_lang, StudyMessage(Languages(), StudyText::ClearQuestion, m_lang));
    // No is the default button, and any answer but Yes leaves everything as it was.
    if (ShowMessageBox(this, "ClearStudyBox", QMessageBox::Question, windowTitle(), question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        emit clearRequested();
}

void TfrmStudy::UpdateButtons() {
    const bool any = m_model->rowCount() > 0;
    // Go to and remove need a selected row, while clear and export act on the whole list and need
    // only one row in it.
    const bool selected = m_table->selectionModel()->hasSelection();
    m_goTo->setEnabled(selected);
    m_remove->setEnabled(selected);
    m_clear->setEnabled(any);
    m_export->setEnabled(any);
}

}  // namespace kalm::gui
