// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's lists and entry: the rows of LangA, the entry of the row shown, the word
// box's lookup with the similar words it offers, the keyboard paths between the box and the
// lists, following a translation, the history of the words shown and the screen reader's entry
// text.

#include <private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <optional>

#include "app/commands.h"
#include "app/history_commands.h"
#include "app/main_window.h"
#include "app/suggestion_list.h"
#include "app/translation_search.h"
#include "languages/captions.h"
#include "languages/learner_captions.h"
#include "languages/menu_mnemonic.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "lists/entry_reading.h"
#include "lists/translation_index.h"
#include "lists/word_suggestions.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "program/identity.h"
#include "search/search_dialog.h"

namespace kalm::gui {

namespace {

// Shows and enables the two lists and restores the cursor when list building ends, also
// when it ends with an error.
class ListBuildScope {
public:
    ListBuildScope(QWidget* a, QWidget* b) : m_a(a), m_b(b) {
        // A hidden list would hand its focus on to the word box, whose leaving later runs
        // the start-word search on what the box still holds; the list keeps it instead.
        QWidget* focused = m_a->window()->focusWidget();
        if (focused == m_a || focused == m_b) {
            m_focused = focused;
            m_focused->clearFocus();
        }
        for (QWidget* w : {m_a, m_b}) {
            w->hide();
            w->setEnabled(false);
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ListBuildScope() {
        // The word list comes back last, into the place it had: shown while the other list
        // was still hidden, it would be laid out for a wider column and then again.
        for (QWidget* w : {m_b, m_a}) {
            w->show();
            w->setEnabled(true);
        }
        if (m_focused) m_focused->setFocus(Qt::OtherFocusReason);
        QApplication::restoreOverrideCursor();
    }
    ListBuildScope(const ListBuildScope&) = delete;
    ListBuildScope& operator=(const ListBuildScope&) = delete;

private:
    QWidget* m_a;
    QWidget* m_b;
    QPointer<QWidget> m_focused;
};

// Once a process: the input method is the application's.
bool inputMethodWarm = false;

// The compose input method reads the compose table of the locale at the first key typed into
// a text field, a few milliseconds that the first letter would wait for. A key that composes
// nothing, handed to it while the word box has the focus, has it read then and leaves it as it
// was.
void WarmUpInputMethod(QLineEdit* box) {
    if (inputMethodWarm || QGuiApplication::focusObject() != box) return;
    inputMethodWarm = true;
    QPlatformInputContext* context = QGuiApplicationPrivate::platformIntegration()->inputContext();
    if (context == nullptr || context->objectName() != QLatin1String("QComposeInputContext"))
        return;
    const QKeyEvent nothing(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0, 0, 0);
    context->filterEvent(&nothing);
}

}  // namespace

void TfrmListMenu::BuildList() {
    {
        ListBuildScope scope(lbLangA, lbLangB);
        m_showingEntry = true;
        m_rowsModel->Clear();
        m_linesModel->Clear();
        WordListRows rows;
        try {
            // Finding in translations, the search text is a pattern of the translations.
            rows = BuildWordRows(App().LangA, App().LangB,
                                 m_inTranslations ? std::string() : App().SearchText);
        } catch (...) {
            m_showingEntry = false;
            throw;
        }
        m_rowsModel->SetRows(std::move(rows), App().LangA);
        m_suggestForPattern = false;
        m_suggest->SetRows(App().LangA, m_rowsModel->Rows().RowMap);
        CloseSimilarWords();
        lbLangA->scrollToTop();
        m_showingEntry = false;
    }
    // The new rows are on screen before the caller goes on: the whole window painted at once,
    // which hands the screen one image rather than one per list.
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

void TfrmListMenu::DispWord(int32_t row) {
    const WordListRows& rows = m_rowsModel->Rows();
    if (row < 0 || row >= rows.RowCount()) {
        m_linesModel->Clear();
        return;
    }
    const BlockSlots blockSlots{App().LangA, App().LangB, App().Lang, m_showGrammar};
    std::vector<DisplayLine> lines;
    try {
        lines = HeadwordGroupLines(Languages(), blockSlots, rows.RowMap[static_cast<size_t>(row)]);
    } catch (...) {
        m_linesModel->Clear();
        throw;
    }
    // One reset of the entry's lines, laid out at once: left to the view's own timer, the entry
    // would reach the screen one frame after the word list has moved to its word.
    m_linesModel->SetLines(lines);
    if (lbLangB->isVisible()) lbLangB->doItemsLayout();
    NoteShown(row);
}

void TfrmListMenu::SelectRow(int32_t row) {
    const QModelIndex index = m_rowsModel->index(row, 0);
    if (!index.isValid()) return;
    m_showingEntry = true;
    lbLangA->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_showingEntry = false;
}

int32_t TfrmListMenu::LocStart(const std::string& text) {
    const std::string startKey = SortKey(App().LangA, text);
    const std::optional<int32_t> row = StartRowOf(m_rowsModel->Rows(), startKey);
    if (!row) {
        lbLangA->scrollToTop();
        return 0;
    }
    // Straight to where the row is shown, so that selecting it scrolls no more: every move of
    // the list on the way there would repaint it whole and shift its image once more.
    const QModelIndex top = m_rowsModel->index(StartTopRow(*row), 0);
    lbLangA->scrollTo(top, QAbstractItemView::PositionAtTop);
    SelectRow(*row);
    // A list too short for the rows above the word has scrolled on to show it.
    lbLangA->scrollTo(top, QAbstractItemView::PositionAtTop);
    return *row;
}

int32_t TfrmListMenu::FirstSelectedRow() const {
    const QModelIndexList selected = lbLangA->selectionModel()->selectedRows();
    int32_t first = -1;
    for (const QModelIndex& index : selected) {
        if (first < 0 || index.row() < first) first = index.row();
    }
    return first;
}

void TfrmListMenu::FormActivate() {
    // Clearing runs the change handler only when the box held something.
    if (!edStart->text().isEmpty()) edStart->clear();
}

bool TfrmListMenu::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    // What the first letter would pay once is paid when the window has been painted and the
    // word box has the focus, whichever comes last.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, [this] { WarmUpInputMethod(edStart); });
    }
    return QMainWindow::event(event);
}

void TfrmListMenu::edStartChange() { LookUpWordBox(true); }

void TfrmListMenu::LookUpWordBox(bool offer) {
    m_stepSource = StepSource::Typing;
    Guarded([&] {
        const std::string typed = SlotBytes(SearchSlot(), edStart->text());
        const std::string word(TrimControls(typed));
        if (m_inTranslations) {
            // Suggestions are for headwords; the translations mode lists what it finds.
            CloseSimilarWords();
            ShowFoundInTranslations(word);
            return;
        }
        const std::string key = SortKey(App().LangA, word);
        // A word that no headword starts with leaves the selection where it is: the list
        // would otherwise jump to an unrelated word.
        if (!key.empty() && !HasPrefixRow(m_rowsModel->Rows(), key)) {
            if (offer) {
                OfferSimilarWords(word, key, false);
            } else {
                m_suggest->Close();
            }
            return;
        }
        CloseSimilarWords();
        DispWord(LocStart(word));
    });
    m_stepSource = StepSource::Other;
}

void TfrmListMenu::OfferSimilarWords(const std::string& word, const std::string& key,
                                     bool pattern) {
    const int lang = App().Lang;
    m_noMatch = SlotText(
        lang, ShownMessage(Languages(), pattern ? MsgNoWordMatches : MsgNoWordStarts, lang));
    m_noMatch.replace(QStringLiteral("<word>"), SlotText(App().LangA, word), Qt::CaseInsensitive);
    StatusBar1->showMessage(m_noMatch);
    m_suggest->Request(key);
}

void TfrmListMenu::OfferWordsForPattern() {
    const AppState& app = App();
    if (!IsPresent(app.SearchText) || m_rowsModel->rowCount() > 0) return;
    const WordListRows every = BuildWordRows(app.LangA, app.LangB, "");
    m_suggest->SetRows(app.LangA, every.RowMap);
    m_suggestForPattern = true;
    const std::string word = WordOfPattern(app.SearchText);
    const std::string key = SortKey(app.LangA, word);
    if (key.empty()) return;
    // The box is where the keys into the similar words start. It is cleared now, as the
    // window's activation after the dialog would clear it, closing them again.
    {
        const QSignalBlocker quiet(edStart);
        edStart->clear();
    }
    edStart->setFocus(Qt::OtherFocusReason);
    OfferSimilarWords(app.SearchText, key, true);
}

void TfrmListMenu::CloseSimilarWords() {
    m_suggest->Close();
    if (!m_noMatch.isEmpty() && StatusBar1->currentMessage() == m_noMatch)
        StatusBar1->clearMessage();
    m_noMatch.clear();
}

void TfrmListMenu::TakeSimilarWord() {
    const Suggestion* taken = m_suggest->Highlighted();
    if (!taken) return;
    const Suggestion chosen = *taken;
    Guarded([&] {
        int32_t row = chosen.Row;
        if (m_suggestForPattern) {
            // The word comes from the whole list: it becomes the search, which lists it.
            App().SearchText = PatternOfHeadword(chosen.Headword);
            lblSearch->setText(SearchLabelText(App().Lang, App().LangA, App().SearchText));
            BuildList();
            const RowTexts& headwords = m_rowsModel->Rows().Headwords;
            row = 0;
            for (size_t r = 0; r < headwords.size(); ++r) {
                if (headwords[r] == chosen.Headword) {
                    row = static_cast<int32_t>(r);
                    break;
                }
            }
        }
        CloseSimilarWords();
        {
            const QSignalBlocker quiet(edStart);
            edStart->setText(SlotText(App().LangA, chosen.Headword));
        }
        edStart->setFocus(Qt::OtherFocusReason);
        if (row >= m_rowsModel->rowCount()) return;
        m_stepSource = StepSource::Typing;
        SelectRow(row);
        lbLangA->scrollTo(m_rowsModel->index(StartTopRow(row), 0),
                          QAbstractItemView::PositionAtTop);
        DispWord(row);
        m_stepSource = StepSource::Other;
    });
}

// The word box's keys while the similar words are open: Down and Page Down go into them,
// Enter takes the highlighted one and Escape closes them.
bool TfrmListMenu::SimilarWordsKey(QObject* watched, int key) {
    if (watched != edStart || !m_suggest->IsOpen()) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        TakeSimilarWord();
    } else if (key == Qt::Key_Escape) {
        m_suggest->Close();
    } else if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
        m_suggest->View()->setFocus(Qt::OtherFocusReason);
    } else {
        return false;
    }
    return true;
}

