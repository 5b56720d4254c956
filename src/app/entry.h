#pragma once
// The steps of the program's entry sequence, shared by the program, its tests and its
// benchmark so that all of them start the windows the same way.

class QWidget;

namespace kalm::gui {

class TfrmListMenu;

// Takes over SIGTERM and SIGINT from the very start. Until CloseOnTerminationSignal has run,
// either signal ends the program at once, wherever the start-up is (waiting on a FIFO, on the
// start-up error box, loading).
void CatchTerminationSignals();

// From now on the first SIGTERM or SIGINT closes `window` from its event loop (and so runs
// its orderly shutdown, with no message box waiting for an answer); a further one ends the
// program at once.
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
