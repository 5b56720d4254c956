// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line and the choice of its folder, both pure. The input is split at
// NUL bytes: the first byte holds the two flags of the program folder, the next seven parts
// are the folder facts (program folder, bundled samples, --folder, KALMVIEW_FOLDER,
// XDG_DATA_HOME, home, current folder), and the rest are the arguments.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "program/command_line.h"
#include "program/program_folder.h"
#include "study/export_formats.h"

namespace {

using kalm::CommandAction;
using kalm::CommandLine;

// The command line as the program reads it, with the formats of the export table.
CommandLine Parse(const std::vector<std::string>& args) {
    return kalm::ParseCommandLine(args, kalm::ExportFormatNames());
}

// Field by field equality for two parses of the same arguments; a difference in a field that is
// not listed here goes unnoticed.
bool Same(const CommandLine& a, const CommandLine& b) {
    return a.Action == b.Action && a.Folder == b.Folder && a.Minimized == b.Minimized &&
           a.Error == b.Error;
}

// Tests relations between parses instead of an expected result: the same arguments are parsed
// again, with an option put in front, and with options added at the end.
void CheckCommandLine(const std::vector<std::string>& args) {
    const CommandLine command = Parse(args);
    KALM_FUZZ_CHECK(Same(command, Parse(args)), "parsing is not repeatable");
    // Holds both ways: a usage error without a text fails, and so does a text beside another
    // action.
    KALM_FUZZ_CHECK((command.Action == CommandAction::UsageError) == !command.Error.empty(),
                    command.Error);
    KALM_FUZZ_CHECK(!command.Folder || !command.Folder->empty(), "an empty folder was taken");

    // The leading --help has to win even when the arguments after it would be a usage error by
    // themselves.
    std::vector<std::string> helped{"--help"};
    helped.insert(helped.end(), args.begin(), args.end());
    KALM_FUZZ_CHECK(Parse(helped).Action == CommandAction::Help, "--help first is not help");

    if (command.Action == CommandAction::Run) {
        // Every argument was used up, so what follows is read afresh.
        std::vector<std::string> more = args;
        // The added pair must also win over an earlier one: "--folder a" followed by "--folder x"
        // gives "x".
        more.insert(more.end(), {"--folder", "x"});
        const CommandLine withFolder = Parse(more);
        KALM_FUZZ_CHECK(withFolder.Action == CommandAction::Run && withFolder.Folder == "x" &&
                            withFolder.Minimized == command.Minimized,
                        "a later --folder was not taken");
        // The pair before it is complete, so this word cannot be taken as the value of --folder.
        more.push_back("--no-such-option");
        KALM_FUZZ_CHECK(Parse(more).Error == "unknown option '--no-such-option'",
                        "an unknown option after a good line passed");
    }

    std::ostringstream out;
    std::ostringstream err;
    const int code =
        kalm::AnswerCommandLine(command, "kalmview", kalm::ExportFormatNames(), out, err);
    const bool failed = command.Action == CommandAction::UsageError;
    KALM_FUZZ_CHECK(code == (failed ? 2 : 0), "exit code");
    KALM_FUZZ_CHECK(failed == !err.str().empty(), "error output");
    // A run prints nothing and any other successful action must print something; after a usage
    // error standard output is left unchecked.
    KALM_FUZZ_CHECK(failed || (command.Action == CommandAction::Run) == out.str().empty(),
                    "standard output");
}

void CheckFolderChoice(const kalm::FolderFacts& facts) {
    const kalm::FolderChoice choice = kalm::ChooseProgramFolder(facts);
    KALM_FUZZ_CHECK(choice.SampleFolder.empty() || choice.SampleFolder != choice.Folder,
                    "copies from the folder itself");
    // A portable folder is the program folder byte for byte. That is raw input here and may be
    // relative or hold "//", so the path rules below do not apply to it.
    if (choice.Kind == kalm::FolderKind::Portable) {
        KALM_FUZZ_CHECK(choice.Folder == facts.ProgramDir, "portable elsewhere");
        return;
    }
    KALM_FUZZ_CHECK(choice.Folder.starts_with('/') && choice.Folder.ends_with('/'), choice.Folder);
    KALM_FUZZ_CHECK(choice.Folder.find("//") == std::string::npos &&
                        choice.Folder.find("/./") == std::string::npos,
                    choice.Folder);
    if (choice.Kind == kalm::FolderKind::PerUser) {
        KALM_FUZZ_CHECK(choice.Folder.ends_with("/kalmview/"), choice.Folder);
        KALM_FUZZ_CHECK(!facts.FolderOption && facts.FolderVariable.empty(), "named folder lost");
    }
    // The folder ends with a slash, so plain joining gives the path: "/x/kalmview/" becomes
    // "/x/kalmview/kalmview".
    const std::string guard = kalm::GuardPath(choice, "/usr/bin/kalmview", "/usr/bin/kalmview");
    KALM_FUZZ_CHECK(guard == choice.Folder + "kalmview", guard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The flags are read from the first byte, so an empty input has nothing to test.
    if (size == 0) return 0;
    // Starts with one empty part so that back() is valid. Each NUL opens a new part, so "a", NUL,
    // NUL, "b" gives "a", "" and "b", and empty arguments occur too.
    std::vector<std::string> parts{std::string()};
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    // Only ever lengthens the list: a short input gets empty facts, and the start of the arguments
    // at index 7 stays within range.
    parts.resize(std::max<size_t>(parts.size(), 7));

    kalm::FolderFacts facts;
    facts.ProgramDir = parts[0];
    facts.ProgramDirWritable = (data[0] & 1) != 0;
    facts.ProgramDirHoldsFiles = (data[0] & 2) != 0;
    facts.BundledSamples = parts[1];
    // An empty part leaves the option unset, while the variable below is a plain string whose
    // empty value counts as not given.
    if (!parts[2].empty()) facts.FolderOption = parts[2];
    facts.FolderVariable = parts[3];
    facts.XdgDataHome = parts[4];
    facts.Home = parts[5];
    facts.CurrentDir = parts[6];
    CheckFolderChoice(facts);

    CheckCommandLine(std::vector<std::string>(parts.begin() + 7, parts.end()));
    return 0;
}
