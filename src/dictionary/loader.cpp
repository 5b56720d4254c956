#include "dictionary/loader.h"

#include <algorithm>
#include <array>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <utility>
#include <vector>

#include "dictionary/order_check.h"
#include "dictionary/progress.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_name.h"
#include "platform/file_version.h"
#include "platform/int_conv.h"
#include "platform/line_reader.h"
#include "platform/text_file.h"
#include "program/identity.h"

namespace kalm {

namespace {

constexpr std::string_view AltIndexMarkerText = "#ALTINDEX";
constexpr std::string_view HeaderPrefix = "#R:";
// Marks the line of an earlier record kept beside the record it was merged into.

std::string Where(const std::string& path, int64_t lineNumber) {
    return BaseName(path) + ", line " + std::to_string(lineNumber);
}

// Runs `read` (a ForEachTextLine over `path`) and gives any failure the place it happened:
// the line being handled, or the line after the last one handled when reading itself failed.
template <typename Read>
void ReadWithLocation(const std::string& path, const int64_t& lineNumber, const bool& inLine,
                      Read read) {
    try {
        read();
    } catch (const ConvertError& e) {
        throw ConvertError(e, Where(path, inLine ? lineNumber : lineNumber + 1));
    } catch (const InOutError& e) {
        throw InOutError(e, Where(path, inLine ? lineNumber : lineNumber + 1));
    }
}

// "Title" with the first eight characters of AppName replaced by the whole name.
void ShowTitle(ProgressSink& splash) {
    const std::string& appName = App().AppName;
    if (IsBlank(appName)) return;
    const std::string_view head = std::string_view(appName).substr(0, 8);
    std::string title = Splash().ApplicationTitle;
    const size_t at = title.find(head);
    if (at == std::string::npos) return;
    title.replace(at, head.size(), appName);
    splash.SetTitle(title);
}

// Follows the identity keys of the stored entries as the order check will see them. While
// every key is greater than the one before it only the last two keys are kept; from the
// first pair that is not (descending, or equal so that the rest of the headword decides)
// every entry's key is, for the check and the sort.
class EntryKeyFollower {
public:
    explicit EntryKeyFollower(int slot) : m_slot(slot) { m_known.inOrder = true; }

    // `key` is that of the entry just stored at the end of `entries`.
    void Append(const EntryTable& entries, std::string_view key) {
        if (m_known.inOrder && entries.size() >= 2 && m_last >= key) KeepAll(entries);
        if (!m_known.inOrder) {
            m_known.keys.Append(key);
            return;
        }
        std::swap(m_beforeLast, m_last);
        m_last.assign(key);
    }

    // `key` is that of the last entry, which a merge has written anew.
    void ReplaceLast(const EntryTable& entries, std::string_view key) {
        if (m_known.inOrder && entries.size() >= 2 && m_beforeLast >= key) {
            KeepAll(entries);
            m_known.keys.Append(key);
            return;
        }
        if (!m_known.inOrder) {
            m_known.keys.ReplaceLast(key);
            return;
        }
        m_last.assign(key);
    }

    const KnownEntryKeys& Known() const { return m_known; }

private:
    // Keys of every entry but the last, which the caller adds.
    void KeepAll(const EntryTable& entries) {
        m_known.inOrder = false;
        std::string key;
        for (size_t i = 0; i + 1 < entries.size(); ++i) {
            IdentityKeyInto(m_slot, entries[i], key);
            m_known.keys.Append(key);
        }
    }

