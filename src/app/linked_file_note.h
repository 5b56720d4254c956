// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status line's word on a settings or study file left as it is because it is a link that
// may not be followed: said once per file and run, never as an error box, since the program
// works on and nothing the user did failed.

#include <exception>

class QMainWindow;

namespace kalm::gui {

// When `error` is a LinkedFileLeft, says why in the status line of `window` (the first time
// for its file in this run) and returns true; false for any other error.
bool NoteLinkedFileLeft(QMainWindow* window, const std::exception& error);

}  // namespace kalm::gui
