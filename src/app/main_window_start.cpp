// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of the main window: the identity, the settings, the pair's load and the first
// list; the window's first placement, and the orderly end.

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/commands.h"
#include "app/history_commands.h"
#include "app/main_window.h"
#include "app/window_fit.h"
#include "app/qt_translations.h"
#include "app/splash.h"
#include "dictionary/load_pair.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/language_config.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "lists/zoom.h"
#include "platform/text_file.h"
#include "program/about_text.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/window_placement.h"

namespace kalm::gui {

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string EnvText(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.toStdString();
}

}  // namespace

void TfrmListMenu::FormCreate() {
    bool hourglass = false;
    try {
        App().SearchText.clear();
        lblSearch->clear();
        SetListsEnabled(false);

        DeriveIdentity(m_startPath.c_str());
        if (!m_folder.empty()) {
            App().AppDir = m_folder;
            // The settings file lies in the chosen folder, too, from the start.
            App().IniFileName = SettingsFilePath(App().AppDir, App().SettingsIdentity);
        }
        LoadLanguageConfig(App().AppDir, Store().GroupCount);
        m_copyright->setText(Latin1(CopyrightText));
        m_copyright->setAccessibleName(m_copyright->text());
        ReadLanguageSettings();
        ReadLearnerSettings();

        QApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass = true;

        Placement& placement = App().MainPlacement;
        ReadPlacement(Setting::ListMenu, placement);
        if (const QScreen* screen = this->screen()) {
            const QSize room = screen->availableGeometry().size();
            placement = FitPlacementToScreen(placement, room.width(), room.height());
        }
        move(placement.Left != 0 ? placement.Left : x(), placement.Top != 0 ? placement.Top : y());
        resize(placement.Width != 0 ? placement.Width : width(),
               placement.Height != 0 ? placement.Height : height());

        App().SeqLang = static_cast<uint8_t>(App().LangA);

        RetranslateMenus();

        SplashFolderWait folderWait;
        LoadPair(App().AppDir, {App().LangA, App().LangB}, &folderWait);
    } catch (const std::exception& error) {
        const std::string& caption = TableMessage(Languages(), MsgError, App().Lang);
        ShowError(error, IsPresent(caption) ? SlotText(App().Lang, caption)
                                            : ProgramText(App().Lang, Splash().ApplicationTitle));
    }

    // The rest of the start-up also runs after a failed step, so the window opens with
    // what was loaded, without the splash and with its lists usable.
    Guarded([&] {
        btnSeq->hide();
        btnSeq->setEnabled(false);
        for (int k = 1; k <= LanguageCount; ++k) {
            BitBtn[k]->hide();
            BitBtn[k]->setEnabled(false);
        }
        if (Splash().SplashActive) {
            Splash().SplashActive = false;
            if (frmSplash) {
                frmSplash->hide();
                delete frmSplash;
            }
        }
        BuildForm();
        m_rowsModel->Clear();
        m_linesModel->Clear();
        BuildList();
        lbLangA->scrollToTop();
        SelectRow(0);
        DispWord(0);
    });
    SetListsEnabled(true);
    if (hourglass) QApplication::restoreOverrideCursor();
    Guarded([&] { StartLearnerControls(); });
    m_historyCommands->StartNoting();
}

void TfrmListMenu::SetListsEnabled(bool enabled) {
    for (QListView* list : {lbLangA, lbLangB}) {
        list->setVisible(enabled);
        list->setEnabled(enabled);
    }
}

std::array<bool, LanguageCount + 1> TfrmListMenu::LanguageFiles(const std::string& appDir) {
    std::array<bool, LanguageCount + 1> present{};
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        present[slot] = FileExists(ConfigFilePath(appDir, slot));
    }
    return present;
}

void TfrmListMenu::ReadLearnerSettings() {
    AppState& app = App();
    m_hasLanguageFile = LanguageFiles(app.AppDir);
    if (!LanguageSettingStored()) {
        const std::string lcAll = EnvText("LC_ALL");
        const std::string lcMessages = EnvText("LC_MESSAGES");
        const std::string lang = EnvText("LANG");
        const int slot =
            DesktopInterfaceSlot(DesktopLocaleName(lcAll, lcMessages, lang), m_hasLanguageFile);
        if (slot != 0) app.Lang = slot;
    }
    m_zoom = ZoomFromSetting(ReadZoomSetting());
    m_showGrammar = ReadShowGrammarSetting();
    QAction* showGrammar = m_commands->Action("ShowGrammar1");
    showGrammar->blockSignals(true);
    showGrammar->setChecked(m_showGrammar);
    showGrammar->blockSignals(false);
    StartSelectionLookup();
    ApplyListZoom();
    FollowInterfaceLanguage(app.Lang);
}

void TfrmListMenu::TermAppl() {
    if (m_terminated) return;
    m_terminated = true;
    // The words shown since the last write of the history, before the window goes.
    if (m_historyCommands) m_historyCommands->Finish();
    UpdatePlacement(App().MainPlacement, x(), y(), width(), height());
    // The program still ends; a message names the file that could not be written.
    FinishSettingsWrites();
    try {
        WritePlacement(Setting::ListMenu, App().MainPlacement);
    } catch (const std::exception& error) {
        ShowError(error, ProgramText(App().Lang, Splash().ApplicationTitle));
    }
    close();
    QCoreApplication::quit();
}

void TfrmListMenu::FormClose() { TermAppl(); }

void TfrmListMenu::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TfrmListMenu::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_centred) return;
    // Centred on the desktop when first shown, which replaces a stored left and top.
    m_centred = true;
    // The translations are gathered once the window is up, so the start never waits for them.
    QTimer::singleShot(0, this, [this] { PairChanged(); });
    if (QScreen* screen = this->screen()) {
        // Now that the frame is known, the whole window, frame and all, fits the screen.
        FitToScreen(*this, {lbLangA, lbLangB});
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
        // A window larger than the screen keeps its title bar and menu on it.
        FitToScreen(*this, {lbLangA, lbLangB});
    }
}

}  // namespace kalm::gui
