// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/plain_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>
#include <cstdio>

#include "program/program.h"

namespace kalm::gui {

// The message boxes' share of the program's root.
struct BoxState {
    bool AskingTheUser = true;
    QPointer<QMessageBox> OpenBox;  // the innermost box shown now
};

namespace {

// The toolkit guesses whether a tooltip is markup; this filter shows each tooltip escaped,
// so the guess always comes out as the text itself. The widget's toolTip() stays the plain
// text, as screen readers and tests read it.
class PlainToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events of objects that are not widgets pass through, which also makes the cast below
        // valid.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = widget->toolTip();
        // Without a text of its own the widget keeps the toolkit's normal handling.
        if (tip.isEmpty()) return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        // The escaped form is itself markup: "a<b" becomes "a&lt;b" in a paragraph, which displays
        // as typed and can still wrap.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal),
                           widget, widget->rect(), widget->toolTipDuration());
        // Consuming the event keeps the widget's own handler from showing the unescaped tip
        // afterwards.
        return true;
    }
};

BoxState& Boxes() { return TheProgram().Boxes.Get(); }

QMessageBox::StandardButton DismissingButton(QMessageBox::StandardButtons buttons) {
    // The order decides: Yes with No gives No, and a set with none of the three gives NoButton.
    for (QMessageBox::StandardButton dismiss :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (buttons.testFlag(dismiss)) return dismiss;
    }
    return QMessageBox::NoButton;
}

// What the box would have said goes where someone may still read it.
void WriteToStandardError(const QString& caption, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

void StopAskingTheUser() {
    Boxes().AskingTheUser = false;
    if (!Boxes().OpenBox) return;
    WriteToStandardError(Boxes().OpenBox->windowTitle(), Boxes().OpenBox->text());
    Boxes().OpenBox->done(DismissingButton(Boxes().OpenBox->standardButtons()));
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const char* objectName,
                                           QMessageBox::Icon icon, const QString& caption,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton,
                                           const QList<QPair<QMessageBox::StandardButton, QString>>& buttonTexts) {
    if (!Boxes().AskingTheUser) {
        WriteToStandardError(caption, text);
        return DismissingButton(buttons);
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setObjectName(QString::fromLatin1(objectName));
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    for (const auto& [button, label] : buttonTexts) {
        if (QAbstractButton* shown = box.button(button); shown && !label.isEmpty()) {
            shown->setText(label);
            shown->setAccessibleName(label);
        }
    }
    const QPointer<QMessageBox> outer = Boxes().OpenBox;
    Boxes().OpenBox = &box;
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    Boxes().OpenBox = outer;
    return chosen;
}

void ShowToolTipsAsPlainText() {
    // Outside the program's root: the filter belongs to the application object and goes
    // with it.
    static PlainToolTips* filter = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // filter.
    if (filter != nullptr || qApp == nullptr) return;
    filter = new PlainToolTips(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace kalm::gui
