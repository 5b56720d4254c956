// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "platform/codepage.h"
#include "program/identity.h"
#include "program/pictures.h"
#include "program/text_colour.h"

namespace kalm::gui {

namespace {

// Labels show CR LF line breaks as one break.
QString WithLineBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// The two halves are decoded separately and joined as Unicode, because the prefix is in the code
// page of `lang` and the search text in that of `langA`. The dialog passes PatternSlot() as
// `langA`, so this is language B's slot while the translations are searched.
QString SearchLabelText(int lang, int langA, const std::string& searchText) {
    return SlotText(lang, SearchLabelPrefix(Languages(), lang)) + SlotText(langA, searchText);
}

// Widgets come first, then the connections, then FormCreate, which fills in captions and reads the
// check box to pick the pattern's slot. Sizing comes last because the size hint depends on those
// captions. The widgets have the dialog as parent, so Qt deletes them with it.
TfrmSearch::TfrmSearch(QLabel* lblSearch, QWidget* parent, TranslationsChoice translations)
    : QDialog(parent), m_lblSearch(lblSearch) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("frmSearch"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 16, 8, 8);
    layout->setHorizontalSpacing(7);

    lbText = new QLabel(this);
    lbText->setObjectName(QStringLiteral("lbText"));
    // A QLabel guesses by itself whether its text is markup; plain text keeps angle brackets in a
    // caption visible as they are.
    lbText->setTextFormat(Qt::PlainText);
    layout->addWidget(lbText, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setMinimumWidth(121);
    lbText->setBuddy(edSearch);
    layout->addWidget(edSearch, 0, 1, Qt::AlignTop);

    btnSearch = new QPushButton(this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setIcon(QIcon(SearchPicture()));
    btnSearch->setMinimumSize(137, 27);
    // Enter in the edit field presses this button.
    btnSearch->setDefault(true);
    layout->addWidget(btnSearch, 0, 2, Qt::AlignTop);

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtn1->setMinimumSize(75, 25);
    layout->addWidget(BitBtn1, 0, 3, Qt::AlignTop);

    lbDesc = new QLabel(this);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setTextFormat(Qt::PlainText);
    layout->addWidget(lbDesc, 1, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    lbRefused = new QLabel(this);
    lbRefused->setObjectName(QStringLiteral("lbRefused"));
    lbRefused->setTextFormat(Qt::PlainText);
    lbRefused->setWordWrap(true);
    SetTextColour(*lbRefused, QColor(0xb0, 0, 0));
    lbRefused->hide();
    layout->addWidget(lbRefused, 2, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    cbInTranslations = new QCheckBox(this);
    cbInTranslations->setObjectName(QStringLiteral("cbInTranslations"));
    cbInTranslations->setEnabled(translations.Offered);
    // Without gathered translations the box is cleared as well as disabled, whatever `Chosen`
    // says: Offered false with Chosen true gives an unchecked box, so the pattern belongs to
    // language A.
    cbInTranslations->setChecked(translations.Offered && translations.Chosen);
    layout->addWidget(cbInTranslations, 3, 0, 1, 4, Qt::AlignLeft | Qt::AlignTop);
    // Spare width goes to the edit field's column, spare height to the description's row.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmSearch::btnSearchClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSearch::BitBtn1Click);
    // textEdited follows the user's typing but not setText, so a refusal disappears at the next
    // edit.
    connect(edSearch, &QLineEdit::textEdited, lbRefused, &QLabel::hide);

    FormCreate();
    // The hint wins where the captions need more room: a hint of 520 by 100 gives a dialog of 520
    // by 110.
    resize(qMax(483, sizeHint().width()), qMax(110, sizeHint().height()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the final size from resize() above. On a free area 1920 wide starting at 0, a
        // dialog 483 wide is placed at 959 - 241 = 718.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TfrmSearch::FormCreate() {
    const int lang = App().Lang;
    const SearchDialogTexts texts = ComposeSearchDialogTexts(Languages(), lang);
    ApplySlotFont(btnSearch, lang);
    btnSearch->setText(SlotText(lang, texts.ButtonCaption));
    btnSearch->setAccessibleName(btnSearch->text());
    ApplySlotFont(lbText, lang);
    lbText->setText(SlotText(lang, texts.FieldCaption));
    ApplySlotFont(edSearch, lang);
    edSearch->setAccessibleName(lbText->text());
    lbDesc->setText(WithLineBreaks(SlotText(lang, texts.Description)));
    ApplySlotFont(lbDesc, lang);
    // The toolkit's own Cancel caption, in the interface language when the tables hold it.
    BitBtn1->setText(IsPresent(texts.CancelCaption) ? SlotText(lang, texts.CancelCaption)
                                                    : tr("Cancel"));
    ApplySlotFont(BitBtn1, lang);
    BitBtn1->setAccessibleName(BitBtn1->text());
    const int translations =
        cbInTranslations->isEnabled() ? MsgSearchInTranslations : MsgFindInTranslationsNotReady;
    ApplySlotFont(cbInTranslations, lang);
    cbInTranslations->setText(SlotText(lang, ShownMessage(Languages(), translations, lang)));
    cbInTranslations->setAccessibleName(cbInTranslations->text());
    // The stored bytes are decoded in the pattern's slot, so the choice given to the constructor
    // has to match the one the text was stored under; otherwise characters outside ASCII may
    // change.
    edSearch->setText(SlotText(PatternSlot(), App().SearchText));
    // The QPointer turns null when the label is destroyed, so the dialog can outlive it. Without
    // an active search the label is emptied, prefix included.
    if (m_lblSearch) {
        ShowInSearchLabel(m_lblSearch, IsPresent(App().SearchText)
                                           ? SearchLabelText(lang, PatternSlot(), App().SearchText)
                                           : QString());
    }
}

bool TfrmSearch::InTranslations() const { return cbInTranslations->isChecked(); }

// Reads the check box at the moment of the call. The edit field holds Unicode, so ticking the box
// after typing changes the code page used for storing but not the typed text.
int TfrmSearch::PatternSlot() const { return InTranslations() ? App().LangB : App().LangA; }

void TfrmSearch::ShowSearchLabel() {
    if (m_lblSearch)
        ShowInSearchLabel(m_lblSearch, SearchLabelText(App().Lang, PatternSlot(), App().SearchText));
}

void ShowInSearchLabel(QLabel* label, const QString& text) {
    label->setText(text);
    // The label may be narrower than a long search text; its hint shows the whole of it.
    label->setToolTip(text);
}

// Either refuses the pattern, leaving the dialog open and App().SearchText as it was, or stores
// it, updates the label and closes with Accepted.
void TfrmSearch::btnSearchClick() {
    // A character language A's code page cannot hold would become a byte no word has; the
    // dialog says which ones and waits for another pattern.
    const QByteArray typed = edSearch->text().toUtf8();
    // The view points into `typed`, which therefore has to be a named variable that lives through
    // the call.
    const std::string outside = CharactersOutsideCodePage(
        SlotCodePage(PatternSlot()), std::string_view(typed.constData(), typed.size()));
    if (!outside.empty()) {
        const int lang = App().Lang;
        ApplySlotFont(lbRefused, lang);
        lbRefused->setText(SlotText(lang, SearchRefusalText(Languages(), lang, PatternSlot())) +
                           QLatin1Char(' ') + QString::fromStdString(outside));
        lbRefused->show();
        edSearch->setFocus();
        return;
    }
    // Stored as typed: blanks and letter case are part of the pattern.
    App().SearchText = SlotBytes(PatternSlot(), edSearch->text());
    // Reads App().SearchText back, so it has to follow the assignment.
    ShowSearchLabel();
    accept();
}

// Leaves App().SearchText and the main window's label untouched.
void TfrmSearch::BitBtn1Click() { reject(); }

}  // namespace kalm::gui