    int m_slot;
    KnownEntryKeys m_known;
    std::string m_last;        // key of the last entry
    std::string m_beforeLast;  // key of the entry before it
};

// What a LoadAhead found for one line of the file, in eight bytes: a line too long for them
// is left to the load.
struct PreparedLine {
    bool ready = false;  // a record line read without a fault; for any other the load works
    uint8_t presentGroups = 0;
    uint16_t headwordLength = 0;
    uint16_t firstStart = 0;  // the first word of the leaving-out group
    uint16_t firstLength = 0;
};

// Lines in chunks, so that what the load has passed can go before the rest is read.
struct PreparedChunk {
    std::vector<PreparedLine> lines;
};

}  // namespace

struct PreparedLines {
    static constexpr size_t ChunkLines = 8192;
    bool complete = false;
    FileVersion version;                // of the file the lines were read from
    int group = 0;                      // the leaving-out group of the glances
    std::vector<PreparedChunk> chunks;  // line n (from 1) is in chunk (n - 1) / ChunkLines
};

namespace {

// The leaving-out group of loading `slot`: language B when `slot` is language A, else none.
int LeavingOutGroupOf(int slot) {
    const AppState& app = App();
    if (app.LangA <= 0 || app.LangB <= 0 || app.LangB > LanguageCount || slot != app.LangA) {
        return 0;
    }
    return app.LangB;
}

// The worker of LoadAhead: every line's glance, in the order the load reads them. (The keys
// would take more memory than the time they spare is worth.)
void PrepareLines(const std::string& path, const std::atomic<bool>& stop, PreparedLines& out) {
    if (!VersionOfFile(path).exists) return;
    TextFileRead read;
    bool altMode = false;
    try {
        ForEachTextLine(
            path,
            [&](std::string_view line) {
                if (stop.load(std::memory_order_relaxed)) return false;
                if (out.chunks.empty() ||
                    out.chunks.back().lines.size() == PreparedLines::ChunkLines) {
                    out.chunks.emplace_back().lines.reserve(PreparedLines::ChunkLines);
                }
                PreparedChunk& chunk = out.chunks.back();
                PreparedLine& prepared = chunk.lines.emplace_back();
                if (altMode) return true;
                if (line.substr(0, AltIndexMarkerText.size()) == AltIndexMarkerText) {
                    altMode = true;
                    return true;
                }
                if (!line.empty() && line.front() == '#') return true;
                try {
                    const RecordGlance glance = GlanceRecord(line, out.group);
                    if (line.size() > UINT16_MAX) return true;
                    prepared.presentGroups = glance.PresentGroups;
                    prepared.headwordLength = static_cast<uint16_t>(glance.Headword.size());
                    // An empty word is any empty view.
                    prepared.firstStart =
                        glance.FirstTranslation.empty()
                            ? 0
                            : static_cast<uint16_t>(glance.FirstTranslation.data() - line.data());
                    prepared.firstLength = static_cast<uint16_t>(glance.FirstTranslation.size());
                    prepared.ready = true;
                } catch (const ConvertError&) {
                    // The load reads this line itself and meets the fault in its place.
                }
                return true;
            },
            &read);
    } catch (...) {
        out.chunks.clear();
        return;
    }
    if (stop.load(std::memory_order_relaxed)) {
        out.chunks.clear();
        return;
    }
    out.version = read.version;
    out.complete = true;
}

// The record taken in last, as the next line is compared with it.
struct PreviousRecord {
    // The last record line taken in: views the entry or left-out line that holds it, or
    // mergedLine when it went into a merged entry. Starts out empty, so blank lines at the top
    // and runs of them are passed over too.
    std::string_view line;
    std::string mergedLine;
    std::string sortKey;      // of the last kept record's headword
    std::string identityKey;  // of the last kept record
};

// A line taken in is only glanced at (a full decode costs more than all else a line needs);
// the slot's buffer, which a decode of every line would leave holding the last one, is
// brought there at the end. This is the one place that knows whether it lags behind.
class BufferLag {
public:
    explicit BufferLag(int slot) : m_slot(slot) {}
    // The buffer now lags behind `line`, which must outlive the lag.
    void FallBehind(std::string_view line) {
        m_line = line;
        m_behind = true;
    }
    // A decode or a merge has just filled the buffer with what it is to hold.
    void CaughtUp() { m_behind = false; }
    // Brings the slot's buffer to the record it would hold had every line been decoded.
    void CatchUp() {
        if (!m_behind) return;
        WordRecordBuffer& record = Store().WordRecord[m_slot];
        record.RecordLine.assign(m_line);
        DecodeRecord(m_slot);
        m_behind = false;
    }

private:
    int m_slot;
    std::string_view m_line;
    bool m_behind = false;
};

// Everything one run of LoadDictionary gathers before it hands it to the store; built aside
// so a failing line leaves the store as it was. Each line goes through the steps of
// TakeLine in turn; a step that returns true has dealt with the line.
struct LoadRun {
    explicit LoadRun(int s) : slot(s), keys(s), lag(s) {}

