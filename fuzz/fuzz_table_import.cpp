// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Building data files from a vocabulary table (tab-separated, words split at ";"), with the
// sample language files loaded. Only the two core errors may come out. The records of every
// slot are canonical lines in the strict order a sort makes (no two of one word, SameWord),
// and loading the file they make keeps exactly those lines: the tool writes what loading
// would have made of it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/delimited_text.h"
#include "dictionary/loader.h"
#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "dictionary/store.h"
#include "dictionary/table_import.h"
#include "fuzz_support.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "sample_languages.h"

namespace {

using kalm::fuzz::Outcome;
using kalm::fuzz::LoadSampleLanguages;
using kalm::fuzz::Quote;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadSampleLanguages();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kalm::DelimitedTable table = kalm::ParseDelimitedText(text, '\t');
    kalm::ImportedDictionary imported;
    std::string message;
    const Outcome built = kalm::fuzz::RunAllowingCoreErrors(
        [&] { imported = kalm::BuildDictionary(table.Rows, ';'); },
        [&](std::string_view m) { message = m; });
    if (built != Outcome::Returned || !imported.Problems.empty()) return 0;

    const std::string folder = kalm::fuzz::ScratchFolder();
    kalm::AppState& app = kalm::App();
    app.AppDir = folder;
    app.SettingsIdentity = "words.exeennl";
    app.LangA = 0;
    app.LangB = 0;
    kalm::SetLogDirectory(folder);
    for (int slot = 1; slot <= kalm::LanguageCount; ++slot) {
        const kalm::SlotRecords& records = imported.Slots[slot];
        const std::string what = "slot " + std::to_string(slot) + " of " + Quote(text);
        KALM_FUZZ_CHECK(records.RowLines.size() == records.Lines.size(), "row lines " + what);
        std::string previous;
        std::string previousSort;
        std::string_view previousHeadword;
        for (const std::string& line : records.Lines) {
            std::string key;
            std::string sort;
            const std::string_view headword = kalm::HeadwordOf(line);
            kalm::KeysOfLine(slot, line, headword, key, sort);
            KALM_FUZZ_CHECK(
                previous.empty() || kalm::CompareForSort(previous, previousSort, previousHeadword,
                                                         key, sort, headword) < 0,
                "strict order: " + Quote(line) + " in " + what);
            previous = key;
            previousSort = sort;
            previousHeadword = headword;
            kalm::WordRecordBuffer& record = kalm::Store().WordRecord[slot];
            record.RecordLine = line;
            kalm::DecodeRecord(slot);
            kalm::EncodeRecord(slot);
            KALM_FUZZ_CHECK(record.RecordLine == line, "canonical: " + Quote(line) + " " + what);
        }
        if (records.Lines.empty()) continue;
        const std::string file = kalm::DataFilePath(folder, slot);
        kalm::fuzz::WriteScratchFile(file, kalm::DataFileBytes(records.Lines));
        kalm::Store().DataFileName[slot] = file;
        const Outcome loaded = kalm::fuzz::RunAllowingCoreErrors(
            [&] { kalm::LoadDictionary(slot); }, [&](std::string_view m) { message = m; });
        KALM_FUZZ_CHECK(loaded == Outcome::Returned, "the written file loads: " + message);
        KALM_FUZZ_CHECK(kalm::Store().EntryLines[slot] == records.Lines,
                        "loading keeps the written records: " + what);
        std::filesystem::remove(file);
    }
    kalm::CloseEventLog();
    std::filesystem::remove(kalm::EventLogPath(folder));
    std::filesystem::remove(kalm::SortLogPath(folder));
    return 0;
}
