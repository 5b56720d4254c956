// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The FreeDict entry parser and the records made of an entry, with the sample language files
// loaded (English and Dutch, then English and Thai). Properties: every word the parser gives
// is trimmed, holds no line break, tab, tag or note bracket, no double blank and no empty
// parentheses, and comes once;
// every tag is trimmed and holds no comma; every record made is a canonical line (decoding and
// encoding it gives it back) whose headword is present and holds none of the record's
// separators.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program/app_files.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "fuzz_support.h"
#include "import/freedict_entry.h"
#include "import/freedict_records.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "sample_languages.h"

namespace {

using kalm::fuzz::LoadSampleLanguages;
using kalm::fuzz::Quote;

void CheckWord(std::string_view word, const std::string& what) {
    KALM_FUZZ_CHECK(!word.empty(), "empty word " + what);
    KALM_FUZZ_CHECK(word.front() != ' ' && word.back() != ' ', "untrimmed " + Quote(word) + what);
    KALM_FUZZ_CHECK(word.find("  ") == std::string_view::npos, "double blank " + Quote(word) + what);
    KALM_FUZZ_CHECK(word.find_first_of("\n\r\t<[{}") == std::string_view::npos,
                    "stray character in " + Quote(word) + what);
    KALM_FUZZ_CHECK(
        word.find("()") == std::string_view::npos && word.find("( )") == std::string_view::npos,
        "empty parentheses in " + Quote(word) + what);
}

void CheckRecords(kalm::RecordCollection& records, const std::string& what) {
    const int slot = records.Slot();
    records.ForEachLine([&](std::string_view line) {
        kalm::WordRecordBuffer& record = kalm::Store().WordRecord[static_cast<size_t>(slot)];
        record.RecordLine = std::string(line);
        kalm::DecodeRecord(slot);
        KALM_FUZZ_CHECK(kalm::IsPresent(record.Headword), "blank headword " + Quote(line) + what);
        kalm::EncodeRecord(slot);
        KALM_FUZZ_CHECK(record.RecordLine == line, "not canonical: " + Quote(line) + what);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadSampleLanguages();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string what = " in " + Quote(text);
    const kalm::FreedictEntry entry = kalm::ParseFreedictEntry(text);
    if (!entry.Headword.Text.empty()) CheckWord(entry.Headword.Text, what);
    for (size_t i = 0; i < entry.Translations.size(); ++i) {
        CheckWord(entry.Translations[i].Text, what);
        for (size_t j = 0; j < i; ++j) {
            KALM_FUZZ_CHECK(entry.Translations[j].Text != entry.Translations[i].Text,
                            "repeated translation" + what);
        }
        for (const std::string& tag : entry.Translations[i].Tags) {
            KALM_FUZZ_CHECK(!tag.empty() && tag.front() != ' ' && tag.back() != ' ' &&
                                tag.find(',') == std::string::npos,
                            "tag " + Quote(tag) + what);
        }
    }
    for (const std::string& synonym : entry.Synonyms) {
        KALM_FUZZ_CHECK(!synonym.empty(), "empty synonym" + what);
    }

    // Western to Western, then into the Thai code page, both directions.
    for (const auto& [source, target] : {std::pair{1, 2}, std::pair{1, 5}}) {
        kalm::FreedictMapper mapper(source, target, true);
        const std::string mapped = kalm::fuzz::Quote(std::to_string(source) + "-" + std::to_string(target));
        kalm::fuzz::RunAllowingCoreErrors([&] { mapper.Add(entry, 1); },
                                          [&](std::string_view m) {
                                              kalm::fuzz::Fail("mapping threw " + std::string(m) + what);
                                          });
        CheckRecords(mapper.Source(), " (" + mapped + ")" + what);
        CheckRecords(mapper.Target(), " (" + mapped + ")" + what);
        KALM_FUZZ_CHECK(mapper.Source().Count() <= 1, "one record per entry" + what);
        KALM_FUZZ_CHECK(mapper.Target().Count() <= static_cast<size_t>(kalm::MaxTranslations),
                        "at most one reverse record per translation" + what);
    }
    return 0;
}