void TfrmListMenu::lbLangAClick() {
    Guarded([&] {
        const int32_t row = FirstSelectedRow();
        if (row >= 0) DispWord(row);
    });
}

bool TfrmListMenu::eventFilter(QObject* watched, QEvent* event) {
    if (LearnerEventFilter(watched, event)) return true;
    if (watched == edStart && event->type() == QEvent::FocusIn && m_painted && !inputMethodWarm)
        QTimer::singleShot(0, this, [this] { WarmUpInputMethod(edStart); });
    // Leaving the box for another control runs the start-word search; the window merely
    // losing activation or opening a menu does not.
    if (watched == edStart && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Going into the similar words is not leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !m_boxToList && QApplication::focusWidget() != m_suggest->View())
            LookUpWordBox(false);
    }

    // With no row selected (a rebuilt list), Down selects the first row, not the one after
    // the row the view keeps as its current one.
    if (watched == lbLangA && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier &&
            FirstSelectedRow() < 0 && m_rowsModel->rowCount() > 0) {
            Guarded([&] {
                lbLangA->scrollToTop();
                SelectRow(0);
                DispWord(0);
            });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmListMenu::LearnerEventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == lbLangA->viewport() || watched == lbLangB->viewport())) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton) GoBack();
        if (button == Qt::ForwardButton) GoForward();
        return button == Qt::BackButton || button == Qt::ForwardButton;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (SimilarWordsKey(watched, key)) return true;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == edStart && (key == Qt::Key_Down || key == Qt::Key_PageDown || enter)) {
        // On to the row the list shows: the box's word was looked up as it was typed, and the
        // list may have moved on from it since.
        m_boxToList = true;
        lbLangA->setFocus(Qt::OtherFocusReason);
        m_boxToList = false;
        return true;
    }
    if ((watched == lbLangA || watched == lbLangB) && key == Qt::Key_Escape) {
        FocusWordBox();
        return true;
    }
    if (watched == lbLangB && enter) {
        FollowLine(lbLangB->currentIndex().row());
        return true;
    }
    if (watched == lbLangA && enter && m_linesModel->rowCount() > 0) {
        // On to the entry: its first line that leads somewhere, else its first line.
        int target = 0;
        for (int r = 0; r < m_linesModel->rowCount(); ++r) {
            if (m_linesModel->Line(r)->Role != LineRole::Text) {
                target = r;
                break;
            }
        }
        lbLangB->setFocus(Qt::OtherFocusReason);
        lbLangB->setCurrentIndex(m_linesModel->index(target, 0));
        return true;
    }
    return false;
}