    int slot;
    EntryTable entries;
    std::vector<std::string> altIndexLines;
    std::vector<std::string> commentLines;
    std::vector<std::string> leftOutLines;
    std::string altIndexMarker;
    bool altMode = false;
    bool recordLineSeen = false;
    bool headerSeen = false;
    PreviousRecord previous;
    std::string sortKey;
    std::string identityKey;
    std::string fieldZeroKey;
    EntryKeyFollower keys;
    EntryDigestBuilder digest;  // of the entries, for the word list
    BufferLag lag;
    // What a LoadAhead prepared for this file, and the number of the line being taken in.
    std::unique_ptr<PreparedLines> prepared;
    int64_t lineNumber = 0;
    PumpThrottle throttle;
    size_t shownCount = 0;

    void TakeLine(std::string_view line);
    void ShowCount(ProgressSink& splash, size_t n);

private:
    bool SetAside(std::string_view line);
    bool IsRepeat(std::string_view line);
    RecordGlance Glance(std::string_view line, int group);
    bool LeaveOut(std::string_view line, const RecordGlance& glance);
    void ComputeKeys(std::string_view line, const RecordGlance& glance);
    bool MergeWithPrevious(std::string_view line);
    void NoteOrder();
    void NoteMergedEntry();
    int LeavingOutGroup() const;
    const PreparedLine* Prepared();
};

// The prepared line for the line being taken in, if any; chunks before it are let go.
const PreparedLine* LoadRun::Prepared() {
    if (!prepared) return nullptr;
    const size_t index = static_cast<size_t>(lineNumber - 1);
    const size_t chunk = index / PreparedLines::ChunkLines;
    if (chunk >= prepared->chunks.size()) return nullptr;
    if (chunk > 0 && !prepared->chunks[chunk - 1].lines.empty()) {
        prepared->chunks[chunk - 1] = PreparedChunk{};
    }
    const std::vector<PreparedLine>& lines = prepared->chunks[chunk].lines;
    const size_t at = index % PreparedLines::ChunkLines;
    if (at >= lines.size() || !lines[at].ready) return nullptr;
    return &lines[at];
}

void LoadRun::TakeLine(std::string_view line) {
    if (SetAside(line) || IsRepeat(line)) return;
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr && throttle.Step()) {
        ShowCount(*splash, entries.size() + 1);
    }
    const RecordGlance glance = Glance(line, LeavingOutGroup());
    if (LeaveOut(line, glance)) return;
    entries.push_back(line);
    previous.line = entries.back();
    lag.FallBehind(entries.back());
    ComputeKeys(line, glance);
    if (MergeWithPrevious(line)) {
        NoteMergedEntry();
    } else {
        keys.Append(entries, identityKey);
        digest.Append(glance.Headword, sortKey, glance.PresentGroups);
    }
    NoteOrder();
}

// The alternative index, its marker, comments and the header: not records.
bool LoadRun::SetAside(std::string_view line) {
    if (altMode) {
        altIndexLines.emplace_back(line);
        return true;
    }
    if (line.substr(0, AltIndexMarkerText.size()) == AltIndexMarkerText) {
        altMode = true;
        altIndexMarker = line;
        return true;
    }
    if (!line.empty() && line.front() == '#') {
        // The header that announced the count is written anew; every other comment is kept.
        if (!recordLineSeen && !headerSeen && line.substr(0, HeaderPrefix.size()) == HeaderPrefix) {
            headerSeen = true;
        } else {
            commentLines.emplace_back(line);
        }
        return true;
    }
    recordLineSeen = true;
    return false;
}

// A line that repeats the record line before it, byte for byte.
bool LoadRun::IsRepeat(std::string_view line) { return line == previous.line; }

int LoadRun::LeavingOutGroup() const { return LeavingOutGroupOf(slot); }

// Glances at `line`; when the line does not convert, decodes it, as a failing decode leaves
// the buffer holding what was decoded before the fault, and lets that decode's error go up.
RecordGlance LoadRun::Glance(std::string_view line, int group) {
    if (const PreparedLine* ready = Prepared()) {
        RecordGlance glance;
        glance.Headword = line.substr(0, ready->headwordLength);
        glance.FirstTranslation = line.substr(ready->firstStart, ready->firstLength);
        glance.PresentGroups = ready->presentGroups;
        return glance;
    }
    try {
        return GlanceRecord(line, group);
    } catch (const ConvertError&) {
        WordRecordBuffer& record = Store().WordRecord[slot];
        record.RecordLine.assign(line);
        lag.CaughtUp();  // what the decode leaves is what the buffer is to hold
        DecodeRecord(slot);
        throw;
    }
}

// A record of language A without a word for language B is not shown; it is kept for the
// rewrite, and the previous keys stay those of the last kept record.
bool LoadRun::LeaveOut(std::string_view line, const RecordGlance& glance) {
    if (LeavingOutGroup() == 0 || IsPresent(glance.FirstTranslation)) return false;
    leftOutLines.emplace_back(line);
    previous.line = leftOutLines.back();
    lag.FallBehind(leftOutLines.back());
    return true;
}

void LoadRun::ComputeKeys(std::string_view line, const RecordGlance& glance) {
    IdentityKeyInto(slot, line, identityKey, fieldZeroKey);
    // Field 0 is the headword itself unless a variant or mark follows it.
    const size_t headwordEnd = glance.Headword.size();
    if (headwordEnd == line.size() || line[headwordEnd] == FieldSeparator) {
        std::swap(sortKey, fieldZeroKey);
    } else {
        SortKeyInto(slot, glance.Headword, sortKey);
    }
    if (previous.identityKey.empty()) previous.identityKey = identityKey;
    if (previous.sortKey.empty()) previous.sortKey = sortKey;
}

// Two adjacent records are one word when their identity keys and the whole sort keys of
// their headwords agree (the identity key keeps only 30 characters of the headword). They
// become one record unless it could not hold every word of both; where a single value
// differs, the later one stands and the earlier line is kept as a comment.
bool LoadRun::MergeWithPrevious(std::string_view line) {
    if (entries.size() < 2 || previous.identityKey != identityKey || previous.sortKey != sortKey) {
        return false;
    }
    RecordMerge merge = MergeRecords(slot, entries[entries.size() - 2], line);
    if (!merge.holdsBoth) return false;  // the merge decoded the earlier record; the lag stays
    entries.pop_back();
    if (merge.valuesDiffer) {
        commentLines.push_back(std::string(MergedLineMark).append(entries.back()));
    }
    entries.ReplaceLast(merge.line);
    lag.CaughtUp();  // the merge decoded the earlier record into the buffer
    // The line itself is now part of the merged entry; the next line is compared with it.
    previous.mergedLine.assign(line);
    previous.line = previous.mergedLine;
    // The merged line is written anew, so its key may differ from both records' keys.
    std::string mergedKey;
    IdentityKeyInto(slot, entries.back(), mergedKey);
    keys.ReplaceLast(entries, mergedKey);
    return true;
}

// The first pair out of order goes to both logs. The order is the one the sort makes, so a
// file the program sorted logs nothing at its next start.
void LoadRun::NoteOrder() {
    DictionaryStore& store = Store();
    const size_t n = entries.size();
    if (store.OutOfOrder[slot] == 0 && n > 1 &&
        CompareEntryKeys(previous.identityKey, previous.sortKey, identityKey, sortKey) > 0) {
        store.OutOfOrder[slot] = 1;
        const int later = static_cast<int>(n);
        WriteEventLogLine(slot, later - 1, entries[n - 2], "*");
        WriteSortLogLine(slot, later - 1, entries[n - 2], "S");
        WriteEventLogLine(slot, later, entries[n - 1], "*");
        WriteSortLogLine(slot, later, entries[n - 1], "S");
    }
    std::swap(previous.identityKey, identityKey);
    std::swap(previous.sortKey, sortKey);
}

// The merged entry stands in the digest for the earlier one.
void LoadRun::NoteMergedEntry() {
    const std::string_view merged = entries.back();
    const std::string_view headword = HeadwordOf(merged);
    std::string key;
    SortKeyInto(slot, headword, key);
    digest.ReplaceLast(headword, key, PresentFirstTranslations(merged));
}

void LoadRun::ShowCount(ProgressSink& splash, size_t n) {
    splash.SetCounter(std::to_string(n) + "/" + std::to_string(Store().ProgressMax));
    splash.SetBarPosition(static_cast<int>(n));
    splash.ProcessPendingEvents();
    shownCount = n;
}

// Clears the flags of a load however it ends.
struct LoadFlagsGuard {
    int slot;
    ~LoadFlagsGuard() {
        Store().OutOfOrder[slot] = 0;
        Store().Loading[slot] = 0;
    }
};

}  // namespace

