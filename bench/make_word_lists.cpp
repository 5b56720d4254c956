// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a generated English-German pair of data files for the benchmarks, in two folders:
// `out-of-order` (the records shuffled) and `in-order` (the same records put in Kalmview's own
// order by its own load, as a start that may rewrite its files leaves them). Each folder also
// holds the two language configuration files. The same seed and count give the same bytes.
//
// Usage: make_word_lists DIR [--records N] [--seed S]   (default 1,500,000 records a file)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dictionary/load_index.h"
#include "dictionary/load_pair.h"
#include "dictionary/store.h"
#include "generated_lists.h"
#include "languages/language_config.h"
#include "ordering/load_logs.h"
#include "program/app_files.h"
#include "program/identity.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads the pair of `folder` under an identity that may rewrite its files, until a load
// changes neither (a merge of duplicates can call for a second one).
bool PutInOrder(const fs::path& folder) {
    kalm::AppState& app = kalm::App();
    kalm::DeriveIdentityFromPath((folder / "wordlistende").string(), app);
    app.Lang = 1;
    app.LangA = 1;
    app.LangB = 3;
    kalm::SetLogDirectory(app.AppDir);
    kalm::LoadLanguageConfig(app.AppDir, kalm::Store().GroupCount);
    for (int slot : {1, 3}) kalm::Store().DataFileName[slot] = kalm::DataFilePath(app.AppDir, slot);
    for (int pass = 0; pass < 4; ++pass) {
        const std::string a = ReadBytes(folder / "Kalmoria.D01");
        const std::string b = ReadBytes(folder / "Kalmoria.D03");
        kalm::LoadPair(app.AppDir, {1, 3}, nullptr);
        kalm::WaitForLoadIndexWrites();
        if (ReadBytes(folder / "Kalmoria.D01") == a && ReadBytes(folder / "Kalmoria.D03") == b) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root;
    int records = 1500000;
    unsigned seed = 2026;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--records" && i + 1 < argc) {
            records = std::atoi(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (root.empty() && arg[0] != '-') {
            root = arg;
        } else {
            root.clear();
            break;
        }
    }
    if (root.empty() || records <= 0) {
        std::fprintf(stderr, "usage: make_word_lists DIR [--records N] [--seed S]\n");
        return 2;
    }
    const fs::path unsorted = root / "out-of-order";
    const fs::path sorted = root / "in-order";
    for (const fs::path& folder : {unsorted, sorted}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        kalm::bench::WriteLines(folder / "Kalmoria.C01", kalm::bench::Configuration("English", 1));
        kalm::bench::WriteLines(folder / "Kalmoria.C03", kalm::bench::Configuration("Deutsch", 3));
    }
    kalm::bench::WriteLines(unsorted / "Kalmoria.D01",
                            kalm::bench::GeneratedList(records, 1, 3, seed));
    kalm::bench::WriteLines(unsorted / "Kalmoria.D03",
                            kalm::bench::GeneratedList(records, 3, 1, seed + 1));
    for (const char* name : {"Kalmoria.D01", "Kalmoria.D03"})
        fs::copy_file(unsorted / name, sorted / name);

    // The load's own traces (its index, logs, lock) stay out of the user's folders.
    const fs::path cache = root / "cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    try {
        if (!PutInOrder(sorted)) {
            std::fprintf(stderr, "%s: the files did not settle in order\n", sorted.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    fs::remove_all(cache);
    for (const char* name :
         {"Kalmoria.EVT", "Kalmoria.SRT", "Kalmoria.lock", "wordlistendeende.INI"}) {
        fs::remove(sorted / name);
    }
    std::printf("%s, %s: %d records a file, seed %u\n", unsorted.c_str(), sorted.c_str(), records,
                seed);
    return 0;
}
