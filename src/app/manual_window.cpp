// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/manual_window.h"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextDocument>

#include "app/windows.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "program/pictures.h"
#include "program/program.h"

namespace kalm::gui {

namespace {

// The languages the manual is written in, by slot; the others read the English one.
struct ManualLanguage {
    int slot;
    const char* code;
};
constexpr ManualLanguage ManualLanguages[] = {
    {1, "en"}, {2, "nl"}, {3, "de"}, {4, "fr"}, {7, "es"}};

// Message `id` in the interface language, with the product's name in place of "<ProdName>". The
// replacement ignores case, so a translation that writes "<prodname>" gets the name too.
QString Message(MessageId id) {
    const int lang = App().Lang;
    QString text = SlotText(lang, ShownMessage(Languages(), id, lang));
    const std::string& name = App().AppName;
    text.replace(QStringLiteral("<ProdName>"),
                 QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                 Qt::CaseInsensitive);
    return text;
}

}  // namespace

// Starts from "en" and changes it only when the table holds the slot: slot 7 gives
// ":/manual/manual.es.html", while slot 5, which has no row, gives the English page.
QString ManualPage(int lang) {
    const char* code = "en";
    for (const ManualLanguage& language : ManualLanguages) {
        if (language.slot == lang) code = language.code;
    }
    return QStringLiteral(":/manual/manual.%1.html").arg(QLatin1String(code));
}

TfrmManual::TfrmManual(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmManual"));
    // Closing deletes the window. ShowManual holds it in a QPointer, which turns null by itself,
    // so the next call makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(LogoPicture(QSize(64, 64))));

    auto* layout = new QGridLayout(this);
    m_findLabel = new QLabel(this);
    m_findLabel->setObjectName(QStringLiteral("lblManualFind"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edManualFind"));
    m_find->setClearButtonEnabled(true);
    m_findLabel->setBuddy(m_find);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblManualStatus"));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("tbManual"));
    m_text->setOpenExternalLinks(true);
    layout->addWidget(m_findLabel, 0, 0);
    layout->addWidget(m_find, 0, 1);
    layout->addWidget(m_status, 0, 2);
    layout->addWidget(m_text, 1, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // Typing looks from the top, so the first match shows as the word grows; Enter goes on.
    connect(m_find, &QLineEdit::textChanged, this, [this] { FindNext(true); });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindNext(false); });

    resize(640, 560);
    // Needs the widgets above. m_page is still empty here, so this first call also loads the page
    // and runs FindNext on the empty search box.
    Retranslate();
    m_find->setFocus();
}

void TfrmManual::Retranslate() {
    setWindowTitle(Message(MsgManualCaption));
    m_findLabel->setText(Message(MsgManualFind));
    m_find->setAccessibleName(Message(MsgManualFind).remove(QLatin1Char(':')));
    m_text->setAccessibleName(windowTitle());
    const QString page = ManualPage(App().Lang);
    // The captions above are set at each call, but the page is loaded only when its resource
    // changes. ShowManual calls this for an open window too, and loading the same page again would
    // lose the reader's place in it.
    if (page == m_page) return;
    m_page = page;
    QFile file(page);
    if (file.open(QIODevice::ReadOnly)) m_text->setHtml(QString::fromUtf8(file.readAll()));
    // The new page has none of the old one's marks or selection, so the text still in the search
    // box is looked for again from the top.
    FindNext(true);
}

// The match is the browser's own selection, and a further search goes on from there. With two
// matches, Enter moves from the first to the second, then finds nothing below and comes round to
// the first. Returns false only when the text is nowhere in the page; an empty box counts as
// success.
bool TfrmManual::FindNext(bool fromStart) {
    const QString text = m_find->text();
    m_status->clear();
    HighlightAll(text);
    if (text.isEmpty()) {
        // With nothing to look for, the last match loses its selection but the cursor stays where
        // it was, so the page doesn't jump.
        QTextCursor top = m_text->textCursor();
        top.clearSelection();
        m_text->setTextCursor(top);
        return true;
    }
    if (fromStart) m_text->moveCursor(QTextCursor::Start);
    if (m_text->find(text)) return true;
    // Past the last match: round to the top.
    m_text->moveCursor(QTextCursor::Start);
    if (m_text->find(text)) return true;
    m_status->setText(Message(MsgManualNotFound));
    return false;
}

void TfrmManual::HighlightAll(const QString& text) {
    QList<QTextEdit::ExtraSelection> marks;
    if (!text.isEmpty()) {
        // Every match in a tint of the selection's colour; the current one is the selection.
        const QColor base = palette().color(QPalette::Base);
        // The tint is mixed per channel, 65 % base and 35 % highlight: a base of 1.0 with a
        // highlight of 0.0 gives 0.65. It follows the palette, so it suits dark colours too, and
        // the current match still stands out in the full selection colour.
        const QColor mark = palette().color(QPalette::Highlight);
        QTextCharFormat look;
        look.setBackground(QColor::fromRgbF(0.65f * base.redF() + 0.35f * mark.redF(),
                                            0.65f * base.greenF() + 0.35f * mark.greenF(),
                                            0.65f * base.blueF() + 0.35f * mark.blueF()));
        look.setForeground(palette().color(QPalette::Text));
        // Each search starts behind the match that `at` selects, so the loop moves on and ends
        // with a null cursor after the last match.
        for (QTextCursor at = m_text->document()->find(text); !at.isNull();
             at = m_text->document()->find(text, at)) {
            marks.append({at, look});
        }
    }
    // Also reached with an empty list, which takes away the marks of the search before.
    m_text->setExtraSelections(marks);
}

void TfrmManual::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes; with a modifier held it goes to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowManual() {
    QPointer<TfrmManual>& manual = Windows().Manual;
    if (!manual) manual = new TfrmManual;
    // For a window just made this repeats the captions only, as its page is already the right one.
    // For an open one it catches up with an interface language changed since.
    manual->Retranslate();
    manual->show();
    manual->raise();
    manual->activateWindow();
}

}  // namespace kalm::gui
