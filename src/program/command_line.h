// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewer's command line: which options there are, what they mean, and the texts of
// --help and --version. Parsing is pure, so that the program can answer --help, --version
// and a wrong option before any window system is touched.

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

enum class CommandAction {
    Run,         // start the program
    Help,        // print the usage and end with 0
    Version,     // print the version and end with 0
    UsageError,  // print the error and the usage and end with 2
};

// A FORMAT of --export: its name and what --help says of it after the name (or nothing). The
// export formats live above this layer, so the caller hands their names down.
struct ExportFormatName {
    std::string_view Name;
    std::string_view Note;
};

// --export FORMAT OUTPUT [--study]: write a file and end without a window.
struct ExportOption {
    std::string Format;  // one of the names of the export formats
    std::string Output;
    bool Study = false;  // the study list instead of the whole word list

    bool operator==(const ExportOption&) const = default;
};

struct CommandLine {
    CommandAction Action = CommandAction::Run;
    std::optional<std::string> Folder;   // --folder DIR, as given
    bool Minimized = false;              // --minimized
    std::optional<ExportOption> Export;  // --export FORMAT OUTPUT, with --study
    std::optional<std::string> Print;    // --print WORD: the word, as given (UTF-8)
    std::optional<std::string> Show;     // --show WORD: the word, trimmed (UTF-8)
    bool InTranslations = false;         // --in-translations: WORD is looked for there
    bool Suggest = false;                // --suggest, with --print: the headwords close to it
    std::string Error;                   // what was wrong, for UsageError
};

// Parses the arguments after the program name; FORMAT of --export is one of `formats`. Pure.
// Qt's own options (-platform NAME, -style NAME, ...) are accepted and left to Qt; the first
// of --help and --version wins over everything after it.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             std::span<const ExportFormatName> formats);

// The usage text, naming the program as `programName` and the export formats `formats`.
std::string UsageText(std::string_view programName, std::span<const ExportFormatName> formats);

// "<programName> (Kalmview) <version>", then the copyright and licence lines.
std::string VersionText(std::string_view programName);

// Prints what `command` asks for (help and version to `out`, an error and the usage to `err`)
// and returns the exit code; nothing is printed for Run, which returns 0.
int AnswerCommandLine(const CommandLine& command, std::string_view programName,
                      std::span<const ExportFormatName> formats, std::ostream& out,
                      std::ostream& err);

// The last part of `path` ("kalmview" for "/usr/bin/kalmview"), for the texts above.
std::string_view ProgramFileName(std::string_view path);

}  // namespace kalm
