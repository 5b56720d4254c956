// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window. Its work lies in one file per job: main_window.cpp builds the controls and
// names them in the interface language; main_window_start.cpp runs the start-up, reads the
// window's settings and ends the program in order; main_window_lists.cpp fills the two lists
// and the entry, follows a translation and keeps the history; main_window_commands.cpp holds
// what the buttons and the menus run; main_window_outside.cpp looks up words from other
// programs.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/word_list_model.h"
#include "lists/language_choice.h"
#include "lists/word_history.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenuBar;
class QModelIndex;
class QPushButton;
class QStatusBar;

namespace kalm {
class SettingsWriter;
class UpdateCheck;
}

namespace kalm::gui {

class EditCommands;
class HistoryCommands;
class ImportCommands;
class LanguagesMenu;
class SelectionLookup;
class StudyCommands;
class TranslationSearch;
class SuggestionList;
class ReviewCommands;
class WindowCommands;

class TfrmListMenu : public QMainWindow {
    Q_OBJECT
public:
    // `startPath` is the path the program was started by; the identity comes from its name.
    // `folder` holds the program's files; empty means the folder of `startPath`.
    explicit TfrmListMenu(const std::string& startPath, const std::string& folder = {},
                          QWidget* parent = nullptr);
    ~TfrmListMenu() override;

    void BuildForm();
    void BuildList();
    void DispWord(int32_t row);
    int32_t LocStart(const std::string& text);
    void TermAppl();

    // Looks up a word handed in by another program (--show, a watched selection) as UTF-8
    // bytes: shows it as the word box would, without taking the focus. Text that is no word is
    // ignored; a word the list's code page cannot hold is reported in the status line
    // (main_window_outside.cpp).
    void LookUpOutsideText(const std::string& utf8);

    QLabel* SearchLabel() const { return lblSearch; }
    // Starring, the study list, exports, printing and speech.
    StudyCommands* Study() const { return m_study; }
    // New, edited and deleted words, undo and redo.
    EditCommands* Edits() const { return m_edits; }
    // The lists' zoom in percent, and which slots have a language file in the folder.
    int ListZoom() const { return m_zoom; }
    const std::array<bool, LanguageCount + 1>& LanguageFilesHeld() const {
        return m_hasLanguageFile;
    }
    // The history of the words shown and its window.
    HistoryCommands* History() const { return m_historyCommands; }
    ReviewCommands* Review() const { return m_review; }
    // The imports into the program's folder and their undo.
    ImportCommands* Imports() const { return m_imports; }
    // Whether TermAppl has run; the program ends once the event loop sees it.
    bool Terminated() const { return m_terminated; }

public slots:
    // The lists and the entry (main_window_lists.cpp).
    void FormActivate();
    void edStartChange();
    void lbLangAClick();
    void GoBack();
    void GoForward();
    void FollowLine(int row);
    void FocusWordBox();
    // Shows `headword` (bytes of slot `langA`) of the pair `langA`-`langB`, switching to it.
    void ShowHistoryWord(int langA, int langB, const std::string& headword);

    // The buttons and the menus (main_window_commands.cpp).
    void BitBtn9Click();
    void btnSeqClick();
    void BitBtnSwitchClick();
    void btnLangClick();
    void btnSearchClick();
    void Exit1Click();
    void AboutApp1Click();
    // The Help menu's update check: the place where the update check is started.
    void CheckForUpdateClick();
    void ChooseListLanguage(kalm::ListSide side, int slot);
    void ChooseInterfaceLanguage(int slot);
    void ZoomLists(int direction);
    // The lists at `percent` (the normal size when it is no zoom step), written when changed.
    void SetListZoom(int percent);
    // Edit → Preferences: the preferences window, modal.
    void Preferences1Click();
    void ShowGrammarClick(bool show);
    // View → Look up selected text (main_window_outside.cpp).
    void LookupSelectionClick(bool on);
    // "Find in translations": the word box and the search then find words by their
    // translations into language B (main_window_lists.cpp).
    void FindInTranslationsClick(bool on);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls and their captions (main_window.cpp).
    void CreateControls();
    void CreateLearnerControls();
    // Runs a handler's work; an error it raises is shown in a message box, as the
    // toolkit's handler of the running event would.
    void Guarded(const std::function<void()>& work);
    void ShowError(const std::exception& error, const QString& caption);

    // The Edit menu's commands and what they ask of the window (main_window_edit.cpp).
    void CreateEditCommands();
    void ReloadShowing(const std::string& headword);

    // The start-up and the end (main_window_start.cpp).
    void FormCreate();
    void FormClose();
    void ReadLearnerSettings();
    void SetListsEnabled(bool enabled);
    // The watch of other applications' selected text, on as the settings say.
    void StartSelectionLookup();
    void MakeSelectionLookup();
    // Which slots have a language file in the program's folder.
    static std::array<bool, LanguageCount + 1> LanguageFiles(const std::string& appDir);

