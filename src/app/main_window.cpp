#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <optional>

#include "app/about.h"
#include "app/commands.h"
#include "app/linked_file_note.h"
#include "app/splash.h"
#include "app/study_commands.h"
#include "app/window_fit.h"
#include "dictionary/load_pair.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/flag_pictures.h"
#include "languages/language_config.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "platform/profile.h"
#include "program/about_text.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "program/pictures.h"
#include "program/plain_text.h"
#include "program/window_placement.h"
#include "search/search_dialog.h"
#include "search/update_check.h"

namespace kalm::gui {

QPointer<TfrmListMenu> frmListMenu;

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Texts from the tables hold "<" and ">"; they are never markup.
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QSize size) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(size);
    button->setAutoDefault(false);
    return button;
}

// The lists keep their designed font whatever face the window takes.
QFont ListFont() {
    QFont font = QApplication::font();
    font.setFamily(font.family());
    font.setPointSize(9);
    return font;
}

QListView* MakeList(QWidget* parent, const char* name, QSize size) {
    auto* list = new QListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFont(ListFont());
    list->setMinimumSize(size);
    return list;
}

void SetHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(QString());
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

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

}  // namespace

TfrmListMenu::TfrmListMenu(const std::string& startPath, const std::string& folder, QWidget* parent)
    : QMainWindow(parent), m_startPath(startPath), m_folder(folder) {
    setObjectName(QStringLiteral("frmListMenu"));
    frmListMenu = this;
    CreateControls();
    FormCreate();
}

TfrmListMenu::~TfrmListMenu() {
    if (frmListMenu == this) frmListMenu = nullptr;
}

