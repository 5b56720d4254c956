// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, sorting and writing back generated data files of several sizes, against
// `LC_ALL=C sort --parallel=1` of the same file. Each run is a fresh process, so its peak
// memory is that of the load alone.
//
// Usage: bench_load [folder]   (the folder for the generated files, default a new one in /tmp)
// Columns: the time of LoadDictionary (wall) and of the whole loading process (processor),
// the same two for sort, and their ratios; the best of five runs each.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dictionary/loader.h"
#include "dictionary/store.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using kalm::bench::Clock;
using kalm::bench::SortFile;
using kalm::bench::Spawn;
using kalm::bench::Times;

constexpr int kRuns = 5;

std::string Word(std::mt19937& random, int minLength, int maxLength) {
    static const char letters[] = "aaabcdeeeefghiiijklmnoooprsssttuuvwyz";
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> letter(0, sizeof letters - 2);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string word;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        // A few accented letters (Windows-1252), as a French or German list has them.
        word += percent(random) < 3 ? "\xE9\xE8\xFC\xE4\xE7"[percent(random) % 5]
                                    : letters[letter(random)];
    }
    return word;
}

std::string Words(std::mt19937& random, int minCount, int maxCount) {
    std::uniform_int_distribution<int> count(minCount, maxCount);
    std::string list;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
        if (i > 0) list += '^';
        list += Word(random, 3, 10);
    }
    return list;
}

// One record of language slot 1 with translations into the other groups; `withB` false gives
// a record without a word for slot 2, which loading leaves out.
std::string Record(std::mt19937& random, const std::string& field0, int wordType,
                   const std::string& categories, bool withB) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::string line = field0;
    line += '`' + std::to_string(wordType) + '`' + categories + '`';
    if (percent(random) < 30) line += std::to_string(1 + percent(random) % 3);
    line += '`';
    const bool verb = wordType == 2;
    if (verb && percent(random) < 50) line += '1';
    line += '`';
    if (verb) line += Word(random, 4, 9);
    line += '`';
    if (verb) line += Word(random, 4, 9);
    line += '`';
    if (percent(random) < 40) line += std::to_string(1 + percent(random) % 5);
    line += '`' + Words(random, 0, 3) + '`' + Words(random, 0, 1) + '`';
    for (int g = 1; g <= kalm::LanguageCount; ++g) {
        if (g > 1) line += '#';
        if (g == 2) {
            if (withB) line += Words(random, 1, 3);
        } else if (g != 1 && percent(random) < 70) {
            line += Words(random, 1, 2);
        }
    }
    return line;
}

// `count` records; 3 in 100 followed by a second record of the same word (a duplicate that
// loading merges when it stands next to the first), 2 in 100 without a word for slot 2.
std::vector<std::string> MakeRecords(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<std::string> records;
    records.reserve(count);
    while (static_cast<int>(records.size()) < count) {
        std::string headword = Word(random, 3, 12);
        if (percent(random) < 10) headword += ' ' + Word(random, 2, 8);
        if (percent(random) < 5) headword = "(to) " + headword;
        std::string field0 = headword;
        if (percent(random) < 10) field0 += '^' + Word(random, 3, 12);
        const int wordType = 1 + percent(random) % 15;
        std::string categories;
        if (percent(random) < 60) categories = std::to_string(1 + percent(random) % 40);
        if (!categories.empty() && percent(random) < 20) {
            categories += '^' + std::to_string(41 + percent(random) % 40);
        }
        records.push_back(Record(random, field0, wordType, categories, percent(random) >= 2));
        if (percent(random) < 3 && static_cast<int>(records.size()) < count) {
            records.push_back(Record(random, headword, wordType, categories, true));
        }
    }
    return records;
}

void WriteFile(const fs::path& path, const std::vector<std::string>& records) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "#R:" << records.size() << "\r\n# generated word list\r\n";
    for (const auto& record : records) out << record << "\r\n";
}

