// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's buttons and menus run: the swap, the interface language, the search,
// the Languages menu's choices, the zoom and the grammar lines, the update check and the end.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "app/about.h"
#include "app/commands.h"
#include "app/entry.h"
#include "app/history_commands.h"
#include "app/languages_menu.h"
#include "app/main_window.h"
#include "app/manual_window.h"
#include "app/preferences_dialog.h"
#include "app/qt_translations.h"
#include "app/splash.h"
#include "app/study_commands.h"
#include "app/translation_search.h"
#include "app/suggestion_list.h"
#include "review/review_commands.h"
#include "app/window_fit.h"
#include "app/windows.h"
#include "dictionary/load_pair.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/learner_captions.h"
#include "languages/menu_mnemonic.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "lists/zoom.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/plain_text.h"
#include "program/settings.h"
#include "search/search_dialog.h"
#include "search/update_check.h"

namespace kalm::gui {

namespace {

bool IsSlot(int slot) { return slot >= 1 && slot <= LanguageCount; }

// How `slot` is held after its load with the current pair.
int HeldAfterLoad(int slot) {
    const AppState& app = App();
    const bool leftOut = slot == app.LangA && !Store().LeftOutLines[slot].empty();
    return leftOut ? app.LangB : 0;
}

QString EmptyListHint(int lang) {
    return SlotText(lang, ComposeLearnerCaptions(Languages(), lang).EmptyListHint);
}

// The status texts that name something in the interface language, in the language `lang`.
QStringList StatusTexts(int lang) {
    const UpdateCheckTexts update = UpdateCheckTextsFor(lang, App().SettingsIdentity);
    return {update.NoOffer, update.NoServer, update.Checking, EmptyListHint(lang)};
}

}  // namespace

void TfrmListMenu::StartLearnerControls() {
    const AppState& app = App();
    for (int slot : {app.LangA, app.LangB}) {
        if (IsSlot(slot) && !Store().DataFileName[slot].empty())
            m_loaded[slot] = HeldAfterLoad(slot);
    }
    // The Languages menu lists what the folder holds, known once the identity is.
    m_hasLanguageFile = LanguageFiles(app.AppDir);
    // Right after File.
    const QList<QAction*> bar = menuBar()->actions();
    m_languagesMenu =
        new LanguagesMenu(menuBar(), bar.size() > 1 ? bar.at(1) : nullptr, m_hasLanguageFile, this);
    connect(m_languagesMenu, &LanguagesMenu::listLanguageChosen, this,
            &TfrmListMenu::ChooseListLanguage);
    connect(m_languagesMenu, &LanguagesMenu::interfaceLanguageChosen, this,
            &TfrmListMenu::ChooseInterfaceLanguage);
    RetranslateMenus();
    PairChanged();

    if (m_rowsModel->Rows().RowCount() != 0) return;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (slot == app.LangA || slot == app.LangB) continue;
        if (DataFileHoldsRecords(DataFilePath(app.AppDir, slot))) {
            StatusBar1->showMessage(EmptyListHint(app.Lang));
            return;
        }
    }
}

void TfrmListMenu::SwapLanguages() {
    AppState& app = App();
    app.SeqLang = static_cast<uint8_t>(app.LangB);
    app.LangB = app.LangA;
    app.LangA = app.SeqLang;
    ShowChosenPair();
}

void TfrmListMenu::ShowChosenPair() {
    BuildForm();
    m_rowsModel->Clear();
    m_linesModel->Clear();
    BuildList();
    PairChanged();
    // The window is painted with the new pair before the settings file is written.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    StoreLanguageChoice();
}

void TfrmListMenu::StoreLanguageChoice() { m_settingsWriter->Write(LanguageSettingValues()); }

void TfrmListMenu::FinishSettingsWrites() {
    m_settingsWriter->Flush();
    ShowSettingsFailures();
}

void TfrmListMenu::ShowSettingsFailures() {
    for (const std::exception_ptr& failure : m_settingsWriter->TakeFailures()) {
        Guarded([&] { std::rethrow_exception(failure); });
    }
}

void TfrmListMenu::BitBtn9Click() {
    Guarded([&] { SwapLanguages(); });
}

void TfrmListMenu::btnSeqClick() {
    Guarded([&] { SwapLanguages(); });
}

void TfrmListMenu::BitBtnSwitchClick() {
    Guarded([&] { SwapLanguages(); });
}

void TfrmListMenu::btnLangClick() {
    Guarded([&] {
        const AppState& app = App();
        ShowInterfaceIn(app.Lang == app.LangA ? app.LangB : app.LangA);
    });
}

