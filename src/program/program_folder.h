// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which folder the program keeps its files in, and the first start's copies of the bundled
// sample files there. The folder beside the program (portable use) is the rule; an
// installed program, or one whose folder the user may not write, keeps its files in the
// user's data folder instead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// What the start found out about its surroundings: the input of ChooseProgramFolder.
struct FolderFacts {
    std::string ProgramDir;                   // folder of the executable, ending with "/"
    bool ProgramDirWritable = false;          // the user may create files there
    bool ProgramDirHoldsFiles = false;        // a language configuration file lies there
    std::string BundledSamples;               // the installed sample folder ending with "/", or ""
    std::optional<std::string> FolderOption;  // --folder DIR
    std::string FolderVariable;               // KALMVIEW_FOLDER
    std::string XdgDataHome;                  // XDG_DATA_HOME
    std::string Home;                         // the user's home folder
    std::string CurrentDir;                   // against which relative folders are taken
};

enum class FolderKind {
    Portable,  // the program's own folder
    Named,     // named by --folder or KALMVIEW_FOLDER
    PerUser,   // $XDG_DATA_HOME/kalmview/ or ~/.local/share/kalmview/
};

struct FolderChoice {
    FolderKind Kind = FolderKind::Portable;
    std::string Folder;        // absolute, ending with "/"
    std::string SampleFolder;  // where a new folder's files are copied from, or ""
};

// The folder for `facts`. Pure. --folder wins over KALMVIEW_FOLDER; without either, a
// writable program folder is used unless it is an installed copy (bundled samples beside it
// and no language file of its own: an installed program never writes beside itself, not
// even as root); otherwise the per-user folder. Without any home the program folder stays.
FolderChoice ChooseProgramFolder(const FolderFacts& facts);

// Whether a first start copies the file `name` of the sample folder: the language and data
// files and the vocabulary tables, never settings, logs or programs. Pure.
bool IsSampleFileName(std::string_view name);

// The path the single-instance guard is named after: in portable use `programFile`, the
// canonical path of the program file (one instance per program file, whatever path, link or
// linked folder led to it), else the chosen folder with the file name of `startPath`, the
// path the program was started by (one instance per folder and name). Pure.
std::string GuardPath(const FolderChoice& choice, std::string_view startPath,
                      std::string_view programFile);

// Gathers the facts for the program started as `startPath` (absolute) with `folderOption`.
FolderFacts GatherFolderFacts(const std::string& startPath,
                              const std::optional<std::string>& folderOption);

// Creates the chosen folder when missing and, while it holds no language configuration
// file, copies the sample files into it; an existing file is never replaced. Returns the
// names copied. Throws InOutError naming the folder or file that failed.
std::vector<std::string> LayOutFolder(const FolderChoice& choice);

}  // namespace kalm