    // The lists and the entry (main_window_lists.cpp).
    void SelectRow(int32_t row);
    int32_t FirstSelectedRow() const;
    void NoteShown(int32_t row);
    bool LearnerEventFilter(QObject* watched, QEvent* event);
    void GoTo(const WordStep& step);
    void DescribeRow(int32_t row);
    // Says in the status line that the list of `listSlot` has no row for `word`.
    void ShowNotInList(int listSlot, const std::string& word);
    // The rows whose translations `word` (8-bit, language B) finds, with the search text as
    // a pattern of the translations; the row found first is shown.
    void ShowFoundInTranslations(const std::string& word);
    // The action's caption and state as the index of the pair shown allows.
    void ShowTranslationsState();
    // The slot whose code page the search text and the word box are in.
    int SearchSlot() const;
    // The start-word lookup of the word box; a word that no headword starts with offers the
    // similar words when `offer` is set, and closes their list otherwise.
    void LookUpWordBox(bool offer);
    // Says that no word starts with (or, for a search pattern, matches) `word`, and asks for
    // the words similar to `key`.
    void OfferSimilarWords(const std::string& word, const std::string& key, bool pattern);
    // After a search that lists no word: the words similar to the pattern, from every row.
    void OfferWordsForPattern();
    void CloseSimilarWords();
    void TakeSimilarWord();
    bool SimilarWordsKey(QObject* watched, int key);

    // The buttons and the menus (main_window_commands.cpp).
    // The Languages menu and the menus' captions, once the start-up has loaded the pair.
    void StartLearnerControls();
    void SwapLanguages();
    // Captions, both lists and the stored choice for the pair now in LangA and LangB.
    void ShowChosenPair();
    // The interface in the language of `lang`, as the language button shows it.
    void ShowInterfaceIn(int lang);
    void InterfaceLanguageChanged(int oldLang);
    void PairChanged();
    void TitleSearchDialog(QWidget* dialog) const;
    void RetranslateMenus();
    void LoadPairDictionaries();
    // Both languages of the pair loaded again from their files, after an import or its undo.
    void ReloadPair();
    void ShowPair(int langA, int langB);
    // The language choice as it is now, written on the settings writer's thread.
    void StoreLanguageChoice();
    // Waits for the settings writer, then shows the errors of the writes that failed.
    void FinishSettingsWrites();
    void ShowSettingsFailures();
    void ApplyListZoom();

    std::array<bool, LanguageCount + 1> m_hasLanguageFile{};
    LoadedAgainst m_loaded{};
    WordHistory m_history;
    StepSource m_stepSource = StepSource::Other;
    bool m_restoringStep = false;
    bool m_boxToList = false;  // a key of the word box is moving the focus on to the list
    bool m_showGrammar = false;
    QString m_notInList;  // the status line's text of the last word not found by a follow
    QString m_noMatch;    // the status line's text while no headword starts with the word
    SuggestionList* m_suggest = nullptr;  // the similar words under the word box
    bool m_suggestForPattern = false;     // they stand for a search pattern that lists nothing
    int m_zoom = 100;
    // Set once the learner chooses an interface language from the menu: from then on every
    // change of it also retitles the open About box and names the search dialog.
    bool m_liveTexts = false;
    LanguagesMenu* m_languagesMenu = nullptr;
    QAction* m_wordLabelKey = nullptr;

    std::string m_startPath;
    std::string m_folder;
    bool m_terminated = false;
    std::unique_ptr<SettingsWriter> m_settingsWriter;
    bool m_centred = false;
    bool m_showingEntry = false;
    bool m_painted = false;  // the window has been painted once

    // Controls, named as the window's design names them.
    QLabel* lblStart = nullptr;
    QLineEdit* edStart = nullptr;
    QPushButton* btnSeq = nullptr;
    QPushButton* btnSearch = nullptr;
    QLabel* lblLang = nullptr;
    QPushButton* btnLang = nullptr;
    QLabel* lblSearch = nullptr;
    QLabel* lblLangA = nullptr;
    QLabel* lblLangB = nullptr;
    QListView* lbLangA = nullptr;
    QPushButton* btnSwitch = nullptr;
    QListView* lbLangB = nullptr;
    std::array<QPushButton*, LanguageCount + 1> BitBtn{};  // BitBtn[1..LanguageCount]
    QLabel* lblRecA = nullptr;
    QLabel* lblRecB = nullptr;
    QLabel* m_copyright = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    WindowCommands* m_commands = nullptr;  // the menus and their commands
    UpdateCheck* m_updateCheck = nullptr;
    StudyCommands* m_study = nullptr;
    EditCommands* m_edits = nullptr;
    SelectionLookup* m_selectionLookup = nullptr;
    HistoryCommands* m_historyCommands = nullptr;
    ImportCommands* m_imports = nullptr;
    TranslationSearch* m_translations = nullptr;
    bool m_inTranslations = false;  // not stored: every start begins with it off
    ReviewCommands* m_review = nullptr;

    WordListModel* m_rowsModel = nullptr;
    EntryLinesModel* m_linesModel = nullptr;
};

// The main window while it exists (held in Windows()).
extern QPointer<TfrmListMenu>& frmListMenu;

}  // namespace kalm::gui