void TfrmListMenu::ShowInterfaceIn(int lang) {
    AppState& app = App();
    const int oldLang = app.Lang;
    app.Lang = lang;
    // Thai captions are taller: the lists keep their height, the selected row its place.
    KeepListHeight(*this, *lbLangA, [&] {
        BuildForm();
        InterfaceLanguageChanged(oldLang);
    });
    const int32_t row = FirstSelectedRow();
    if (row >= 0) {
        lbLangA->scrollTo(m_rowsModel->index(row, 0), QAbstractItemView::EnsureVisible);
        DispWord(row);
    }
    StoreLanguageChoice();
}

void TfrmListMenu::btnSearchClick() {
    Guarded([&] {
        QAction* inTranslations = m_commands->Action("FindInTranslations1");
        {
            TfrmSearch dialog(lblSearch, this, {inTranslations->isEnabled(), m_inTranslations});
            TitleSearchDialog(&dialog);
            frmSearch = &dialog;
            if (dialog.exec() == QDialog::Accepted && dialog.InTranslations() != m_inTranslations) {
                // The pattern just typed is meant for the mode chosen with it.
                const std::string pattern = App().SearchText;
                const QString label = lblSearch->text();
                inTranslations->trigger();
                App().SearchText = pattern;
                lblSearch->setText(label);
            }
        }
        if (m_inTranslations) {
            edStartChange();
        } else {
            BuildList();
            OfferWordsForPattern();
        }
    });
}

