// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and rewriting a dictionary-sized file: 400,000 records of about 100 bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace {

// Only the number differs between records, so n = 7 gives "word7" followed by the same fixed
// fields as every other line.
std::string RecordLine(size_t n) {
    return "word" + std::to_string(n) + "`1`3^7`1``gone`gone`2`syn^other`ant`a^b#c^d#e#f#g#h#i#j`";
}

// Written once per run into the temporary folder and removed at exit.
const std::string& BenchFile() {
    // The process id in the name keeps runs going at the same time from sharing a file.
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("kalmview-bench-" + std::to_string(::getpid()) + ".D01"))
                                        .string();
    // A static initialiser runs once, so later calls skip the writing and just return the path.
    static const bool written = [] {
        std::vector<std::string> lines;
        for (size_t n = 0; n < 400000; ++n) lines.push_back(RecordLine(n));
        kalm::ReplaceFileLines(path, lines);
        // The lambda can use `path` without a capture because it is static; as `path` was
        // constructed before this registration, the handler runs before its destruction.
        std::atexit([] { std::remove(path.c_str()); });
        return true;
    }();
    (void)written;
    return path;
}

void BM_ForEachTextLine(benchmark::State& state) {
    // Called ahead of the timed loop, so creating the file is not measured.
    const std::string& path = BenchFile();
    for (auto _ : state) {
        size_t bytes = 0;
        kalm::ForEachTextLine(path, [&bytes](std::string_view line) {
            bytes += line.size();
            return true;
        });
        // Keeps the compiler from dropping the sum as unused.
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ForEachTextLine)->Unit(benchmark::kMillisecond);

void BM_ReplaceFileStreamed(benchmark::State& state) {
    const std::string& path = BenchFile();
    std::vector<std::string> lines;
    // Built before timing starts, which leaves string formatting out of the result.
    for (size_t n = 0; n < 400000; ++n) lines.push_back(RecordLine(n));
    for (auto _ : state) {
        kalm::ReplaceFileStreamed(path,
                                  [&lines](const std::function<void(std::string_view)>& write) {
                                      for (const std::string& line : lines) {
                                          write(line);
                                          // The line ending is a separate call, making 800,000
                                          // writes per iteration.
                                          write("\r\n");
                                      }
                                  });
    }
}
BENCHMARK(BM_ReplaceFileStreamed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
