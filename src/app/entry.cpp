// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/entry.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "app/about.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "app/windows.h"
#include "dictionary/progress.h"
#include "platform/ascii.h"
#include "program/about_text.h"
#include "program/identity.h"
#include "program/prev_inst.h"
#include "search/search_dialog.h"

namespace kalm::gui {

void SetApplicationTitle() {
    Splash().ApplicationTitle = std::string(ApplicationTitle);
    QApplication::setApplicationName(QStringLiteral("Kalmview"));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kalmview.Kalmview"));
}

void ShowSplash() {
    frmSplash = new TfrmSplash;
    frmSplash->show();
    // show() only asks for a paint; without drawing and handling events here, the splash could
    // stay empty while start-up keeps the event loop waiting.
    frmSplash->repaint();
    QCoreApplication::processEvents();
}

void CreateHiddenWindows(TfrmListMenu& listMenu) {
    // The About box is made when it is first shown, with the interface language it would
    // have had if made now; a hidden window costs the start its widgets and fonts.
    About().StartBoxLang = App().Lang;
    // Each search command makes its own dialog; of one made here only its label setting would
    // be seen.
    listMenu.SearchLabel()->setText(
        IsPresent(App().SearchText)
            ? SearchLabelText(App().Lang, App().LangA, App().SearchText)
            : QString());
}

void AnswerLaterStarts(PrevInstListener* guard, TfrmListMenu& listMenu) {
    if (!guard) return;
    QObject::connect(
        guard, &PrevInstListener::showRequested, &listMenu,
        [&listMenu](const QByteArray& word) { listMenu.LookUpOutsideText(word.toStdString()); });
    guard->setWindow(&listMenu);
}

void SetApplicationHint() {
    qApp->setProperty("Hint", QString::fromLatin1(ApplicationHint.data(), ApplicationHint.size()));
}

}  // namespace kalm::gui