namespace {

// Whether `words` holds `word`, by the key of `slot` (a merge unites words by key).
template <size_t N>
bool HoldsByKey(int slot, const WordSlots<N>& words, const std::string& word) {
    const std::string key = SortKey(slot, word);
    return std::any_of(words.begin(), words.end(), [&](const std::string& held) {
        return IsPresent(held) && SortKey(slot, held) == key;
    });
}

// Whether the merged record holds every word and code of `record`, allowing for what the
// canonical form drops on purpose (a synonym equal to the headword, an antonym that is also
// a synonym, words with equal keys).
bool HoldsEverythingOf(int slot, const RecordFields& merged, const RecordFields& record) {
    for (const int8_t code : record.Categories) {
        if (code > 0 && std::find(merged.Categories.begin(), merged.Categories.end(), code) ==
                            merged.Categories.end()) {
            return false;
        }
    }
    for (const std::string& word : record.Synonyms) {
        if (IsPresent(word) && word != merged.Headword &&
            !HoldsByKey(slot, merged.Synonyms, word)) {
            return false;
        }
    }
    for (const std::string& word : record.Antonyms) {
        if (IsPresent(word) && !HoldsByKey(slot, merged.Antonyms, word) &&
            std::find(merged.Synonyms.begin(), merged.Synonyms.end(), word) ==
                merged.Synonyms.end()) {
            return false;
        }
    }
    const int groups = Store().Groups();
    for (int g = 1; g <= groups; ++g) {
        for (const std::string& word : record.Translations[g]) {
            const WordList& held = merged.Translations[g];
            if (IsPresent(word) && std::find(held.begin(), held.end(), word) == held.end()) {
                return false;
            }
        }
    }
    return true;
}

// A single value of the later record: a blank one takes the earlier value; two present values
// that differ leave the later one and are noted.
void TakeSingleValue(std::string& later, const std::string& earlier, bool& differ) {
    if (IsBlank(later)) {
        later = earlier;
    } else if (IsPresent(earlier) && earlier != later) {
        differ = true;
    }
}

void TakeSingleValue(int8_t& later, int8_t earlier, bool& differ) {
    if (later == 0) {
        later = earlier;
    } else if (earlier != 0 && earlier != later) {
        differ = true;
    }
}

}  // namespace