void TfrmListMenu::NoteShown(int32_t row) {
    DescribeRow(row);
    // What the last follow could not find no longer concerns the word shown now.
    if (!m_notInList.isEmpty() && StatusBar1->currentMessage() == m_notInList)
        StatusBar1->clearMessage();
    m_notInList.clear();
    if (m_restoringStep) return;
    const WordListRows& rows = m_rowsModel->Rows();
    const VisitResult visit = m_history.Visit(
        {App().LangA, App().LangB, row, rows.RowMap[static_cast<size_t>(row)]}, m_stepSource);
    if (m_historyCommands)
        m_historyCommands->NoteShown(visit, m_stepSource == StepSource::Typing, App().LangA,
                                     App().LangB, rows.Headwords[static_cast<size_t>(row)]);
    m_commands->Action("Back1")->setEnabled(m_history.CanGoBack());
    m_commands->Action("Forward1")->setEnabled(m_history.CanGoForward());
}

void TfrmListMenu::GoBack() {
    if (const std::optional<WordStep> step = m_history.Back()) GoTo(*step);
}

void TfrmListMenu::GoForward() {
    if (const std::optional<WordStep> step = m_history.Forward()) GoTo(*step);
}

void TfrmListMenu::GoTo(const WordStep& step) {
    if (m_historyCommands) m_historyCommands->CloseTyped();
    m_restoringStep = true;
    Guarded([&] {
        const AppState& app = App();
        if (app.LangA != step.LangA || app.LangB != step.LangB) {
            if (app.LangA == step.LangB && app.LangB == step.LangA) {
                SwapLanguages();
            } else {
                ShowPair(step.LangA, step.LangB);
            }
        }
        const WordListRows& rows = m_rowsModel->Rows();
        int32_t row = -1;
        for (int32_t r = 0; r < rows.RowCount() && row < 0; ++r) {
            if (rows.RowMap[static_cast<size_t>(r)] == step.Entry) row = r;
        }
        if (row < 0 && step.Row < rows.RowCount()) row = step.Row;
        if (row < 0) return;
        SelectRow(row);
        lbLangA->scrollTo(m_rowsModel->index(StartTopRow(row), 0),
                          QAbstractItemView::PositionAtTop);
        DispWord(row);
    });
    m_restoringStep = false;
    m_commands->Action("Back1")->setEnabled(m_history.CanGoBack());
    m_commands->Action("Forward1")->setEnabled(m_history.CanGoForward());
}