void TfrmListMenu::CreateControls() {
    setWindowIcon(QIcon(LogoPicture(QSize(64, 64))));
    // The hints come from the language files.
    ShowToolTipsAsPlainText();

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("AboutMenu"));
    m_commands = new WindowCommands(*this, menu);
    setMenuBar(menu);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ListMenuClient"));
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);

    // The top band: start word, search, interface language.
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(7);
    top->setVerticalSpacing(2);
    lblStart = MakeLabel(central, "lblStart", true);
    lblStart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStart->setMinimumWidth(97);
    edStart = new QLineEdit(central);
    edStart->setObjectName(QStringLiteral("edStart"));
    edStart->setFixedWidth(145);
    lblStart->setBuddy(edStart);
    btnSeq = MakeButton(central, "btnSeq", QSize(41, 41));
    btnSearch = MakeButton(central, "btnSearch", QSize(75, 29));
    btnSearch->setIcon(QIcon(SearchPicture()));
    lblLang = MakeLabel(central, "lblLang", true);
    lblLang->setText(QStringLiteral("Language:"));
    lblLang->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnLang = MakeButton(central, "btnLang", QSize(41, 41));
    btnLang->setIconSize(QSize(32, 20));
    lblSearch = MakeLabel(central, "lblSearch", false);
    top->addWidget(lblStart, 0, 0);
    auto* wordRow = new QHBoxLayout;
    wordRow->setSpacing(2);
    wordRow->addWidget(edStart);
    top->addLayout(wordRow, 0, 1);
    top->addWidget(btnSeq, 0, 2, 2, 1);
    top->addWidget(btnSearch, 0, 3, 2, 1, Qt::AlignVCenter);
    top->setColumnStretch(4, 1);
    top->addWidget(lblLang, 0, 5, 2, 1);
    top->addWidget(btnLang, 0, 6, 2, 1);
    top->addWidget(lblSearch, 1, 0, 1, 2);
    grid->addLayout(top, 0, 0, 1, 3);

    lblLangA = MakeLabel(central, "lblLangA", true);
    lblLangB = MakeLabel(central, "lblLangB", true);
    grid->addWidget(lblLangA, 1, 0);
    grid->addWidget(lblLangB, 1, 2);

    lbLangA = MakeList(central, "lbLangA", QSize(233, 416));
    m_rowsModel = new WordListModel(lbLangA);
    lbLangA->setModel(m_rowsModel);
    grid->addWidget(lbLangA, 2, 0);

    // The middle column: the swap button, and the hidden buttons holding the flags.
    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    btnSwitch = MakeButton(central, "btnSwitch", QSize(56, 41));
    btnSwitch->setIcon(QIcon(SwapPicture()));
    btnSwitch->setIconSize(QSize(32, 24));
    middle->addWidget(btnSwitch);
    for (int k = 1; k <= LanguageCount; ++k) {
        const QByteArray name = "BitBtn" + QByteArray::number(k);
        BitBtn[k] = MakeButton(central, name.constData(), QSize(41, 25));
        BitBtn[k]->setIcon(QIcon(FlagPicture(k)));
        BitBtn[k]->setIconSize(QSize(32, 20));
        middle->addWidget(BitBtn[k], 0, Qt::AlignHCenter);
    }
    middle->addStretch(1);
    grid->addLayout(middle, 2, 1);

    lbLangB = MakeList(central, "lbLangB", QSize(235, 416));
    m_linesModel = new EntryLinesModel(lbLangB);
    lbLangB->setModel(m_linesModel);
    grid->addWidget(lbLangB, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);

    lblRecA = MakeLabel(central, "lblRecA", true);
    lblRecB = MakeLabel(central, "lblRecB", true);
    m_copyright = MakeLabel(central, "lblCopyright", true);
    m_copyright->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_copyright->setStyleSheet(QStringLiteral("color: red;"));
    QFont small = m_copyright->font();
    small.setPointSize(6);
    m_copyright->setFont(small);
    grid->addWidget(lblRecA, 3, 0, Qt::AlignLeft);
    auto* bottomRight = new QHBoxLayout;
    bottomRight->addWidget(lblRecB);
    bottomRight->addStretch(1);
    bottomRight->addWidget(m_copyright, 0, Qt::AlignBottom);
    grid->addLayout(bottomRight, 3, 2);
    setCentralWidget(central);

    m_study = new StudyCommands(
        {this, m_commands->Action("Star1"), m_commands->Action("Speak1"), edStart, lbLangA, lbLangB,
         [this]() -> const WordListRows& { return m_rowsModel->Rows(); },
         [this] { return FirstSelectedRow(); },
         [this](int32_t row) {
             SelectRow(row);
             lbLangA->scrollTo(m_rowsModel->index(row, 0), QAbstractItemView::PositionAtCenter);
             DispWord(row);
         },
         [this] {
             App().SearchText.clear();
             BuildForm();
             BuildList();
         },
         [this](std::vector<uint8_t> marks) { m_rowsModel->SetStarred(std::move(marks)); }},
        this);
    wordRow->addWidget(m_study->SpeakButton());
    m_commands->WatchWordBox(edStart);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    resize(530, 529 + menu->sizeHint().height());

    connect(edStart, &QLineEdit::textChanged, this, &TfrmListMenu::edStartChange);
    edStart->installEventFilter(this);
    lbLangA->installEventFilter(this);
    connect(lbLangA, &QListView::clicked, this, &TfrmListMenu::lbLangAClick);
    // A row reached by keyboard shows its entry as a click does.
    connect(lbLangA->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (m_showingEntry || !current.isValid()) return;
                if (!lbLangA->selectionModel()->isSelected(current)) return;
                Guarded([&] { DispWord(current.row()); });
            });
    connect(btnSwitch, &QPushButton::clicked, this, &TfrmListMenu::BitBtn9Click);
    connect(btnSeq, &QPushButton::clicked, this, &TfrmListMenu::btnSeqClick);
    connect(btnLang, &QPushButton::clicked, this, &TfrmListMenu::btnLangClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmListMenu::btnSearchClick);
    m_updateCheck = new UpdateCheck(this, StatusBar1, this);
    m_updateCheck->setObjectName(QStringLiteral("UpdateCheck"));
    CreateLearnerControls();
}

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
}