void TfrmListMenu::Exit1Click() {
    const QString text =
        SlotText(App().Lang, ShownMessage(Languages(), MsgExitQuestion, App().Lang));
    if (ShowMessageBox(this, "ExitBox", QMessageBox::NoIcon, text, text,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        TermAppl();
}

void TfrmListMenu::AboutApp1Click() { ShowAboutBox(); }

void TfrmListMenu::CheckForUpdateClick() {
    Guarded([&] {
        const AppState& a = App();
        // The real version travels and stays as it is, so the About box keeps showing it.
        m_updateCheck->CheckForUpdate(
            {a.SettingsIdentity, a.ProgramVersion, ReadUpdateServerSetting(), a.Lang},
            UpdateCheckTextsFor(a.Lang, a.SettingsIdentity));
    });
}

void TfrmListMenu::RetranslateMenus() {
    // The word label's letter keeps clear of those of the menu bar.
    std::string wordLetter = m_commands->Retranslate(Languages(), App().Lang, m_languagesMenu);
    const std::string word = lblStart->text().toUtf8().toStdString();
    const size_t before = wordLetter.size();
    WithMnemonic(word, 'w', wordLetter);
    if (wordLetter.size() > before) {
        const QChar letter = QChar::fromLatin1(wordLetter.back()).toUpper();
        m_wordLabelKey->setShortcut(QKeySequence(QStringLiteral("Alt+") + letter));
    }
    if (m_study) m_study->SetTexts();
    if (m_historyCommands) m_historyCommands->SetTexts();
    ShowTranslationsState();
    if (m_review) m_review->SetTexts();
}

void TfrmListMenu::InterfaceLanguageChanged(int oldLang) {
    const int lang = App().Lang;
    FollowInterfaceLanguage(lang);
    RetranslateMenus();
    PairChanged();
    const QString shown = StatusBar1->currentMessage();
    if (!shown.isEmpty()) {
        const QStringList before = StatusTexts(oldLang);
        const QStringList after = StatusTexts(lang);
        const qsizetype which = before.indexOf(shown);
        if (which >= 0) StatusBar1->showMessage(after.at(which));
    }
    // The box the start left to be made is retitled as an existing one would be.
    if (m_liveTexts && About().StartBoxLang) About().StartBoxTitleLang = lang;
    if (m_liveTexts && About().AboutCreated && frmAbout) {
        frmAbout->setWindowTitle(SlotText(lang, AboutCaption(Languages(), App().AppName, lang)));
    }
    // The open manual follows the interface into the new language.
    if (Windows().Manual) Windows().Manual->Retranslate();
}

void TfrmListMenu::PairChanged() {
    const AppState& app = App();
    // Once the window has shown, the translations of each pair shown are gathered.
    if (m_centred) {
        m_translations->Prepare(app.LangA, app.LangB);
        ShowTranslationsState();
    }
    if (m_languagesMenu) m_languagesMenu->Check(app.LangA, app.LangB, app.Lang);
    // The hint has done its work once the list holds words.
    if (m_rowsModel->Rows().RowCount() != 0 &&
        StatusBar1->currentMessage() == EmptyListHint(app.Lang))
        StatusBar1->clearMessage();
}

void TfrmListMenu::TitleSearchDialog(QWidget* dialog) const {
    if (!m_liveTexts) return;
    const int lang = App().Lang;
    dialog->setWindowTitle(SlotText(lang, ComposeLearnerCaptions(Languages(), lang).SearchTitle));
}

void TfrmListMenu::ChooseListLanguage(ListSide side, int slot) {
    Guarded([&] {
        const AppState& app = App();
        const PairChange change = ChoosePairLanguage(app.LangA, app.LangB, side, slot);
        if (!change.Changed) {
            PairChanged();
            return;
        }
        const int langA = app.LangA;
        const int32_t shown = FirstSelectedRow();
        const std::string headword =
            shown >= 0 ? m_rowsModel->Rows().Headwords[static_cast<size_t>(shown)] : std::string();
        if (change.Swapped)
            SwapLanguages();
        else
            ShowPair(change.LangA, change.LangB);
        // The entry shows a word at once: the same one where the left list kept its language.
        const int32_t row = RowAfterPairChoice(m_rowsModel->Rows().Headwords,
                                               App().LangA == langA && shown >= 0, headword);
        if (row >= 0) {
            SelectRow(row);
            lbLangA->scrollTo(m_rowsModel->index(row, 0), QAbstractItemView::PositionAtCenter);
            DispWord(row);
        }
    });
}

void TfrmListMenu::ShowPair(int langA, int langB) {
    AppState& app = App();
    app.LangA = langA;
    app.LangB = langB;
    app.SeqLang = static_cast<uint8_t>(langA);
    LoadPairDictionaries();
    ShowChosenPair();
}

void TfrmListMenu::LoadPairDictionaries() {
    const AppState& app = App();
    const std::array<int, 2> toLoad = SlotsToLoad(app.LangA, app.LangB, m_loaded);
    if (toLoad[0] == 0) return;
    m_translations->Forget();
    // The similar words are looked for in the store, which the load is about to change.
    m_suggest->Wait();
    // The same load as at start-up: hourglass, splash with progress, and an error shown
    // under the start-up error's caption while the splash is still up.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowSplash();
    try {
        for (int slot : toLoad) {
            if (slot != 0) m_loaded[slot] = NotLoaded;
        }
        SplashFolderWait folderWait;
        LoadPair(app.AppDir, toLoad, &folderWait,
                 [this](int slot) { m_loaded[slot] = HeldAfterLoad(slot); });
    } catch (const std::exception& error) {
        const std::string& caption = TableMessage(Languages(), MsgError, app.Lang);
        ShowError(error, IsPresent(caption) ? SlotText(app.Lang, caption)
                                            : ProgramText(app.Lang, Splash().ApplicationTitle));
    }
    if (Splash().SplashActive) {
        Splash().SplashActive = false;
        if (frmSplash) {
            frmSplash->hide();
            delete frmSplash;
        }
    }
    QApplication::restoreOverrideCursor();
}

void TfrmListMenu::ReloadPair() {
    Guarded([&] {
        m_loaded.fill(NotLoaded);
        LoadPairDictionaries();
        ShowChosenPair();
    });
}

void TfrmListMenu::ChooseInterfaceLanguage(int slot) {
    Guarded([&] {
        const AppState& app = App();
        m_liveTexts = true;
        if (!IsSlot(slot) || slot == app.Lang) {
            PairChanged();
            return;
        }
        ShowInterfaceIn(slot);
    });
}

void TfrmListMenu::ApplyListZoom() {
    QFont font = lbLangA->font();
    font.setPointSize(ListPointSize(QApplication::font().pointSize(), m_zoom));
    // The word list scrolls by pixels: the row on top is kept on top in the new size.
    const QModelIndex top = lbLangA->indexAt(QPoint(0, 0));
    lbLangA->setFont(font);
    lbLangB->setFont(font);
    if (top.isValid()) lbLangA->scrollTo(top, QAbstractItemView::PositionAtTop);
}

void TfrmListMenu::ZoomLists(int direction) { SetListZoom(NextZoom(m_zoom, direction)); }

void TfrmListMenu::SetListZoom(int percent) {
    m_zoom = ZoomFromSetting(percent);
    ApplyListZoom();
    Guarded([&] { WriteZoomSetting(m_zoom); });
}

void TfrmListMenu::Preferences1Click() {
    // The dialog reads the language choice from the file.
    FinishSettingsWrites();
    TfrmPreferences dialog(*this);
    dialog.exec();
}

void TfrmListMenu::ShowGrammarClick(bool show) {
    m_showGrammar = show;
    Guarded([&] {
        const int32_t row = FirstSelectedRow();
        if (row >= 0) DispWord(row);
        WriteShowGrammarSetting(show);
    });
}

}  // namespace kalm::gui