void TfrmListMenu::ShowHistoryWord(int langA, int langB, const std::string& headword) {
    Guarded([&] {
        const AppState& app = App();
        // The word as it was seen: in its own pair, which Back also returns to.
        if (app.LangA != langA || app.LangB != langB) {
            if (app.LangA == langB && app.LangB == langA) {
                SwapLanguages();
            } else {
                ShowPair(langA, langB);
            }
        }
        auto find = [&] {
            const RowTexts& words = m_rowsModel->Rows().Headwords;
            for (size_t r = 0; r < words.size(); ++r) {
                if (words[r] == headword) return static_cast<int32_t>(r);
            }
            return int32_t{-1};
        };
        int32_t row = App().LangA == langA ? find() : -1;
        // A word that the search text hides is shown by dropping the search text.
        if (row < 0 && App().LangA == langA && IsPresent(App().SearchText)) {
            App().SearchText.clear();
            BuildForm();
            BuildList();
            row = find();
        }
        if (row < 0) {
            ShowNotInList(langA, headword);
            return;
        }
        SelectRow(row);
        lbLangA->scrollTo(m_rowsModel->index(StartTopRow(row), 0),
                          QAbstractItemView::PositionAtTop);
        DispWord(row);
    });
    raise();
    activateWindow();
}