// The child: one load of <folder>/Kalmoria.D01; prints milliseconds and peak kilobytes.
int RunLoad(const std::string& folder) {
    kalm::AppState& app = kalm::App();
    app.AppDir = folder + "/";
    app.SettingsIdentity = "Kalmviewennl";
    app.LangA = 1;
    app.LangB = 2;
    app.Lang = 1;
    kalm::SetLogDirectory(app.AppDir);
    kalm::Store().DataFileName[1] = kalm::DataFilePath(app.AppDir, 1);
    const auto start = Clock::now();
    kalm::LoadDictionary(1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld %d\n", ms, usage.ru_maxrss, kalm::Store().EntryCount(1));
    return 0;
}

struct LoadResult {
    double ms = 1e300;     // LoadDictionary alone, wall time
    double cpuMs = 1e300;  // the whole child process, user and system time
    long peakKb = 0;
    int entries = 0;
};

LoadResult MeasureLoad(const std::string& self, const fs::path& master, const fs::path& folder) {
    LoadResult best;
    for (int run = 0; run < kRuns; ++run) {
        // Every run starts from the file as generated: the load before has rewritten it.
        fs::copy_file(master, folder / "Kalmoria.D01", fs::copy_options::overwrite_existing);
        std::string output;
        const Times times = Spawn({self, "--load", folder.string()}, &output);
        LoadResult result;
        std::sscanf(output.c_str(), "%lf %ld %d", &result.ms, &result.peakKb, &result.entries);
        best.ms = std::min(best.ms, result.ms);
        best.cpuMs = std::min(best.cpuMs, times.cpuMs);
        best.peakKb = std::max(best.peakKb, result.peakKb);
        best.entries = result.entries;
    }
    return best;
}

Times MeasureSort(const fs::path& master, const fs::path& folder) {
    Times best{1e300, 1e300};
    for (int run = 0; run < kRuns; ++run) {
        const Times times = SortFile(master.string(), (folder / "sorted.txt").string());
        best.wallMs = std::min(best.wallMs, times.wallMs);
        best.cpuMs = std::min(best.cpuMs, times.cpuMs);
    }
    return best;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load") return RunLoad(argv[2]);

    fs::path root;
    if (argc == 2) {
        root = argv[1];
        fs::create_directories(root);
    } else {
        char pattern[] = "/tmp/kalm_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return 1;
        root = pattern;
    }
    const std::string self = SelfPath();
    std::printf("%-7s %-8s %7s %7s %8s %8s %8s %8s %8s %6s %6s %6s\n", "records", "order",
                "entries", "file MB", "peak MB", "load ms", "load cpu", "sort ms", "sort cpu",
                "ratio", "cpu r.", "target");
    for (int count : {16000, 100000, 400000}) {
        for (bool shuffled : {false, true}) {
            const fs::path folder = root / (std::to_string(count) + (shuffled ? "s" : "o"));
            fs::create_directories(folder);
            const fs::path master = folder / "master.txt";
            {
                auto records = MakeRecords(count, 20091215u + count);
                if (shuffled) {
                    std::shuffle(records.begin(), records.end(), std::mt19937(7));
                } else {
                    std::vector<std::pair<std::string, size_t>> keyed;
                    keyed.reserve(records.size());
                    for (size_t i = 0; i < records.size(); ++i) {
                        keyed.emplace_back(kalm::IdentityKey(1, records[i]), i);
                    }
                    std::stable_sort(keyed.begin(), keyed.end());
                    std::vector<std::string> ordered;
                    ordered.reserve(records.size());
                    for (auto& [key, i] : keyed) ordered.push_back(std::move(records[i]));
                    records = std::move(ordered);
                }
                WriteFile(master, records);
            }
            const LoadResult load = MeasureLoad(self, master, folder);
            const Times sort = MeasureSort(master, folder);
            const double ratio = load.ms / sort.wallMs;
            const double cpuRatio = load.cpuMs / sort.cpuMs;
            const double target = shuffled ? 3.0 : 2.0;
            std::printf("%-7d %-8s %7d %7.1f %8.1f %8.1f %8.1f %8.1f %8.1f %6.2f %6.2f %6s\n",
                        count, shuffled ? "shuffled" : "ordered", load.entries,
                        fs::file_size(master) / 1048576.0, load.peakKb / 1024.0, load.ms,
                        load.cpuMs, sort.wallMs, sort.cpuMs, ratio, cpuRatio,
                        count == 100000 ? (ratio < target ? "met" : "MISSED") : "-");
            std::fflush(stdout);
        }
    }
    if (argc != 2) fs::remove_all(root);
    return 0;
}
