// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real programs answer --help, --version and a wrong option without a display: started
// under a chosen name in a temporary folder, with no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM in their environment, so that touching the window system would fail.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scratch_folder.h"

// Copies each built program into a scratch folder under the name the case asks for, runs it as a
// child process and compares its exit code and the start of its output with the case.
// RunWithoutDisplay prepares the environment, starts the child, waits for it and gives back an
// Outcome. It removes its own output files, because the test ends by checking that the folder
// holds nothing but the program. POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

using kalm::test::NamesIn;
using kalm::test::ReadRaw;
using kalm::test::ScratchFolder;

struct Outcome {
    // Stays -1 when the child could not be started or waited for, which no exit code can equal.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args`, its output in files of `scratch`, and an environment without
// any window system.
Outcome RunWithoutDisplay(const ScratchFolder& scratch, const std::string& program,
                          const std::vector<std::string>& args) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        // The name is compared whole, so a variable that merely begins with DISPLAY is kept. An
        // entry without an equals sign counts as all name, since substr then takes everything.
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM") {
            environment.push_back(variable);
        }
    }
    // The pointers lead into the strings of `environment`, so that vector must be complete before
    // this and must not change until the child has been started.
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    // posix_spawn finds the end of both arrays by a null pointer, as they carry no length.
    envp.push_back(nullptr);
    // By convention the first argument is the program's own path, and the real arguments follow
    // it.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string outPath = scratch.File("out.txt");
    const std::string errPath = scratch.File("err.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output goes to files and not to pipes, so it cannot block on a full pipe while
    // the parent is still waiting for it to end.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    Outcome run;
    pid_t pid = 0;
    // posix_spawn returns 0 on success and an error number otherwise. It takes the path as given,
    // without searching PATH.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            // A child ended by a signal gets 128 plus the signal number, as in a shell: an abort,
            // signal 6 on Linux, gives 134 and cannot pass for the expected 0 or 2.
            run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after the child has ended, when its output is complete, and before the files are
    // removed.
    run.out = ReadRaw(outPath);
    run.err = ReadRaw(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

// The program is a path fixed when the test is built; the start name is what the usage and error
// lines must show.
struct ExecutableCase {
    const char* name;
    const char* program;    // the built program
    const char* startName;  // the name it is started by
    std::vector<std::string> args;
    int code;
    const char* out;  // the start of standard output
    const char* err;  // the start of standard error
};

void PrintTo(const ExecutableCase& c, std::ostream* os) { *os << c.name; }

class ExecutableTest : public testing::TestWithParam<ExecutableCase> {};

TEST_P(ExecutableTest, AnswersWithoutDisplay) {
    const ExecutableCase& c = GetParam();
    ScratchFolder scratch;
    const std::string program = scratch.File(c.startName);
    // A real copy under the new name makes the program's own folder the scratch folder, so any
    // file it wrote beside itself would show up in the last check.
    std::filesystem::copy_file(c.program, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    const Outcome run = RunWithoutDisplay(scratch, program, c.args);
    // Standard error is added to the failure message, as it usually tells why the code differs.
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    // Answered before the start-up: no file was made beside the program.
    EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{c.startName});
}

// The row with /nonexistent/x shows that --version is answered although the folder given before it
// does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutableTest,
    testing::Values(
        ExecutableCase{"ViewerHelp",
                       KALM_PROGRAM,
                       "kalmviewdenl",
                       {"--help"},
                       0,
                       "Usage: kalmviewdenl [OPTION]...\n",
                       ""},
        ExecutableCase{"ViewerVersion",
                       KALM_PROGRAM,
                       "kalmview",
                       {"--version"},
                       0,
                       "kalmview (Kalmview) 1.0\nCopyright (C) 2026 The Kalmview developers\n",
                       ""},
        ExecutableCase{"ViewerUnknownOption",
                       KALM_PROGRAM,
                       "kalmview",
                       {"--bogus"},
                       2,
                       "",
                       "kalmview: unknown option '--bogus'\nUsage: kalmview [OPTION]...\n"},
        ExecutableCase{"ViewerStrayArgument",
                       KALM_PROGRAM,
                       "kalmview",
                       {"words"},
                       2,
                       "",
                       "kalmview: unexpected argument 'words'\n"},
        ExecutableCase{"ViewerVersionAfterFolder",
                       KALM_PROGRAM,
                       "kalmview",
                       {"--folder", "/nonexistent/x", "--version"},
                       0,
                       "kalmview (Kalmview) 1.0\nCopyright (C) 2026 The Kalmview developers\n",
                       ""},
        ExecutableCase{"ImportVersion",
                       KALM_IMPORT,
                       "kalmimport",
                       {"--version"},
                       0,
                       "kalmimport (Kalmview) 1.0\nCopyright (C) 2026 The Kalmview developers\n",
                       ""},
        ExecutableCase{
            "ImportHelp", KALM_IMPORT, "kalmimport", {"--help"}, 0, "Usage: kalmimport", ""}),
    [](const testing::TestParamInfo<ExecutableCase>& info) {
        // Gives tests readable names such as Cases/ExecutableTest.AnswersWithoutDisplay/ViewerHelp
        // in place of a number.
        return std::string(info.param.name);
    });

}  // namespace
