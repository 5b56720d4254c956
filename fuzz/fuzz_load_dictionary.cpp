// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// LoadDictionary over a data file in memory (a scratch folder in /dev/shm). The input is the
// file; its first byte picks the slot, whether the slot is language A (so records without a
// word for language B are left out) and whether its font is a non-Western one.
// Only the two core errors may come out. A failed load names the file and a line of it,
// leaves the file byte-identical, the store's entries as they were and no temporary file.
// A successful load leaves the entries in identity-key order, loses no comment, no
// alternative-index line and no headword (only records of the very same headword bytes are
// merged, whatever their keys), and writes a file that loads again.
// The load prepares the file's lines on several threads in stretches of a few bytes; it must
// leave everything as a load that takes each line in turn.
// SameWord, the rule every merge follows, agrees with the rule written plainly here on the
// file's records, neighbours and records of one headword alike.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/loader.h"
#include "dictionary/progress.h"
#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "dictionary/store.h"
#include "fuzz_support.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/identity.h"
#include "sort_key_reference.h"

namespace {

using kalm::fuzz::Outcome;
using kalm::fuzz::Quote;

// Lets every progress call through and keeps nothing.
class QuietSplash : public kalm::ProgressSink {
public:
    void SetTitle(std::string_view) override {}
    void SetPhase(std::string_view) override {}
    void SetCounter(std::string_view) override {}
    void SetBarMaximum(int) override {}
    void SetBarPosition(int) override {}
    void ProcessPendingEvents() override {}
};

// What the input file holds, told apart by the format's rules.
struct FileParts {
    std::vector<std::string> comments;  // "#" lines before the index, the counted header aside
    std::vector<std::string> records;   // a line repeating the record line before it aside
    std::string marker;
    std::vector<std::string> altIndex;
};

FileParts PartsOf(std::string_view bytes) {
    FileParts parts;
    bool alt = false;
    bool recordSeen = false;
    bool headerSeen = false;
    std::string previousRecord;  // empty at the start, so leading empty lines repeat it
    for (const std::string& line : kalm::SplitLines(bytes)) {
        if (alt) {
            parts.altIndex.push_back(line);
        } else if (line.starts_with("#ALTINDEX")) {
            alt = true;
            parts.marker = line;
        } else if (line.starts_with("#")) {
            if (!recordSeen && !headerSeen && line.starts_with("#R:")) {
                headerSeen = true;
            } else {
                parts.comments.push_back(line);
            }
        } else {
            recordSeen = true;
            if (line != previousRecord) parts.records.push_back(line);
            previousRecord = line;
        }
    }
    return parts;
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".kalmtmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

void CheckFailure(std::string_view message, std::string_view input, int slot) {
    const std::string place = "(Kalmoria.D0" + std::to_string(slot) + ", line ";
    const size_t at = message.rfind(place);
    KALM_FUZZ_CHECK(at != std::string_view::npos && message.ends_with(")"),
                    "the error names file and line: " + Quote(message));
    const size_t begin = at + place.size();
    const size_t line = std::stoul(std::string(message.substr(begin, message.size() - 1 - begin)));
    KALM_FUZZ_CHECK(line >= 1 && line <= kalm::SplitLines(input).size(),
                    "the line named lies in the file: " + Quote(message));
}

void CheckInOrder(int slot, const kalm::EntryTable& entries) {
    std::string previous;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string key;
        const Outcome keyed =
            kalm::fuzz::RunAllowingCoreErrors([&] { key = kalm::IdentityKey(slot, entries[i]); });
        KALM_FUZZ_CHECK(keyed == Outcome::Returned, "a kept entry has no identity key");
        KALM_FUZZ_CHECK(i == 0 || previous <= key,
                        "entries out of order at " + std::to_string(i + 1) + ": " +
                            Quote(entries[i - (i > 0 ? 1 : 0)]) + " before " + Quote(entries[i]));
        previous = key;
    }
}

// `kept` holds the comments `read` in their order, and besides them only the lines of
// earlier records that a merge could not take in whole ("#merged: ").
bool CommentsKept(const std::vector<std::string>& kept, const std::vector<std::string>& read) {
    size_t next = 0;
    for (const std::string& line : kept) {
        if (next < read.size() && line == read[next]) {
            ++next;
        } else if (!line.starts_with("#merged: ")) {
            return false;
        }
    }
    return next == read.size();
}

// Every headword of the input, byte for byte, is the headword of an entry or of a record
// left out: two spellings are never merged into one.
void CheckNoHeadwordLost(const FileParts& input, const kalm::DictionaryStore& store, int slot) {
    std::set<std::string, std::less<>> heads;
    for (const std::string_view line : store.EntryLines[slot]) {
        heads.emplace(kalm::HeadwordOf(line));
    }
    const std::set<std::string> leftOut(store.LeftOutLines[slot].begin(),
                                        store.LeftOutLines[slot].end());
    for (const std::string& line : input.records) {
        if (leftOut.contains(line)) continue;
        KALM_FUZZ_CHECK(heads.contains(kalm::HeadwordOf(line)),
                        "the headword of " + Quote(line) + " was lost");
    }
}

// The headword of a record line, plainly: the bytes before the first separator.
std::string_view PlainHeadword(std::string_view line) {
    return line.substr(0, line.find_first_of("`^#"));
}

// The rule of one word, plainly: the headwords are the same bytes, and the identity keys of the
// whole lines agree. Empty where a key cannot be made.
std::optional<bool> PlainSameWord(int slot, int charset, std::string_view a, std::string_view b) {
    const auto none = [](int32_t) { return false; };
    const auto keyA = kalm::fuzz::ReferenceIdentityKey(slot, charset, a, none).key;
    const auto keyB = kalm::fuzz::ReferenceIdentityKey(slot, charset, b, none).key;
    if (!keyA || !keyB) return std::nullopt;
    return PlainHeadword(a) == PlainHeadword(b) && *keyA == *keyB;
}

// SameWord against PlainSameWord for each record and the record after it, and for each record
// and every later one of its headword.
void CheckSameWord(int slot, int charset, const std::vector<std::string>& records) {
    auto compare = [&](const std::string& a, const std::string& b) {
        const std::optional<bool> plain = PlainSameWord(slot, charset, a, b);
        if (!plain) return;
        std::string keyA;
        std::string keyB;
        const Outcome keyed = kalm::fuzz::RunAllowingCoreErrors([&] {
            keyA = kalm::IdentityKey(slot, a);
            keyB = kalm::IdentityKey(slot, b);
        });
        KALM_FUZZ_CHECK(keyed == Outcome::Returned,
                        "no identity key for " + Quote(a) + " or " + Quote(b));
        KALM_FUZZ_CHECK(
            kalm::SameWord(keyA, kalm::HeadwordOf(a), keyB, kalm::HeadwordOf(b)) == *plain,
            "SameWord says " + std::string(*plain ? "two words" : "one word") + " for " + Quote(a) +
                " and " + Quote(b));
    };
    std::map<std::string_view, std::vector<size_t>> byHeadword;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i + 1 < records.size()) compare(records[i], records[i + 1]);
        byHeadword[PlainHeadword(records[i])].push_back(i);
    }
    for (const auto& [headword, lines] : byHeadword) {
        for (size_t k = 1; k < lines.size(); ++k) compare(records[lines[0]], records[lines[k]]);
    }
}

