// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"
#include "app/edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/commands.h"
#include "app/history_commands.h"
#include "app/import_commands.h"
#include "app/linked_file_note.h"
#include "app/splash.h"
#include "app/study_commands.h"
#include "app/translation_search.h"
#include "app/uniform_rows_view.h"
#include "app/suggestion_list.h"
#include "app/window_fit.h"
#include "app/windows.h"
#include "review/review_commands.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/flag_pictures.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/identity.h"
#include "program/pictures.h"
#include "program/plain_text.h"
#include "program/settings.h"
#include "program/text_colour.h"
#include "search/search_dialog.h"
#include "search/update_check.h"

namespace kalm::gui {

QPointer<TfrmListMenu>& frmListMenu = Windows().ListMenu;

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

// Scrolled by items, the view walks every row on each scroll and keeps a table of them all;
// scrolled by pixels it does neither, which is what keeps swaps and typing fast in a list of
// hundreds of thousands of words. The scroll bar still moves in whole rows, the top row
// whole, up to the page that ends with the last row, as scrolling by items has it.
void ScrollByWholeRows(QListView* list) {
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScrollBar* bar = list->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::rangeChanged, list, [bar](int, int maximum) {
        const int row = bar->singleStep();
        if (row > 0 && maximum % row != 0) bar->setMaximum((maximum / row + 1) * row);
    });
    auto last = std::make_shared<int>(0);
    QObject::connect(bar, &QScrollBar::valueChanged, list, [bar, last](int value) {
        const int row = bar->singleStep();
        if (row <= 0 || value % row == 0) {
            *last = value;
            return;
        }
        // On to the next whole row in the direction of the move, so that the small steps of
        // a touchpad move too.
        bar->setValue(value < *last ? value - value % row
                                    : std::min(bar->maximum(), (value / row + 1) * row));
    });
}

// Row `index` in the middle of the list, where scrolling by items puts it: as many whole rows
// above it as half the rows the list shows.
void CentreRow(QListView* list, const QModelIndex& index) {
    const int height = list->visualRect(index).height();
    const int shown = height > 0 ? std::max(1, list->viewport()->height() / height) : 1;
    const int above = std::min(index.row() + 1, shown) / 2;
    list->scrollTo(index.siblingAtRow(index.row() - above), QAbstractItemView::PositionAtTop);
}

QListView* MakeList(QListView* list, const char* name, QSize size) {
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

}  // namespace

TfrmListMenu::TfrmListMenu(const std::string& startPath, const std::string& folder, QWidget* parent)
    : QMainWindow(parent), m_startPath(startPath), m_folder(folder) {
    setObjectName(QStringLiteral("frmListMenu"));
    frmListMenu = this;
    m_settingsWriter = std::make_unique<SettingsWriter>([this] {
        QMetaObject::invokeMethod(this, [this] { ShowSettingsFailures(); }, Qt::QueuedConnection);
    });
    CreateControls();
    FitWindowsAsShown(*this);
    FormCreate();
}

TfrmListMenu::~TfrmListMenu() {
    // Writes still waiting land before the window goes; their errors have no one to tell.
    m_settingsWriter.reset();
    if (frmListMenu == this) frmListMenu = nullptr;
}

void TfrmListMenu::CreateControls() {
    setWindowIcon(QIcon(LogoPicture(QSize(64, 64))));
    // The hints come from the language files.
    ShowToolTipsAsPlainText();

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("AboutMenu"));
    m_commands = new WindowCommands(*this, menu);
    m_translations = new TranslationSearch(this);
    connect(m_translations, &TranslationSearch::ready, this, [this] {
        // Only the command that waited for the index changes: its caption comes back.
        m_commands->RetranslateAction("FindInTranslations1", Languages(), App().Lang);
        ShowTranslationsState();
        if (m_inTranslations) edStartChange();
    });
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
    // A long search text is cut at the window's edge rather than widening the window.
    lblSearch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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

    // The word list holds up to hundreds of thousands of rows: a view that never lays them out.
    lbLangA = MakeList(new UniformRowsView(central), "lbLangA", QSize(233, 416));
    ScrollByWholeRows(lbLangA);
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

    lbLangB = MakeList(new QListView(central), "lbLangB", QSize(235, 416));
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
    SetTextColour(*m_copyright, Qt::red);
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
             CentreRow(lbLangA, m_rowsModel->index(row, 0));
             DispWord(row);
         },
         [this] {
             App().SearchText.clear();
             BuildForm();
             BuildList();
         },
         [this](std::vector<uint8_t> marks) { m_rowsModel->SetStarred(std::move(marks)); }},
        this);
    m_review = new ReviewCommands(
        this, [this] { return m_showGrammar; }, [this] { return m_study->SpeakerInUse(); }, this);
    wordRow->addWidget(m_study->SpeakButton());
    m_historyCommands = new HistoryCommands(
        {this, [this](int langA, int langB, const std::string& headword) {
             ShowHistoryWord(langA, langB, headword);
         }},
        this);
    m_imports =
        new ImportCommands({this, m_commands->Action("UndoImport1"), [this] { ReloadPair(); }}, this);
    m_commands->WatchWordBox(edStart);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    CreateEditCommands();

    resize(530, 529 + menu->sizeHint().height());

    connect(edStart, &QLineEdit::textChanged, this, &TfrmListMenu::edStartChange);
    edStart->installEventFilter(this);
    m_suggest = new SuggestionList(edStart, this);
    m_translations->SetWaitBefore([suggest = m_suggest] { suggest->Wait(); });
    connect(m_suggest, &SuggestionList::Taken, this, &TfrmListMenu::TakeSimilarWord);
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

void TfrmListMenu::CreateLearnerControls() {
    m_loaded.fill(NotLoaded);
    // The word label's mnemonic: its caption comes from the tables without a "&", so the key
    // is a separate shortcut, set with the menus' captions.
    m_wordLabelKey = new QAction(this);
    m_wordLabelKey->setObjectName(QStringLiteral("WordLabelKey"));
    connect(m_wordLabelKey, &QAction::triggered, this, &TfrmListMenu::FocusWordBox);
    addAction(m_wordLabelKey);

    // The word-type line that opens an entry block edits that entry; the others follow.
    connect(lbLangB, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_edits->OpensBlock(index.row())) {
            m_edits->EditWord();
            return;
        }
        FollowLine(index.row());
    });
    for (QObject* watched :
         {static_cast<QObject*>(lbLangA), static_cast<QObject*>(lbLangB),
          static_cast<QObject*>(lbLangA->viewport()), static_cast<QObject*>(lbLangB->viewport())}) {
        watched->installEventFilter(this);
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
    ShowInSearchLabel(lblSearch, c.SearchLabelShown
                                     ? SearchLabelText(lang, SearchSlot(), app.SearchText)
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
    m_suggest->SetTexts(text(ShownMessage(Languages(), MsgSuggestions, lang)),
                        text(ShownMessage(Languages(), MsgSuggestionsHint, lang)));
    for (int k = 1; k <= LanguageCount; ++k) {
        BitBtn[k]->setAccessibleName(text(TableLanguageName(Languages(), k, lang)));
    }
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
