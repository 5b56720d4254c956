// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window-less export: "kalmview --export FORMAT OUTPUT [--study]" writes the word list
// (or the study list) of the language pair in the settings file and ends, with no window and,
// for anki and csv, no display.

#include <string>

#include "program/command_line.h"
#include "program/program_folder.h"

namespace kalm::gui {

// Writes what `option` asks for from the files of `folder`, the identity taken from `argv0`,
// and gives the exit code: 0 when the file was written, 2 with a message on the error stream
// otherwise. `argc` and `argv` go to the application object a PDF needs.
// The dictionaries of the pair in the settings file of `folder`, loaded as the window's
// start-up loads them, the identity taken from `argv0`. Throws as LoadPair does.
void LoadSettingsPair(const char* argv0, const FolderChoice& folder);

int RunCommandLineExport(const ExportOption& option, const FolderChoice& folder, int argc,
                         char* argv[]);

}  // namespace kalm::gui