void TfrmListMenu::SetListsEnabled(bool enabled) {
    for (QListView* list : {lbLangA, lbLangB}) {
        list->setVisible(enabled);
        list->setEnabled(enabled);
    }
}

void TfrmListMenu::BuildForm() {
    const AppState& app = App();
    const int lang = app.Lang;
    CaptionInputs in;
    in.Lang = lang;
    in.LangA = app.LangA;
    in.LangB = app.LangB;
    in.SeqLang = app.SeqLang;
    in.AppName = app.AppName;
    in.SearchText = app.SearchText;
    auto count = [](int slot) {
        return slot >= 0 && slot <= LanguageCount ? Store().EntryCount(slot) : 0;
    };
    in.EntryCountA = count(app.LangA);
    in.EntryCountB = count(app.LangB);
    const FormCaptions c = ComposeFormCaptions(Languages(), in);
    auto text = [lang](const std::string& bytes) { return SlotText(lang, bytes); };

    if (c.SeqPictureSlot != 0) btnSeq->setIcon(BitBtn[c.SeqPictureSlot]->icon());
    if (c.LangPictureSlot != 0) btnLang->setIcon(BitBtn[c.LangPictureSlot]->icon());
    setWindowTitle(text(c.WindowCaption));
    ApplySlotFont(this, lang);
    SetHint(lblStart, text(c.StartHint));
    SetHint(edStart, text(c.StartHint));
    SetHint(btnSwitch, text(c.SwitchHint));
    SetHint(btnLang, text(c.LangHint));
    ApplySlotFont(lblStart, lang);
    lblStart->setText(text(c.StartCaption));
    ApplySlotFont(edStart, lang);
    ApplySlotFont(btnSearch, lang);
    btnSearch->setText(text(c.SearchCaption));
    SetHint(btnSearch, text(c.SearchHint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lblLang->setText(text(c.LangCaption));
    ApplySlotFont(lblLang, lang);
    ApplySlotFont(lblLangA, lang);
    lblLangA->setText(text(c.LangACaption));
    ApplySlotFont(lblLangB, lang);
    lblLangB->setText(text(c.LangBCaption));
    ApplySlotFont(lblRecA, lang);
    lblRecA->setText(text(c.RecACaption));
    ApplySlotFont(lblRecB, lang);
    lblRecB->setText(text(c.RecBCaption));
    ApplySlotFont(lblSearch, lang);
    lblSearch->setText(c.SearchLabelShown ? SearchLabelText(lang, app.LangA, app.SearchText)
                                          : QString());

    // Screen readers name each control by its caption or, without one, by its hint.
    edStart->setAccessibleName(lblStart->text());
    edStart->setAccessibleDescription(edStart->toolTip());
    btnSearch->setAccessibleName(btnSearch->text());
    btnSearch->setAccessibleDescription(btnSearch->toolTip());
    btnSwitch->setAccessibleName(btnSwitch->toolTip());
    btnLang->setAccessibleName(btnLang->toolTip());
    btnSeq->setAccessibleName(btnSwitch->toolTip());
    lbLangA->setAccessibleName(lblLangA->text());
    lbLangB->setAccessibleName(lblLangB->text());
    for (int k = 1; k <= LanguageCount; ++k) {
        BitBtn[k]->setAccessibleName(text(TableLanguageName(Languages(), k, lang)));
    }
}

void TfrmListMenu::BuildList() {
    {
        ListBuildScope scope(lbLangA, lbLangB);
        m_showingEntry = true;
        m_rowsModel->Clear();
        m_linesModel->Clear();
        WordListRows rows;
        try {
            rows = BuildWordRows(App().LangA, App().LangB, App().SearchText);
        } catch (...) {
            m_showingEntry = false;
            throw;
        }
        m_rowsModel->SetRows(std::move(rows), App().LangA);
        lbLangA->scrollToTop();
        m_showingEntry = false;
    }
    // The new rows are on screen before the caller goes on (a swap writes the settings next).
    lbLangA->repaint();
    lbLangB->repaint();
}

void TfrmListMenu::DispWord(int32_t row) {
    m_linesModel->Clear();
    const WordListRows& rows = m_rowsModel->Rows();
    if (row < 0 || row >= rows.RowCount()) return;
    const BlockSlots blockSlots{App().LangA, App().LangB, App().Lang, m_showGrammar};
    m_linesModel->SetLines(
        HeadwordGroupLines(Languages(), blockSlots, rows.RowMap[static_cast<size_t>(row)]));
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
    lbLangA->scrollToTop();
    const std::string startKey = SortKey(App().LangA, text);
    const std::optional<int32_t> row = StartRowOf(m_rowsModel->Rows(), startKey);
    if (!row) return 0;
    SelectRow(*row);
    lbLangA->scrollTo(m_rowsModel->index(StartTopRow(*row), 0), QAbstractItemView::PositionAtTop);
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

void TfrmListMenu::edStartChange() {
    m_stepSource = StepSource::Typing;
    Guarded([&] {
        const std::string typed = SlotBytes(App().LangA, edStart->text());
        DispWord(LocStart(std::string(TrimControls(typed))));
    });
    m_stepSource = StepSource::Other;
}

void TfrmListMenu::lbLangAClick() {
    Guarded([&] {
        const int32_t row = FirstSelectedRow();
        if (row >= 0) DispWord(row);
    });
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
    WriteLanguageSettings();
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
    WriteLanguageSettings();
}

void TfrmListMenu::btnSearchClick() {
    Guarded([&] {
        {
            TfrmSearch dialog(lblSearch, this);
            TitleSearchDialog(&dialog);
            frmSearch = &dialog;
            dialog.exec();
        }
        BuildList();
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

void TfrmListMenu::TermAppl() {
    if (m_terminated) return;
    m_terminated = true;
    UpdatePlacement(App().MainPlacement, x(), y(), width(), height());
    try {
        WritePlacement(Setting::ListMenu, App().MainPlacement);
    } catch (const std::exception& error) {
        // The program still ends; the message names the file that could not be written.
        ShowError(error, ProgramText(App().Lang, Splash().ApplicationTitle));
    }
    close();
    QCoreApplication::quit();
}

void TfrmListMenu::FormClose() { TermAppl(); }

bool TfrmListMenu::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(event);
}

void TfrmListMenu::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TfrmListMenu::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_centred) return;
    // Centred on the desktop when first shown, which replaces a stored left and top.
    m_centred = true;
    if (QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // Now that the frame is known, the whole window, frame and all, fits the screen.
        const QSize extra = frameGeometry().size() - size();
        const QSize fitted = size().boundedTo(room.size() - extra);
        if (fitted != size()) resize(fitted);
        QRect frame = frameGeometry();
        frame.moveCenter(room.center());
        move(frame.topLeft());
    }
}

bool TfrmListMenu::eventFilter(QObject* watched, QEvent* event) {
    if (LearnerEventFilter(watched, event)) return true;
    // Leaving the box for another control runs the start-word search; the window merely
    // losing activation or opening a menu does not.
    if (watched == edStart && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_boxToList)
            edStartChange();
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

void TfrmListMenu::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(error, ProgramText(App().Lang, Splash().ApplicationTitle));
    }
}

void TfrmListMenu::ShowError(const std::exception& error, const QString& caption) {
    if (NoteLinkedFileLeft(this, error)) return;
    // An arrow over the box while it waits, whatever the start-up had set.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    ShowMessageBox(isVisible() ? this : nullptr, "ErrorBox", QMessageBox::Critical, caption,
                   ProgramText(App().Lang, error.what()), QMessageBox::Ok);
    QApplication::restoreOverrideCursor();
}

}  // namespace kalm::gui