// The later record (in slot 0) takes in what the earlier one (in `slot`) adds: word type,
// blank single values, free category positions, synonyms, antonyms, translations.
RecordMerge MergeRecords(int slot, std::string_view earlierLine, std::string_view line) {
    DictionaryStore& store = Store();
    WordRecordBuffer& later = store.WordRecord[ScratchSlot];
    WordRecordBuffer& earlier = store.WordRecord[slot];
    later.RecordLine.assign(line);
    DecodeRecord(ScratchSlot);
    SortCategoryCodes(ScratchSlot);
    earlier.RecordLine.assign(earlierLine);
    DecodeRecord(slot);
    SortCategoryCodes(slot);
    const RecordFields laterAsRead = later;

    RecordMerge merge;
    if (later.WordType == 0) later.WordType = earlier.WordType;
    TakeSingleValue(later.Variant, earlier.Variant, merge.valuesDiffer);
    TakeSingleValue(later.AuxVerb, earlier.AuxVerb, merge.valuesDiffer);
    TakeSingleValue(later.PastTense, earlier.PastTense, merge.valuesDiffer);
    TakeSingleValue(later.PastParticiple, earlier.PastParticiple, merge.valuesDiffer);
    TakeSingleValue(later.Level, earlier.Level, merge.valuesDiffer);
    for (int k = 0; k < MaxCategories; ++k) {
        if (later.Categories[k] < 1) later.Categories[k] = earlier.Categories[k];
    }
    SortCategoryCodes(ScratchSlot);

    // Blank positions go last whatever the order, so only the present words are sorted: the
    // same result without passes over up to 40 mostly empty positions.
    auto unite = [slot](auto& into, const auto& from) {
        std::array<std::string, MaxSynonyms + MaxAntonyms> both;
        size_t count = 0;
        for (auto& word : into) {
            if (IsPresent(word)) both[count++] = std::move(word);
        }
        for (const auto& word : from) {
            if (IsPresent(word)) both[count++] = word;
        }
        SortWordList(slot, std::span<std::string>(both.data(), count));
        for (size_t i = 0; i < into.size(); ++i) {
            if (i < count) {
                into[i] = std::move(both[i]);
            } else {
                into[i].clear();
            }
        }
    };
    unite(later.Synonyms, earlier.Synonyms);
    unite(later.Antonyms, earlier.Antonyms);

    // Every present word of both, also those after a blank position.
    const int groups = store.Groups();
    for (int g = 1; g <= groups; ++g) {
        CompactWordList(later.Translations[g]);
        for (const std::string& word : earlier.Translations[g]) {
            if (IsPresent(word)) AddTranslation(word, later.Translations[g]);
        }
    }
    // Keys of the merged words are those of their own language, not of the scratch slot.
    EncodeRecord(ScratchSlot, slot);
    merge.line = later.RecordLine;
    merge.holdsBoth =
        HoldsEverythingOf(slot, later, earlier) && HoldsEverythingOf(slot, later, laterAsRead);
    return merge;
}

