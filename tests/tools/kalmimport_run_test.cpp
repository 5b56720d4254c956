// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real kalmimport, started in a temporary folder under a chosen name and environment.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "import/dictd_support.h"
#include "platform/scratch_folder.h"

extern char** environ;

namespace kalm {
namespace {

namespace fs = std::filesystem;

using test::ReadRaw;
using test::ScratchFolder;
using test::WriteRaw;

const std::string SampleFolder = std::string(KALM_SAMPLE_DATA_DIR) + "/";

// A started kalmimport, its output going to files of `scratch`.
class ImportRun {
public:
    ImportRun(const ScratchFolder& scratch, const std::string& name, const std::string& program,
              const std::vector<std::string>& args, const std::vector<std::string>& environment)
        : m_out(scratch.File(name + ".out")), m_err(scratch.File(name + ".err")) {
        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : argStrings) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& variable : env) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;
    ~ImportRun() { Wait(); }

    // The exit code, once the program has ended.
    int Wait() {
        if (m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, 0) == m_pid) {
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            m_pid = -1;
        }
        return m_code;
    }
    std::string Out() const { return ReadRaw(m_out); }
    std::string Err() const { return ReadRaw(m_err); }

private:
    std::string m_out;
    std::string m_err;
    pid_t m_pid = -1;
    int m_code = -1;
};

// The environment of this test without the variables that name Kalmview's folder, with
// `home` as the home folder.
std::vector<std::string> EnvironmentWithHome(const std::string& home) {
    std::vector<std::string> environment{"HOME=" + home};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "HOME" && name != "XDG_DATA_HOME" && name != "KALMVIEW_FOLDER") {
            environment.push_back(variable);
        }
    }
    return environment;
}

