#pragma once
// The window-less export: "kalmview --export FORMAT OUTPUT [--study]" writes the word list
// (or the study list) of the language pair in the settings file and ends, with no window and,
// for anki and csv, no display.

#include <optional>

namespace kalm::gui {

// Runs the export when the arguments ask for it and gives the exit code: 0 when the file was
// written, 2 with a message on the error stream otherwise. Nothing when no export is asked for.
std::optional<int> RunCommandLineExport(int argc, char* argv[]);

}  // namespace kalm::gui