std::string MergeRecordLines(int slot, std::string_view earlierLine, std::string_view laterLine) {
    return MergeRecords(slot, earlierLine, laterLine).line;
}

int32_t ReadRecordCount(int slot) {
    const std::string& path = Store().DataFileName[slot];
    CreateEmptyFileIfMissing(path);
    int32_t count = 0;
    int64_t lineNumber = 0;
    bool inLine = false;
    ReadWithLocation(path, lineNumber, inLine, [&] {
        ForEachTextLine(path, [&](std::string_view line) {
            ++lineNumber;
            inLine = true;
            if (line.empty() || line.front() != '#') return false;
            if (line.substr(0, HeaderPrefix.size()) != HeaderPrefix) {
                inLine = false;
                return true;
            }
            count = StrToInt(TrimControls(line.substr(HeaderPrefix.size())));
            return false;
        });
    });
    return count < 0 ? 0 : count;
}

LoadAhead::LoadAhead(int slot) : m_prepared(std::make_unique<PreparedLines>()) {
#ifdef __GLIBC__
    // One heap for every thread: what the worker allocates and the load frees as it passes
    // serves the load's own entries, instead of staying with a heap of the worker's.
    mallopt(M_ARENA_MAX, 1);
#endif
    m_prepared->group = LeavingOutGroupOf(slot);
    m_thread = std::thread(PrepareLines, Store().DataFileName[slot], std::cref(m_stop),
                           std::ref(*m_prepared));
}

LoadAhead::~LoadAhead() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void LoadAhead::Wait() {
    if (m_thread.joinable()) m_thread.join();
}

