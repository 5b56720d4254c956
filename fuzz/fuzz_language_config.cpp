// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language configuration reader over one file. The input is the file; its first byte
// picks the slot it belongs to. Only the two core errors may come out; a conversion error
// names the file and the line that holds the bad number; nothing outside the file's own
// column is touched; the whole loader leaves GroupCount at 8 and falls back to slot 1's
// messages.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "languages/language_config.h"
#include "languages/text_tables.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/slots.h"

namespace {

using kalm::LanguageTables;
using kalm::fuzz::Quote;

// Cells are indexed row first, slot second, so one language's column runs through all rows. Row 0
// is looked at too, which catches a write that lands there.
template <typename Table>
bool ColumnEmpty(const Table& table, int slot) {
    for (const auto& row : table) {
        if (!row[slot].empty()) return false;
    }
    return true;
}

// Column `slot` holds what a reset leaves.
bool ColumnUntouched(const LanguageTables& t, int slot) {
    for (const auto& row : t.CategoryExcluded) {
        if (row[slot] != 0) return false;
    }
    return ColumnEmpty(t.LanguageNames, slot) && ColumnEmpty(t.WordTypeNames, slot) &&
           ColumnEmpty(t.CategoryNames, slot) && ColumnEmpty(t.Messages, slot) &&
           ColumnEmpty(t.GenderNames, slot) && ColumnEmpty(t.AuxVerbNames, slot) &&
           ColumnEmpty(t.StTexts, slot) && ColumnEmpty(t.TlTexts, slot) &&
           t.TranRecs[slot].empty() && t.FontCharset[slot] == 0 && t.TransLang[slot] == 0 &&
           t.FontName[slot] == "MS Sans Serif";
}

// The key must be passed in upper case, since only the line's ASCII letters are folded:
// "FontChar=222" matches "FONTCHAR=". Other bytes must match exactly.
bool StartsWithUpper(std::string_view line, std::string_view upperKey) {
    if (line.size() < upperKey.size()) return false;
    for (size_t i = 0; i < upperKey.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != upperKey[i]) return false;
    }
    return true;
}

// "... (Kalmoria.C0s, line N)": the line named must be one that holds a number.
void CheckConversionErrorPlace(std::string_view message, std::string_view fileText, int slot) {
    const std::string place = "(Kalmoria.C0" + std::to_string(slot) + ", line ";
    // The search runs from the end because the message may quote file text that itself contains
    // the same words.
    const size_t at = message.rfind(place);
    KALM_FUZZ_CHECK(at != std::string_view::npos && message.ends_with(")"),
                    "conversion error names file and line: " + Quote(message));
    const std::string number(
        message.substr(at + place.size(), message.size() - 1 - (at + place.size())));
    const size_t lineNumber = std::stoul(number);
    const std::vector<std::string> lines = kalm::SplitLines(fileText);
    // Line numbers count from 1, so 0 and numbers past the end must be ruled out before the index
    // below.
    KALM_FUZZ_CHECK(lineNumber >= 1 && lineNumber <= lines.size(),
                    "line number within the file: " + Quote(message));
    const std::string& line = lines[lineNumber - 1];
    KALM_FUZZ_CHECK(line.empty() || line[0] != '#', "a comment line raised " + Quote(message));
    // The first two keys match in either case, while "TRL" must be in capitals and needs a comma
    // somewhere in the line.
    const bool numberLine = StartsWithUpper(line, "FONTCHAR=") ||
                            StartsWithUpper(line, "TRANSLANG=") ||
                            (line.starts_with("TRL") && line.find(',') != std::string::npos);
    KALM_FUZZ_CHECK(numberLine, "the named line holds no number: " + Quote(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The byte that picks the slot also stays in the file's text. With 8 languages, a file
    // starting with '#' (35) goes to slot 1 + 35 % 8 = 4.
    const int slot = size > 0 ? 1 + data[0] % kalm::LanguageCount : 1;
    const std::string folder = kalm::fuzz::ScratchFolder();
    const std::string file = kalm::ConfigFilePath(folder, slot);
    kalm::fuzz::WriteScratchFile(file, text);

    LanguageTables& t = kalm::Languages();
    // The tables outlive one input, so values from the run before would otherwise look like
    // touched columns.
    kalm::ResetLanguages();
    std::string message;
    const auto outcome =
        kalm::fuzz::RunAllowingCoreErrors([&] { kalm::ApplyLanguageConfigLines(slot, file); },
                                          [&](std::string_view m) { message = m; });
    if (outcome == kalm::fuzz::Outcome::ConvertError)
        CheckConversionErrorPlace(message, text, slot);
    KALM_FUZZ_CHECK(outcome != kalm::fuzz::Outcome::InOutError, "reading failed: " + message);
    // This runs after a conversion error as well: a reader that stops halfway must still have kept
    // to its own column.
    for (int u = 0; u <= kalm::LanguageCount; ++u) {
        if (u == slot || u == 0) continue;
        KALM_FUZZ_CHECK(ColumnUntouched(t, u), "column " + std::to_string(u) + " was touched");
    }
    KALM_FUZZ_CHECK(t.MessageCount >= 0 && t.MessageCount <= kalm::MessageRows, "MessageCount");
    KALM_FUZZ_CHECK(t.TranRecs[slot].size() <= static_cast<size_t>(kalm::TranRecRows),
                    "TranRecCount");

    kalm::ResetLanguages();
    // Starting at 1 makes the check below prove that the loader itself sets the count, even when
    // the load fails.
    uint8_t groupCount = 1;
    const auto loaded =
        kalm::fuzz::RunAllowingCoreErrors([&] { kalm::LoadLanguageConfig(folder, groupCount); });
    KALM_FUZZ_CHECK(loaded == outcome, "the loader agrees with the one-file reader");
    KALM_FUZZ_CHECK(groupCount == kalm::LanguageCount, "GroupCount stays 8");
    // A failed load may stop before the fallback is filled in, so messages are compared only after
    // a full one.
    if (loaded == kalm::fuzz::Outcome::Returned) {
        for (int n = 1; n <= t.MessageCount; ++n) {
            for (int u = 2; u <= kalm::LanguageCount; ++u) {
                // Only a message present in the file's own slot may differ from slot 1's.
                if (u == slot && kalm::IsPresent(t.Messages[n][u])) continue;
                KALM_FUZZ_CHECK(t.Messages[n][u] == t.Messages[n][1],
                                "message " + std::to_string(n) + " falls back to slot 1");
            }
        }
    }
    // The next input may pick another slot, and the folder loader would then read this file too.
    std::filesystem::remove(file);
    return 0;
}
