#pragma once
// The viewer's command line: which options there are, what they mean, and the texts of
// --help and --version. Parsing is pure, so that the program can answer --help, --version
// and a wrong option before any window system is touched.

#include <iosfwd>
#include <optional>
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

// --export FORMAT OUTPUT [--study]: write a file and end without a window.
struct ExportOption {
    std::string Format;  // "anki", "csv" or "pdf"
    std::string Output;
    bool Study = false;  // the study list instead of the whole word list

    bool operator==(const ExportOption&) const = default;
};

struct CommandLine {
    CommandAction Action = CommandAction::Run;
    std::optional<std::string> Folder;   // --folder DIR, as given
    bool Minimized = false;              // --minimized
    std::optional<ExportOption> Export;  // --export FORMAT OUTPUT, with --study
    std::string Error;                   // what was wrong, for UsageError
};

// Parses the arguments after the program name. Pure. Qt's own options (-platform NAME,
// -style NAME, ...) are accepted and left to Qt; the first of --help and --version wins
// over everything after it.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, naming the program as `programName`.
std::string UsageText(std::string_view programName);

// "<programName> (Kalmview) <version>".
std::string VersionText(std::string_view programName);

// Prints what `command` asks for (help and version to `out`, an error and the usage to `err`)
// and returns the exit code; nothing is printed for Run, which returns 0.
int AnswerCommandLine(const CommandLine& command, std::string_view programName, std::ostream& out,
                      std::ostream& err);

// The last part of `path` ("kalmview" for "/usr/bin/kalmview"), for the texts above.
std::string_view ProgramFileName(std::string_view path);

}  // namespace kalm
