#pragma once
// The steps of the program's entry sequence, shared by the program, its tests and its
// benchmark so that all of them start the windows the same way.

class QWidget;

namespace kalm::gui {

class TfrmListMenu;

// Notes SIGTERM and SIGINT from the very start, so that a request to end that comes during
// the start-up is still answered once the window exists.
void CatchTerminationSignals();

// Closes `window` (and so runs its orderly shutdown) when a noted signal arrives.
void CloseOnTerminationSignal(QWidget& window);

// "Kalmview List Words".
void SetApplicationTitle();

// Creates the splash window, shows it and draws it before the long start-up begins.
void ShowSplash();

// The About box and the search dialog, created hidden after the main window.
void CreateHiddenWindows(TfrmListMenu& listMenu);

// "Kalmview Electronic Languages Dictionary - List".
void SetApplicationHint();

}  // namespace kalm::gui