// Everything a load leaves that a load taking each line in turn must leave alike.
std::string LoadResult(int slot, Outcome outcome, const std::string& message,
                       const std::string& file) {
    const kalm::DictionaryStore& store = kalm::Store();
    std::string out = std::to_string(static_cast<int>(outcome)) + " " + message + "\n";
    for (const std::string_view line : store.EntryLines[slot]) out.append(line) += "\n";
    for (const auto* lines : {&store.LeftOutLines[slot], &store.CommentLines[slot],
                              &store.AltIndexLines[slot]}) {
        out += "--\n";
        for (const std::string& line : *lines) out += line + "\n";
    }
    const kalm::EntryDigest& digest = store.EntryDigests[slot];
    for (size_t i = 0; i < digest.size(); ++i) {
        out += std::to_string(digest.TranslatedGroups[i]) + "," +
               std::to_string(digest.HeadwordHashes[i]) + " ";
    }
    for (const uint8_t same : digest.SameHeadword) out += std::to_string(same);
    out += "\n" + std::to_string(digest.KeysOrderedUpTo) + " " + store.AfterEndOfText[slot] + "\n";
    out += store.WordRecord[slot].RecordLine + "\n" + kalm::fuzz::ReadScratchFile(file);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const unsigned choice = size > 0 ? data[0] : 0;
    const int slot = 1 + static_cast<int>(choice % kalm::LanguageCount);
    const int other = slot % kalm::LanguageCount + 1;
    const std::string folder = kalm::fuzz::ScratchFolder();

    kalm::ResetStore();
    kalm::DictionaryStore& store = kalm::Store();
    kalm::AppState& app = kalm::App();
    app.AppDir = folder;
    app.AppName = "words.exeennl";
    app.SettingsIdentity = "words.exeennl";
    app.Lang = 1;
    app.LangA = (choice & 0x80) != 0 ? slot : other;
    app.LangB = (choice & 0x80) != 0 ? other : slot;
    kalm::LanguageTables& tables = kalm::Languages();
    tables.FontCharset[slot] = (choice & 0x40) != 0 ? 222 : 0;
    static QuietSplash splash;
    kalm::Splash().SplashActive = true;
    kalm::Splash().frmSplash = &splash;
    kalm::CloseEventLog();
    std::filesystem::remove(kalm::EventLogPath(folder));
    std::filesystem::remove(kalm::SortLogPath(folder));
    kalm::SetLogDirectory(folder);

    const std::string file = kalm::DataFilePath(folder, slot);
    store.DataFileName[slot] = file;
    kalm::fuzz::WriteScratchFile(file, input);
    const std::vector<std::string> before{"an entry from before the load"};
    store.EntryLines[slot] = before;

    std::string message;
    // Stretches of 1 to 17 bytes, so that every kind of line meets a stretch's start.
    kalm::PreparationAhead().rangeBytes = 1 + size % 17;
    const Outcome loaded = kalm::fuzz::RunAllowingCoreErrors(
        [&] { kalm::LoadDictionary(slot); }, [&](std::string_view m) { message = m; });
    kalm::PreparationAhead() = kalm::PreparationSettings{};
    {
        const std::string prepared = LoadResult(slot, loaded, message, file);
        const std::string written = kalm::fuzz::ReadScratchFile(file);
        const std::vector<std::string> entries = store.EntryLines[slot].ToStrings();
        kalm::fuzz::WriteScratchFile(file, input);
        store.EntryLines[slot] = before;
        std::string inTurnMessage;
        kalm::PreparationAhead().enabled = false;
        const Outcome inTurn = kalm::fuzz::RunAllowingCoreErrors(
            [&] { kalm::LoadDictionary(slot); }, [&](std::string_view m) { inTurnMessage = m; });
        kalm::PreparationAhead() = kalm::PreparationSettings{};
        KALM_FUZZ_CHECK(LoadResult(slot, inTurn, inTurnMessage, file) == prepared,
                        "a prepared load differs from one taking each line in turn");
        // The checks below look at the prepared load's result.
        kalm::fuzz::WriteScratchFile(file, written);
        store.EntryLines[slot] = entries;
        if (loaded == Outcome::ConvertError) store.EntryLines[slot] = before;
    }
    KALM_FUZZ_CHECK(loaded != Outcome::InOutError, "a scratch file failed: " + message);
    KALM_FUZZ_CHECK(store.Loading[slot] == 0 && store.OutOfOrder[slot] == 0,
                    "the load's flags are cleared");
    KALM_FUZZ_CHECK(TemporaryFilesIn(folder).empty(), "a temporary file was left behind");

    CheckSameWord(slot, tables.FontCharset[slot], PartsOf(input).records);
    if (loaded == Outcome::ConvertError) {
        CheckFailure(message, input, slot);
        KALM_FUZZ_CHECK(kalm::fuzz::ReadScratchFile(file) == input,
                        "a failed load changed the file");
        KALM_FUZZ_CHECK(store.EntryLines[slot] == before, "a failed load changed the entries");
    } else {
        const FileParts parts = PartsOf(input);
        CheckInOrder(slot, store.EntryLines[slot]);
        KALM_FUZZ_CHECK(CommentsKept(store.CommentLines[slot], parts.comments), "comments kept");
        const std::vector<std::string> comments = store.CommentLines[slot];
        KALM_FUZZ_CHECK(store.AltIndexMarker[slot] == parts.marker &&
                            store.AltIndexLines[slot] == parts.altIndex,
                        "alternative index kept");
        CheckNoHeadwordLost(parts, store, slot);

        const std::string written = kalm::fuzz::ReadScratchFile(file);
        const std::vector<std::string> entries = store.EntryLines[slot].ToStrings();
        const std::vector<std::string> leftOut = store.LeftOutLines[slot];
        const Outcome again = kalm::fuzz::RunAllowingCoreErrors(
            [&] { kalm::LoadDictionary(slot); }, [&](std::string_view m) { message = m; });
        KALM_FUZZ_CHECK(again == Outcome::Returned,
                        "the written file " + Quote(written) + " does not load again: " + message);
        KALM_FUZZ_CHECK(CommentsKept(store.CommentLines[slot], comments) &&
                            store.AltIndexMarker[slot] == parts.marker &&
                            store.AltIndexLines[slot] == parts.altIndex,
                        "the second load keeps comments and index");
        KALM_FUZZ_CHECK(store.EntryLines[slot].size() <= entries.size(),
                        "a second load adds no entries");
        KALM_FUZZ_CHECK(std::set<std::string>(store.LeftOutLines[slot].begin(),
                                              store.LeftOutLines[slot].end()) ==
                            std::set<std::string>(leftOut.begin(), leftOut.end()),
                        "the second load leaves out the same records");
    }
    tables.FontCharset[slot] = 0;
    kalm::Splash() = kalm::SplashState{};
    return 0;
}
