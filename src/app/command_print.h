// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window-less look-up: "kalmview --print WORD [--in-translations]" prints the entries of WORD
// in the language pair of the settings file and ends, with no window, no display and no instance
// guard.

#include <string>

#include "program/program_folder.h"

namespace kalm::gui {

// Prints the rows of WORD `word` (UTF-8) from the files of `folder`, the identity taken from
// `argv0`, or with `suggest` the headwords offered for it, and gives the exit code: 0 when
// something was printed, 1 when nothing was (the headwords offered then go to the error
// stream), 2 with a message on the error stream when a file cannot be read or the output
// written. With `inTranslations`, the rows printed are those with a translation that is the
// word.
int RunCommandLinePrint(const std::string& word, const FolderChoice& folder, const char* argv0,
                        bool inTranslations = false, bool suggest = false);

}  // namespace kalm::gui