// An installed kalmimport: bin/kalmimport with the sample files in share/kalmview/sample/.
std::string InstallCopy(const ScratchFolder& scratch) {
    fs::create_directories(scratch.File("bin"));
    fs::create_directories(scratch.File("share/kalmview/sample"));
    for (const auto& entry : fs::directory_iterator(SampleFolder)) {
        fs::copy_file(entry.path(),
                      scratch.File("share/kalmview/sample/" + entry.path().filename().string()));
    }
    const std::string program = scratch.File("bin/kalmimport");
    fs::copy_file(KALM_IMPORT, program);
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// Before the viewer's first start, the per-user folder is laid out as the viewer lays it
// out (the samples copied), and then the import goes into it.
TEST(KalmimportRun, LaysOutThePerUserFolderBeforeTheFirstStart) {
    ScratchFolder scratch;
    const std::string program = InstallCopy(scratch);
    fs::create_directories(scratch.File("home"));
    const std::string folder = scratch.File("home/.local/share/kalmview");
    const std::string table = scratch.File("words.tsv");
    WriteRaw(table, "en\tnl\nhouse\thuis\n");

    ImportRun run(scratch, "import", program, {table, folder},
                  EnvironmentWithHome(scratch.File("home")));
    ASSERT_EQ(run.Wait(), 0) << run.Err();
    for (const char* name : {"Kalmoria.C01", "Kalmoria.C05", "Kalmoria.D03", "vocabulary.tsv"}) {
        EXPECT_EQ(ReadRaw(folder + "/" + name), ReadRaw(SampleFolder + name)) << name;
    }
    EXPECT_NE(ReadRaw(folder + "/Kalmoria.D02").find("huis"), std::string::npos);
    EXPECT_EQ(ReadRaw(folder + "/Kalmoria.D02").find("vijftien"), std::string::npos);
}

// A folder that is not the per-user one is not made.
TEST(KalmimportRun, AnotherMissingFolderIsNotFound) {
    ScratchFolder scratch;
    const std::string program = InstallCopy(scratch);
    fs::create_directories(scratch.File("home"));
    const std::string table = scratch.File("words.tsv");
    WriteRaw(table, "en\tnl\nhouse\thuis\n");
    ImportRun run(scratch, "import", program, {table, scratch.File("home/elsewhere")},
                  EnvironmentWithHome(scratch.File("home")));
    EXPECT_EQ(run.Wait(), 1);
    EXPECT_NE(run.Err().find("Path not found"), std::string::npos) << run.Err();
    EXPECT_FALSE(fs::exists(scratch.File("home/elsewhere")));
}

// A FreeDict dictionary whose index is a FIFO: the import waits in reading it until the test
// writes it, so the test decides when each import goes on. Gives the index's path and its
// text.
std::pair<std::string, std::string> PipedDictionary(const ScratchFolder& scratch,
                                                    const std::string& name,
                                                    const std::vector<std::string>& entries) {
    fs::create_directories(scratch.File(name));
    const test::DictdFiles files = test::DictdDictionary(entries);
    const std::string base = scratch.File(name + "/freedict-" + name);
    WriteRaw(base + ".dict", files.Data);
    EXPECT_EQ(::mkfifo((base + ".index").c_str(), 0600), 0);
    return {base + ".index", files.Index};
}

// Waits until `done` holds, for at most a minute (a hung import fails the test, not ctest).
bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The write end of `fifo` once a reader has opened it, or -1.
int OpenedByReader(const std::string& fifo) {
    return ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

void WriteAndClose(int fd, const std::string& text) {
    ::fcntl(fd, F_SETFL, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// Two imports into one folder at once: the second waits for the first and then reads what
// the first wrote, so the files keep the records of both.
TEST(KalmimportRun, TwoImportsAtOnceKeepBothResults) {
    ScratchFolder scratch;
    const std::string folder = scratch.File("folder");
    fs::create_directories(folder);
    for (const char* name : {"Kalmoria.C01", "Kalmoria.C02"}) {
        fs::copy_file(SampleFolder + name, folder + "/" + name);
    }
    const auto [first, firstIndex] = PipedDictionary(scratch, "eng-nld", {"house /haʊs/\nhuis\n"});
    const auto [second, secondIndex] =
        PipedDictionary(scratch, "nld-eng", {"fiets /fits/\nbicycle\n"});
    const std::vector<std::string> environment = EnvironmentWithHome(scratch.File("home"));

    ImportRun one(scratch, "one", KALM_IMPORT, {"--freedict", first, folder}, environment);
    int firstEnd = -1;
    ASSERT_TRUE(WaitUntil([&] { return (firstEnd = OpenedByReader(first)) >= 0; }));
    // The second import has either read the folder's files and waits for its dictionary, or
    // waits for the folder.
    ImportRun two(scratch, "two", KALM_IMPORT, {"--freedict", second, folder}, environment);
    int secondEnd = -1;
    ASSERT_TRUE(WaitUntil([&] {
        return two.Err().find("waiting") != std::string::npos ||
               (secondEnd = OpenedByReader(second)) >= 0;
    }));
    WriteAndClose(firstEnd, firstIndex);
    EXPECT_EQ(one.Wait(), 0) << one.Err();
    if (secondEnd < 0) {
        ASSERT_TRUE(WaitUntil([&] { return (secondEnd = OpenedByReader(second)) >= 0; }));
    }
    WriteAndClose(secondEnd, secondIndex);
    EXPECT_EQ(two.Wait(), 0) << two.Err();

    const std::string english = ReadRaw(folder + "/Kalmoria.D01");
    const std::string dutch = ReadRaw(folder + "/Kalmoria.D02");
    EXPECT_NE(english.find("\r\nhouse`"), std::string::npos) << english;
    EXPECT_NE(english.find("\r\nbicycle`"), std::string::npos) << english;
    EXPECT_NE(dutch.find("\r\nhuis`"), std::string::npos) << dutch;
    EXPECT_NE(dutch.find("\r\nfiets`"), std::string::npos) << dutch;
}

}  // namespace
}  // namespace kalm
