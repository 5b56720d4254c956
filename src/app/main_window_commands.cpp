// The learner's controls of the main window: the Languages menu, what the View and Go menus
// run (the zoom, the grammar lines, Back and Forward), the keyboard paths between the word box
// and the lists, following a translation and the screen reader's entry text. The window's own
// handlers reach them through a few hooks.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include "app/about.h"
#include "app/commands.h"
#include "app/entry.h"
#include "app/languages_menu.h"
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "app/splash.h"
#include "app/study_commands.h"
#include "dictionary/load_pair.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/learner_captions.h"
#include "languages/menu_mnemonic.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "lists/entry_reading.h"
#include "lists/zoom.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "search/update_check.h"

namespace kalm::gui {

namespace {

bool IsSlot(int slot) { return slot >= 1 && slot <= LanguageCount; }

// Which slots have a language file in the program's folder.
std::array<bool, LanguageCount + 1> LanguageFiles(const std::string& appDir) {
    std::array<bool, LanguageCount + 1> present{};
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        present[slot] = FileExists(ConfigFilePath(appDir, slot));
    }
    return present;
}

std::string EnvText(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.toStdString();
}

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

void TfrmListMenu::CreateLearnerControls() {
    m_loaded.fill(NotLoaded);
    // The word label's mnemonic: its caption comes from the tables without a "&", so the key
    // is a separate shortcut, set with the menus' captions.
    m_wordLabelKey = new QAction(this);
    m_wordLabelKey->setObjectName(QStringLiteral("WordLabelKey"));
    connect(m_wordLabelKey, &QAction::triggered, this, &TfrmListMenu::FocusWordBox);
    addAction(m_wordLabelKey);

    connect(lbLangB, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { FollowLine(index.row()); });
    for (QObject* watched :
         {static_cast<QObject*>(lbLangA), static_cast<QObject*>(lbLangB),
          static_cast<QObject*>(lbLangA->viewport()), static_cast<QObject*>(lbLangB->viewport())}) {
        watched->installEventFilter(this);
    }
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
    ApplyListZoom();
    FollowInterfaceLanguage(app.Lang);
}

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
    if (m_liveTexts && About().AboutCreated && frmAbout) {
        frmAbout->setWindowTitle(SlotText(lang, AboutCaption(Languages(), App().AppName, lang)));
    }
}

void TfrmListMenu::PairChanged() {
    const AppState& app = App();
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
        if (change.Swapped) {
            SwapLanguages();
            return;
        }
        ShowPair(change.LangA, change.LangB);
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
    lbLangA->setFont(font);
    lbLangB->setFont(font);
}

void TfrmListMenu::ZoomLists(int direction) {
    m_zoom = NextZoom(m_zoom, direction);
    ApplyListZoom();
    Guarded([&] { WriteZoomSetting(m_zoom); });
}

void TfrmListMenu::ShowGrammarClick(bool show) {
    m_showGrammar = show;
    Guarded([&] {
        const int32_t row = FirstSelectedRow();
        if (row >= 0) DispWord(row);
        WriteShowGrammarSetting(show);
    });
}

void TfrmListMenu::NoteShown(int32_t row) {
    DescribeRow(row);
    // What the last follow could not find no longer concerns the word shown now.
    if (!m_notInList.isEmpty() && StatusBar1->currentMessage() == m_notInList)
        StatusBar1->clearMessage();
    m_notInList.clear();
    if (m_restoringStep) return;
    const WordListRows& rows = m_rowsModel->Rows();
    m_history.Visit({App().LangA, App().LangB, row, rows.RowMap[static_cast<size_t>(row)]},
                    m_stepSource);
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

void TfrmListMenu::FollowLine(int row) {
    const DisplayLine* line = m_linesModel->Line(row);
    if (!line) return;
    const std::optional<FollowTarget> target = FollowTargetOf(*line);
    if (!target) return;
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

}  // namespace kalm::gui
