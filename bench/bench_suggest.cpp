// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The headwords offered for a word that no headword starts with, on the FreeDict
// English-German dictionary imported with kalmimport (a generated table of as many words
// when it is not installed), against `LC_ALL=C sort` of both data files, measured in the
// same run. For each direction: the rows, the copy of their keys the search reads (once per
// list, on two threads as the window makes it in the background), the per-letter test whether a headword starts with the typed word, and the search
// for 8-letter words with two neighbouring letters swapped (target at most 10 ms).
//
// Usage: bench_suggest [dictionary]   (default eng-deu)
// A figure is the best of five runs; for the searches the median and the slowest word.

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
#include "import/freedict_import.h"
#include "languages/language_config.h"
#include "lists/word_list.h"
#include "lists/word_suggestions.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "program/app_files.h"
#include "program/identity.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Runs = 5;

template <typename Body>
double BestMs(Body body, int runs = Runs) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        body();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

bool Run(const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    return false;
}

std::string Word(std::mt19937& random) {
    static const char letters[] = "aaabcdeeeefghiiijklmnoooprsssttuuvwyz";
    std::uniform_int_distribution<int> length(3, 12);
    std::uniform_int_distribution<int> letter(0, sizeof letters - 2);
    std::string word;
    for (int i = length(random); i > 0; --i) word += letters[letter(random)];
    return word;
}

// Up to `count` typed words of 8 letters, spread over the list: a headword's key with its
// fourth and fifth letters swapped, where no headword starts with the result.
std::vector<std::string> TypedWords(const kalm::WordListRows& rows, size_t count) {
    std::vector<std::string> words;
    const size_t n = rows.RowMap.size();
    for (size_t step = 0; step < n && words.size() < count; step += 97) {
        const size_t row = (step * 7919) % n;
        std::string key = rows.RowKeys[row];
        if (key.size() != 8 || key[3] == key[4]) continue;
        std::swap(key[3], key[4]);
        if (!kalm::HasPrefixRow(rows, key)) words.push_back(key);
    }
    return words;
}

void Measure(int langA, int langB, double sortMs) {
    const kalm::WordListRows rows = kalm::BuildWordRows(langA, langB, "");
    const double indexMs =
        BestMs([&] { const kalm::SuggestionIndex index(langA, rows.RowMap, 2); });
    const kalm::SuggestionIndex index(langA, rows.RowMap);
    const std::vector<std::string> words = TypedWords(rows, 25);
    std::vector<double> searches;
    size_t offered = 0;
    for (const std::string& word : words) {
        searches.push_back(BestMs([&] { offered += kalm::SuggestionsFor(index, word).size(); }));
    }
    std::sort(searches.begin(), searches.end());
    // The test every letter typed in the word box now makes: the key and the look for a
    // headword that starts with it.
    const double letterUs = BestMs([&] {
                                for (const std::string& word : words) {
                                    if (kalm::HasPrefixRow(rows, kalm::SortKey(langA, word)))
                                        std::abort();
                                }
                            }) *
                            1000.0 / static_cast<double>(std::max<size_t>(words.size(), 1));
    const double median = searches.empty() ? 0 : searches[searches.size() / 2];
    const double slowest = searches.empty() ? 0 : searches.back();
    std::printf("%d -> %d   %9zu %9.1f %9.1f %9.2f %9.2f %9.1f %7.3fx %9s %6.1f\n", langA, langB,
                rows.RowMap.size(), indexMs, letterUs, median, slowest, sortMs, slowest / sortMs,
                "<= 10 ms",
                static_cast<double>(offered) / Runs / std::max<size_t>(words.size(), 1));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "eng-deu";
    char pattern[] = "/tmp/kalm_bench_suggest_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path root = pattern;
    const std::string folder = root.string() + "/";
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string from = kalm::ConfigFilePath(KALM_SAMPLE_DATA_DIR "/", slot);
        if (fs::exists(from)) fs::copy_file(from, kalm::ConfigFilePath(folder, slot));
    }
    const std::string import = KALM_IMPORT_PROGRAM;
    const std::string data = std::string(kalm::FreedictFolder) + "/freedict-" + name + ".dict.dz";
    int slots[2] = {1, 3};
    if (fs::exists(data)) {
        std::printf("input: freedict-%s, imported with kalmimport --freedict\n", name.c_str());
        if (!Run("'" + import + "' --freedict " + name + " '" + folder + "' > /dev/null")) return 1;
        kalm::FreedictImportOptions options;
        options.Dictionary = name;
        options.Folder = folder;
        const kalm::FreedictFiles files = kalm::LocateFreedict(options);
        slots[0] = files.SourceSlot;
        slots[1] = files.TargetSlot;
    } else {
        std::printf("input: %s is not installed; a generated English-German table instead\n",
                    data.c_str());
        const fs::path table = root / "table.tsv";
        {
            std::ofstream out(table, std::ios::binary);
            std::mt19937 random(20260101u);
            out << "en\tde\ttype\n";
            for (int row = 0; row < 376000; ++row)
                out << Word(random) << "\t" << Word(random) << "\tnoun\n";
        }
        if (!Run("'" + import + "' '" + table.string() + "' '" + folder + "' > /dev/null"))
            return 1;
    }

    const std::string files = "'" + kalm::DataFilePath(folder, slots[0]) + "' '" +
                              kalm::DataFilePath(folder, slots[1]) + "'";
    const double sortMs = BestMs([&] { Run("LC_ALL=C sort " + files + " > /dev/null"); }, 3);

    kalm::LoadLanguageConfig(folder, kalm::Store().GroupCount);
    kalm::App().AppDir = folder;
    kalm::App().SettingsIdentity = "Kalmviewennl";
    kalm::SetLogDirectory(folder);
    for (const int slot : slots) {
        kalm::Store().DataFileName[slot] = kalm::DataFilePath(folder, slot);
        kalm::LoadDictionary(slot);
    }
    kalm::CloseEventLog();

    std::printf("%-8s %9s %9s %9s %9s %9s %9s %8s %9s %6s\n", "pair", "rows", "index2 ms",
                "letter us", "median ms", "slowest", "sort ms", "ratio", "target", "found");
    Measure(slots[0], slots[1], sortMs);
    Measure(slots[1], slots[0], sortMs);
    fs::remove_all(root);
    return 0;
}