std::unique_ptr<PreparedLines> LoadAhead::Take() {
    Wait();
    if (!m_prepared || !m_prepared->complete) return nullptr;
    return std::move(m_prepared);
}

void LoadDictionary(int slot, LoadAhead* ahead) {
    DictionaryStore& store = Store();
    const std::string path = store.DataFileName[slot];
    store.OutOfOrder[slot] = 0;
    LoadFlagsGuard flags{slot};
    CreateEmptyFileIfMissing(path);

    store.ProgressMin = 0;
    store.ProgressMax = ReadRecordCount(slot);

    if (ProgressSink* splash = Splash().frmSplash; splash != nullptr) {
        ShowTitle(*splash);
        splash->SetBarMaximum(store.ProgressMax);
    }
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr) {
        const int lang = App().Lang;
        const std::string& languageName =
            (lang >= 0 && lang <= LanguageCount) ? Languages().LanguageNames[slot][lang] : "";
        splash->SetPhase(Message(124, lang) + " " + languageName + " " + Message(11, lang) +
                         ".....");
        splash->SetCounter("");
        splash->ProcessPendingEvents();
    }

    LoadRun run(slot);
    if (ahead != nullptr) {
        run.prepared = ahead->Take();
        if (run.prepared && run.prepared->group != LeavingOutGroupOf(slot)) run.prepared.reset();
    }
    // The header's count spares the regrowths of the entry list; a wild count reserves no
    // more than a large list needs.
    const size_t announced = static_cast<size_t>(std::min<int32_t>(store.ProgressMax, 1 << 20));
    run.entries.reserve(announced);
    run.digest.Reserve(announced);
    int64_t lineNumber = 0;
    bool inLine = false;
    TextFileRead read;
    try {
        ReadWithLocation(path, lineNumber, inLine, [&] {
            ForEachTextLine(
                path,
                [&](std::string_view line) {
                    ++lineNumber;
                    inLine = true;
                    // Prepared lines count only for the very file opened here.
                    if (lineNumber == 1 && run.prepared &&
                        !(run.prepared->version == read.version)) {
                        run.prepared.reset();
                    }
                    run.lineNumber = lineNumber;
                    run.TakeLine(line);
                    inLine = false;
                    return true;
                },
                &read);
        });
    } catch (...) {
        // A line that failed after its glance (its identity key, a log) was decoded before.
        run.lag.CatchUp();
        throw;
    }
    run.lag.CatchUp();
    if (ProgressSink* splash = ActiveSplash();
        splash != nullptr && run.shownCount != run.entries.size() && !run.entries.empty()) {
        run.ShowCount(*splash, run.entries.size());
    }

    store.EntryLines[slot] = std::move(run.entries);
    store.EntryDigests[slot] = run.digest.Take();
    store.AltIndexLines[slot] = std::move(run.altIndexLines);
    store.AltIndexMarker[slot] = std::move(run.altIndexMarker);
    store.CommentLines[slot] = std::move(run.commentLines);
    store.LeftOutLines[slot] = std::move(run.leftOutLines);
    store.AfterEndOfText[slot] = std::move(read.afterEndOfText);
    store.DataFileVersion[slot] = read.version;

    store.Loading[slot] = 1;
    CheckOrder(slot, run.keys.Known());
}

void CompactWordList(std::span<std::string> words) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (IsBlank(words[i])) continue;
        for (size_t k = i + 1; k < words.size(); ++k) {
            if (words[k] == words[i]) words[k].clear();
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (IsBlank(words[i])) continue;
        if (kept != i) words[kept] = std::move(words[i]);
        ++kept;
    }
    for (size_t i = kept; i < words.size(); ++i) words[i].clear();
}

void AddTranslation(const std::string& word, std::span<std::string> group) {
    CompactWordList(group);
    if (IsBlank(word)) return;
    for (std::string& held : group) {
        if (held == word) return;
        if (IsBlank(held)) {
            held = word;
            return;
        }
    }
}

}  // namespace kalm