void TfrmListMenu::FollowLine(int row) {
    const DisplayLine* line = m_linesModel->Line(row);
    if (!line) return;
    const std::optional<FollowTarget> target = FollowTargetOf(*line);
    if (!target) return;
    // Following shows a headword in its list: the list of headwords, not of translations.
    if (m_inTranslations) m_commands->Action("FindInTranslations1")->trigger();
    Guarded([&] {
        const AppState& app = App();
        const std::string& word = target->Word;
        // Only a row with the word's key is shown; the swap waits until the other list is
        // known to hold one.
        const bool listed = target->InLanguageB
                                ? ListHoldsWord(app.LangB, app.LangA, app.SearchText, word)
                                : FollowRowOf(m_rowsModel->Rows(), app.LangA, word).has_value();
        if (!listed) {
            ShowNotInList(target->InLanguageB ? app.LangB : app.LangA, word);
            return;
        }
        if (target->InLanguageB) SwapLanguages();
        const std::optional<int32_t> shown = FollowRowOf(m_rowsModel->Rows(), App().LangA, word);
        if (!shown) return;
        const QSignalBlocker quiet(edStart);
        edStart->setText(SlotText(App().LangA, word));
        SelectRow(*shown);
        lbLangA->scrollTo(m_rowsModel->index(StartTopRow(*shown), 0),
                          QAbstractItemView::PositionAtTop);
        DispWord(*shown);
    });
}

void TfrmListMenu::ShowNotInList(int listSlot, const std::string& word) {
    const int lang = App().Lang;
    m_notInList = SlotText(lang, NotInListText(Languages(), lang, listSlot));
    m_notInList.replace(QStringLiteral("<word>"), SlotText(listSlot, word), Qt::CaseInsensitive);
    StatusBar1->showMessage(m_notInList);
}

int TfrmListMenu::SearchSlot() const { return m_inTranslations ? App().LangB : App().LangA; }

void TfrmListMenu::FindInTranslationsClick(bool on) {
    if (on == m_inTranslations) return;
    m_inTranslations = on;
    Guarded([&] {
        // The headword pattern is no pattern of the translations, nor the box's start word a
        // translation: both start afresh in the other mode.
        App().SearchText.clear();
        lblSearch->clear();
        StatusBar1->clearMessage();
        {
            const QSignalBlocker quiet(edStart);
            edStart->clear();
        }
        if (on) {
            ShowFoundInTranslations({});
        } else {
            BuildList();
        }
    });
}

void TfrmListMenu::ShowFoundInTranslations(const std::string& word) {
    const AppState& app = App();
    const TranslationIndex* index = m_translations->IndexOf(app.LangA, app.LangB);
    // Until the index of a new pair is ready the whole list stays; its arrival asks again.
    if (!index) return;
    m_linesModel->Clear();
    m_rowsModel->SetRows(
        RowsOfEntries(app.LangA, FindInTranslations(*index, {word, app.SearchText})), app.LangA);
    lbLangA->scrollToTop();
    const int32_t rows = m_rowsModel->Rows().RowCount();
    QString found = SlotText(app.Lang, ShownMessage(Languages(), MsgFoundInTranslations, app.Lang));
    found.replace(QStringLiteral("<count>"), QString::number(rows), Qt::CaseInsensitive);
    StatusBar1->showMessage(found);
    if (rows == 0) return;
    SelectRow(0);
    DispWord(0);
}

void TfrmListMenu::ShowTranslationsState() {
    const AppState& app = App();
    QAction* action = m_commands->Action("FindInTranslations1");
    const bool ready = m_translations->IndexOf(app.LangA, app.LangB) != nullptr;
    action->setEnabled(ready);
    if (ready) return;
    const QString waiting =
        SlotText(app.Lang, ShownMessage(Languages(), MsgFindInTranslationsNotReady, app.Lang));
    // The same letter as the caption it stands in for, which the menu gave it.
    const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
    const char letter = amp >= 0 && amp + 1 < action->text().size()
                            ? action->text().at(amp + 1).toLower().toLatin1()
                            : 't';
    std::string others;
    for (const char c : std::string("abcdefghijklmnopqrstuvwxyz")) {
        if (c != letter) others += c;
    }
    std::string taken = others;
    const std::string marked = WithMnemonic(waiting.toUtf8().toStdString(), letter, taken);
    action->setText(QString::fromUtf8(marked.data(), static_cast<qsizetype>(marked.size())));
    action->setToolTip(waiting);
}

void TfrmListMenu::FocusWordBox() {
    edStart->setFocus(Qt::ShortcutFocusReason);
    edStart->selectAll();
}

void TfrmListMenu::DescribeRow(int32_t row) {
    std::vector<std::string> lines;
    for (const QString& line : m_linesModel->Lines()) lines.push_back(line.toUtf8().toStdString());
    const std::string spoken = SpokenEntryText(lines);
    m_rowsModel->SetReadEntry(
        row, QString::fromUtf8(spoken.data(), static_cast<qsizetype>(spoken.size())));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(lbLangA, QAccessible::NameChanged);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace kalm::gui
