// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalmimport against sort(1) on the same data: importing the FreeDict English-German
// dictionary (both directions) into a folder with the sample language files, against
// `zcat freedict-eng-deu.dict.dz | LC_ALL=C sort --parallel=1 > file` (the file in the same
// folder, so on the same disk), measured in the same run; peak memory against the size of the
// uncompressed dictionary plus the folder's data files before the import. Once into a folder
// without data files, once again into the files the first import wrote. Then a generated
// vocabulary table, whose import's peak memory is compared with the table's size.
//
// Usage: bench_freedict [dictionary [kalmimport]]   (default eng-deu, skipped when it is not
// installed; and the kalmimport of this build, another one to compare builds)
// Every figure is the best of three runs, each a fresh process.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program/app_files.h"
#include "import/dict_data.h"
#include "import/freedict_import.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 3;

struct Measured {
    double seconds = 1e300;
    long peakKb = 0;
};

// Runs `args` with its output thrown away; wall time and peak memory of the child.
Measured Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss};
}

void RemoveDataFiles(const fs::path& folder) {
    for (int slot = 1; slot <= 8; ++slot) {
        fs::remove(kalm::DataFilePath(folder.string() + "/", slot));
        fs::remove(kalm::DataFilePath(folder.string() + "/", slot) + ".bak");
    }
}

// The data files of `from` copied into `folder` in place of its own; gives their size.
uintmax_t CopyDataFiles(const fs::path& from, const fs::path& folder) {
    RemoveDataFiles(folder);
    uintmax_t size = 0;
    for (int slot = 1; slot <= 8; ++slot) {
        const fs::path file = kalm::DataFilePath(from.string() + "/", slot);
        if (!fs::exists(file)) continue;
        fs::copy_file(file, kalm::DataFilePath(folder.string() + "/", slot));
        size += fs::file_size(file);
    }
    return size;
}

// The best of the runs, each after `prepare`.
template <typename Prepare>
Measured Best(const std::vector<std::string>& args, const Prepare& prepare) {
    Measured best;
    for (int run = 0; run < Runs; ++run) {
        prepare();
        const Measured m = Spawn(args);
        best.seconds = std::min(best.seconds, m.seconds);
        best.peakKb = std::max(best.peakKb, m.peakKb);
    }
    return best;
}

fs::path FolderWithLanguages(const fs::path& root, const std::string& name) {
    const fs::path folder = root / name;
    fs::create_directories(folder);
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string from = kalm::ConfigFilePath(KALM_SAMPLE_DATA_DIR "/", slot);
        if (fs::exists(from)) {
            fs::copy_file(from, kalm::ConfigFilePath(folder.string() + "/", slot),
                          fs::copy_options::overwrite_existing);
        }
    }
    return folder;
}

std::string Word(std::mt19937& random) {
    static const char letters[] = "aaabcdeeeefghiiijklmnoooprsssttuuvwyz";
    std::uniform_int_distribution<int> length(3, 12);
    std::uniform_int_distribution<int> letter(0, sizeof letters - 2);
    std::string word;
    for (int i = length(random); i > 0; --i) word += letters[letter(random)];
    return word;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "eng-deu";
    char pattern[] = "/tmp/kalm_bench_freedict_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path root = pattern;
    const std::string program = argc > 2 ? argv[2] : KALM_IMPORT_PROGRAM;

    std::printf("%-22s %9s %9s %9s %7s %9s %9s %7s\n", "input", "size MB", "import s",
                "sort s", "ratio", "target", "peak MB", "memory");
    // A vocabulary table of three languages, each row its own concept.
    const fs::path tableFolder = FolderWithLanguages(root, "table");
    const fs::path table = root / "table.tsv";
    {
        std::ofstream out(table, std::ios::binary);
        std::mt19937 random(20260101u);
        out << "en\tnl\tde\ttype\n";
        for (int row = 0; row < 200000; ++row) {
            out << Word(random) << row << "\t" << Word(random) << row << ";" << Word(random) << "\t"
                << Word(random) << row << "\tnoun\n";
        }
    }
    const double tableMegabytes = static_cast<double>(fs::file_size(table)) / 1e6;
    const Measured tableImport = Best({program, table.string(), tableFolder.string()},
                                      [&] { RemoveDataFiles(tableFolder); });
    std::printf("%-22s %9.1f %9.2f %9s %7s %9s %9.1f %6.2fx (target about 3x)\n", "table.tsv",
                tableMegabytes, tableImport.seconds, "", "", "", tableImport.peakKb / 1e3,
                tableImport.peakKb / 1e3 / tableMegabytes);

    const std::string data = std::string(kalm::FreedictFolder) + "/freedict-" + name + ".dict.dz";
    if (!fs::exists(data)) {
        std::printf("%s is not installed (apt-get install dict-freedict-%s): skipped\n",
                    data.c_str(), name.c_str());
    } else {
        const fs::path folder = FolderWithLanguages(root, "freedict");
        const fs::path sorted = folder / "sorted.txt";
        const std::vector<std::string> importArgs{program, "--freedict", name, folder.string()};
        // The sort is run between the imports, in the same run, so the machine's load is alike.
        const Measured sort = Best(
            {"/bin/sh", "-c",
             "zcat '" + data + "' | LC_ALL=C sort --parallel=1 > '" + sorted.string() + "'"},
            [] {});
        fs::remove(sorted);
        const Measured import = Best(importArgs, [&] { RemoveDataFiles(folder); });
        const fs::path written = FolderWithLanguages(root, "written");
        CopyDataFiles(folder, written);
        uintmax_t existing = 0;
        const Measured again = Best(importArgs, [&] { existing = CopyDataFiles(written, folder); });
        // Read after the runs: a child starts as a copy of this process, and its peak would
        // count this process's memory.
        const double megabytes = static_cast<double>(kalm::ReadDictData(data).size()) / 1e6;
        std::printf("\n%-22s %8s %8s %8s %7s %6s %8s %8s %8s %7s %6s\n", "import", "data MB",
                    "files MB", "import s", "sort s", "ratio", "target", "peak MB", "ref MB",
                    "memory", "target");
        const auto row = [&](const std::string& label, const Measured& m, double files) {
            const double reference = megabytes + files;
            std::printf("%-22s %8.1f %8.1f %8.2f %7.2f %5.2fx %8s %8.1f %8.1f %6.2fx %6s\n",
                        label.c_str(), megabytes, files, m.seconds, sort.seconds,
                        m.seconds / sort.seconds, "<= 1.5x", m.peakKb / 1e3, reference,
                        m.peakKb / 1e3 / reference, "<= 2x");
        };
        row("freedict-" + name, import, 0);
        row("freedict-" + name + " again", again, static_cast<double>(existing) / 1e6);
        std::printf("sort: zcat | LC_ALL=C sort --parallel=1 > file, %.2f s, peak %.1f MB\n",
                    sort.seconds, sort.peakKb / 1e3);
    }

    fs::remove_all(root);
    return 0;
}
