// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/windows.h"
#include "languages/captions.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/about_text.h"
#include "program/pictures.h"
#include "program/program.h"
#include "program/text_colour.h"

namespace kalm::gui {

// Bound to the pointer that Windows() holds, which becomes null by itself when the box is deleted.
QPointer<TfrmAbout>& frmAbout = Windows().About;

AboutState& About() { return Windows().AboutBox; }

// Builds the widgets first and calls FormCreate last, because that fills the label and the text
// box and starts from the geometry set here.
TfrmAbout::TfrmAbout(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAbout"));
    // Closing deletes the box, so whatever the next one needs has to be in About() by then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(LogoPicture(QSize(64, 64))));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->setSpacing(0);
    m_copyright = new QLabel(this);
    m_copyright->setObjectName(QStringLiteral("lblCopyright"));
    m_copyright->setTextFormat(Qt::PlainText);
    m_copyright->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont small = m_copyright->font();
    small.setPointSize(6);
    m_copyright->setFont(small);
    m_copyright->setMinimumHeight(20);
    layout->addWidget(m_copyright);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Lines wrap at the box's edge, however narrow the box is made.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memoFont(QStringLiteral("Times New Roman"), 9);
    memoFont.setFixedPitch(true);
    memoFont.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(memoFont);
    // Yellow on the menu text's colour as designed, where that reads.
    QPalette memoColours = Memo1->palette();
    const QColor memoBackground = palette().color(QPalette::WindowText);
    memoColours.setColor(QPalette::Base, memoBackground);
    memoColours.setColor(QPalette::Text, ReadableColour(Qt::yellow, memoBackground, palette()));
    Memo1->setPalette(memoColours);
    layout->addWidget(Memo1, 1);

    // The place and size for a first box; FormCreate replaces those parts for which a value was
    // stored.
    setGeometry(247, 127, 273, 311);
    FormCreate();
}

void TfrmAbout::FormCreate() {
    const Placement& last = About().AboutPlacement;
    // A stored 0 counts as no value, each part on its own: with Left 0, Top 50 and no size, the
    // box opens at (247, 50) and stays 273 by 311.
    if (!About().AboutCreated) {
        QRect place = geometry();
        if (last.Left != 0) place.moveLeft(last.Left);
        if (last.Top != 0) place.moveTop(last.Top);
        if (last.Width != 0) place.setWidth(last.Width);
        if (last.Height != 0) place.setHeight(last.Height);
        move(place.topLeft());
        resize(place.size());
    }
    About().AboutCreated = true;
    const QString copyright = QString::fromLatin1(CopyrightText.data(), CopyrightText.size());
    m_copyright->setText(copyright);
    m_copyright->setAccessibleName(copyright);
    const int lang = About().StartBoxLang.value_or(App().Lang);
    // Both start values are copied before they are cleared. They serve one box only; a later one
    // takes the current interface language.
    const std::optional<int> titleLang = About().StartBoxTitleLang;
    About().StartBoxLang.reset();
    About().StartBoxTitleLang.reset();
    setWindowTitle(SlotText(lang, AboutCaption(Languages(), App().AppName, lang)));
    // The black background comes before the label's colour is set, as that colour depends on what
    // red looks like on it.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    // The copyright is red on the black box, or the palette's colour where red does not read.
    SetTextColour(*m_copyright, Qt::red);
    Memo1->clear();
    for (const std::string& line : AboutLines(App().ProgramVersion)) {
        Memo1->appendPlainText(
            QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    }
    // Appending leaves the view at the end of the text; this brings the first line back into
    // sight.
    Memo1->moveCursor(QTextCursor::Start);
    // Taken before the title may change below, so the text box keeps a name in the language the
    // box was made in.
    Memo1->setAccessibleName(windowTitle());
    if (titleLang) {
        setWindowTitle(
            SlotText(*titleLang, AboutCaption(Languages(), App().AppName, *titleLang)));
    }
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    // Escape closes the box, as it does a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The placement is stored before the event is accepted, while the window still exists.
void TfrmAbout::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// Clearing the flag makes the next ShowAboutBox build a new box, and lets its FormCreate apply the
// placement stored here.
void TfrmAbout::FormClose() {
    UpdatePlacement(About().AboutPlacement, x(), y(), width(), height());
    About().AboutCreated = false;
}

void ShowAboutBox() {
    // Both tests are needed: a closed box is deleted only when control returns to the event loop,
    // so for a moment the pointer may still lead to it although the flag is already cleared.
    if (!About().AboutCreated || !frmAbout) frmAbout = new TfrmAbout;
    frmAbout->show();
    // A box that is already open may lie behind other windows, where show alone would change
    // nothing.
    frmAbout->raise();
    frmAbout->activateWindow();
}

}  // namespace kalm::gui
