// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a FreeDict import kept every headword: the distinct headwords (byte for byte, in
// the slots' code pages) of every record the dictionary gives, against those of the data
// files the import wrote; then both files are loaded as the program loads them, which must
// merge, sort, rewrite and log nothing. Run by freedict_headwords.sh after kalmimport.
//
// Usage: freedict_headwords FOLDER DICTIONARY   (DICTIONARY: eng-deu or an .index file)
// Exit 0 when nothing was lost and loading left everything as it was, else 1.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/loader.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "import/dict_data.h"
#include "import/dictd_index.h"
#include "import/freedict_entry.h"
#include "import/freedict_import.h"
#include "import/freedict_records.h"
#include "languages/language_config.h"
#include "ordering/load_logs.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"

namespace {

namespace fs = std::filesystem;
using Headwords = std::set<std::string, std::less<>>;

Headwords HeadwordsOf(const kalm::RecordCollection& records) {
    Headwords heads;
    records.ForEachLine([&heads](std::string_view line) { heads.emplace(kalm::HeadwordOf(line)); });
    return heads;
}

// The record lines of a data file: neither comments nor the alternative index.
std::vector<std::string> RecordLines(const std::string& path) {
    std::vector<std::string> records;
    for (const std::string& line : kalm::SplitLines(kalm::ReadFileBytes(path))) {
        if (line.starts_with("#ALTINDEX")) break;
        if (!line.starts_with("#")) records.push_back(line);
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: freedict_headwords FOLDER DICTIONARY\n");
        return 2;
    }
    const std::string folder = fs::absolute(argv[1]).string() + "/";
    kalm::FreedictImportOptions options;
    options.Dictionary = argv[2];
    options.Folder = folder;
    const kalm::FreedictFiles files = kalm::LocateFreedict(options);
    kalm::LoadLanguageConfig(folder, kalm::Store().GroupCount);

    // Every record the dictionary gives, before any merge: what the files must hold.
    kalm::FreedictMapper mapper(files.SourceSlot, files.TargetSlot, true);
    size_t entries = 0;
    Headwords inDictionary;  // as the dictionary writes them, UTF-8
    {
        const std::string data = kalm::ReadDictData(files.DataPath);
        for (const kalm::DictdIndexEntry& entry :
             kalm::ParseDictdIndex(kalm::ReadFileBytes(files.IndexPath), files.IndexPath)) {
            const kalm::FreedictEntry parsed =
                kalm::ParseFreedictEntry(std::string_view(data).substr(entry.Offset, entry.Length));
            if (!parsed.Headword.Text.empty()) inDictionary.insert(parsed.Headword.Text);
            mapper.Add(parsed, entry.Line);
            ++entries;
        }
    }
    std::printf("%s: %zu entries, %zu distinct headwords\n", argv[2], entries, inDictionary.size());

    bool good = true;
    const int slots[] = {files.SourceSlot, files.TargetSlot};
    const kalm::RecordCollection* made[] = {&mapper.Source(), &mapper.Target()};
    std::vector<std::string> written[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = kalm::DataFilePath(folder, slots[i]);
        written[i] = RecordLines(path);
        Headwords inFile;
        for (const std::string& line : written[i]) inFile.emplace(kalm::HeadwordOf(line));
        const Headwords expected = HeadwordsOf(*made[i]);
        size_t missing = 0;
        for (const std::string& head : expected) {
            if (inFile.contains(head)) continue;
            if (++missing <= 5) std::printf("  missing in %s: %s\n", path.c_str(), head.c_str());
        }
        std::printf(
            "slot %d: %zu records made, %zu distinct headwords that the code page holds; "
            "%s: %zu records, %zu distinct headwords; %zu missing\n",
            slots[i], made[i]->Count(), expected.size(), fs::path(path).filename().c_str(),
            written[i].size(), inFile.size(), missing);
        good = good && missing == 0;
    }

    kalm::App().AppDir = folder;
    kalm::App().SettingsIdentity = "Kalmviewennl";
    kalm::App().LangA = files.SourceSlot;
    kalm::App().LangB = files.TargetSlot;
    kalm::SetLogDirectory(folder);
    for (int i = 0; i < 2; ++i) {
        const std::string path = kalm::DataFilePath(folder, slots[i]);
        const std::string before = kalm::ReadFileBytes(path);
        kalm::Store().DataFileName[slots[i]] = path;
        kalm::LoadDictionary(slots[i]);
        const size_t kept = static_cast<size_t>(kalm::Store().EntryCount(slots[i])) +
                            kalm::Store().LeftOutLines[slots[i]].size();
        const bool same = kalm::ReadFileBytes(path) == before;
        std::printf("loading slot %d: %zu records kept of %zu (%s), file %s\n", slots[i], kept,
                    written[i].size(), kept == written[i].size() ? "no merge" : "MERGED",
                    same ? "unchanged" : "REWRITTEN");
        good = good && same && kept == written[i].size();
    }
    kalm::CloseEventLog();
    for (const std::string& log : {kalm::SortLogPath(folder), kalm::EventLogPath(folder)}) {
        const bool logged = fs::exists(log);
        std::printf("%s: %s\n", fs::path(log).filename().c_str(), logged ? "WRITTEN" : "none");
        good = good && !logged;
    }
    std::printf("%s\n", good ? "every headword kept; loading changed nothing" : "FAILED");
    return good ? 0 : 1;
}
