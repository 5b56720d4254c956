// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/loader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dictionary/load_index.h"
#include "dictionary/order_check.h"
#include "dictionary/progress.h"
#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "dictionary/store.h"
#include "languages/messages.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/atomic_replace.h"
#include "platform/errors.h"
#include "platform/file_name.h"
#include "platform/file_version.h"
#include "platform/int_conv.h"
#include "platform/line_reader.h"
#include "platform/parallel.h"
#include "platform/text_file.h"
#include "program/identity.h"

namespace kalm {

namespace {

constexpr std::string_view AltIndexMarkerText = "#ALTINDEX";
constexpr std::string_view HeaderPrefix = "#R:";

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

// The record taken in last, as the next line is compared with it.
struct PreviousRecord {
    // The last record line taken in: views the entry or left-out line that holds it, or
    // mergedLine when it went into a merged entry. Starts out empty, so blank lines at the top
    // and runs of them are passed over too.
    std::string_view line;
    std::string mergedLine;
    // The last record line kept, as read; its keys are computed only once a line needs them
    // (a line whose keys were compared ahead leaves them unknown).
    std::string_view keptLine;
    bool keysKnown = true;
    std::string sortKey;      // of the last kept record's headword
    std::string identityKey;  // of the last kept record
};

// The keys of the last entry as the order check and the word list see it (a merged entry's
// are those of its new line), kept when they were computed anyway.
struct LastEntryKeys {
    bool known = false;
    bool merged = false;   // the last entry is a merged one
    std::string identity;  // its identity key
    std::string headword;  // the sort key of its headword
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
    LoadRun(int s, int leavingOutGroup) : slot(s), group(leavingOutGroup), lag(s) {}

    int slot;
    int group;  // the leaving-out group
    EntryTable entries;
    // The lines lie in a block that the entries will hold: an entry views its line in place.
    bool linesHeld = false;
    std::vector<std::string> altIndexLines;
    std::vector<std::string> commentLines;
    std::vector<std::string> leftOutLines;
    std::string altIndexMarker;
    bool altMode = false;
    bool recordLineSeen = false;
    bool headerSeen = false;
    PreviousRecord previous;
    LastEntryKeys lastEntry;
    std::string sortKey;
    std::string identityKey;
    // No entry stands after the one after it: the order check then need not look at them.
    bool entriesInOrder = true;
    EntryDigestBuilder digest;  // of the entries, for the word list
    BufferLag lag;
    PumpThrottle throttle;
    size_t shownCount = 0;
    // Where the lines set aside lie in the held block, for the index of the next start (only
    // while linesHeld); a merge writes lines no span can give, so the load then leaves none.
    const char* heldText = nullptr;
    std::vector<LineSpan> commentSpans;
    std::vector<LineSpan> leftOutSpans;
    std::vector<LineSpan> altIndexSpans;
    std::optional<LineSpan> altIndexMarkerSpan;
    std::optional<LineSpan> lastRecordSpan;
    bool mergedAny = false;

    LineSpan SpanOf(std::string_view line) const {
        return LineSpan{static_cast<uint32_t>(line.data() - heldText),
                        static_cast<uint32_t>(line.size())};
    }

    void TakeLine(std::string_view line, const PreparedLine* prepared);
    // Takes plain.lines[from, to) of a prepared stretch, as TakeLine would take each; gives
    // how many it took, fewer when the line at `from` must be taken by TakeLine (after a
    // merged entry, say).
    size_t TakePlain(const PlainEntries& plain, size_t from, size_t to);
    void ShowCount(ProgressSink& splash, size_t n);

private:
    bool SetAside(std::string_view line);
    bool IsRepeat(std::string_view line);
    RecordGlance Glance(std::string_view line, const PreparedLine* prepared);
    bool LeaveOut(std::string_view line, const RecordGlance& glance);
    void TakeCompared(const PreparedLine& prepared);
    void TakeComputing(std::string_view line, const RecordGlance& glance);
    void ComputeKeys(std::string_view line, const RecordGlance& glance);
    bool MergeWithPrevious(std::string_view line);
    void NoteMergedEntry();
    void NoteOrder(bool descending);
    const LastEntryKeys& LastEntry();
    void EntryKeysOf(size_t entry, std::string& identity, std::string& headword) const;
};

void LoadRun::TakeLine(std::string_view line, const PreparedLine* prepared) {
    if (SetAside(line) || IsRepeat(line)) return;
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr && throttle.Step()) {
        ShowCount(*splash, entries.size() + 1);
    }
    const RecordGlance glance = Glance(line, prepared);
    if (LeaveOut(line, glance)) return;
    if (linesHeld) {
        entries.PushHeld(line);
        lastRecordSpan = SpanOf(line);
    } else {
        entries.push_back(line);
    }
    previous.line = entries.back();
    lag.FallBehind(entries.back());
    // What was compared ahead stands for itself unless a merge is to be worked out, or the
    // entry before is a merged one, whose keys are not those of the line it was read from.
    constexpr uint8_t related = PreparedLine::Related;
    if (prepared != nullptr && (prepared->flags & (related | PreparedLine::OneWord)) == related &&
        !lastEntry.merged) {
        TakeCompared(*prepared);
    } else {
        TakeComputing(line, glance);
    }
    previous.keptLine = previous.line;
}

size_t LoadRun::TakePlain(const PlainEntries& plain, size_t from, size_t to) {
    if (from == to) return 0;
    // What the preparation compared holds only where the load stands as it stood in the
    // stretch: not inside the alternative index, not after a merged entry (as in TakeLine).
    if (altMode || lastEntry.merged) return 0;
    const size_t n = to - from;
    recordLineSeen = true;
    size_t cut = SIZE_MAX;
    auto at =
        std::lower_bound(plain.cuts.begin(), plain.cuts.end(), from,
                         [](const auto& lineCut, size_t line) { return lineCut.first < line; });
    for (; at != plain.cuts.end() && at->first < to; ++at) cut = std::min<size_t>(cut, at->second);
    entries.AppendHeld(std::span(plain.lines).subspan(from, n));
    digest.AppendPart(plain.digest, from, to, cut);
    lastRecordSpan = SpanOf(entries.back());
    previous.line = entries.back();
    previous.keptLine = previous.line;
    previous.keysKnown = false;
    lag.FallBehind(entries.back());
    lastEntry.known = false;
    lastEntry.merged = false;
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr && throttle.Steps(n)) {
        ShowCount(*splash, entries.size());
    }
    return n;
}

// The alternative index, its marker, comments and the header: not records.
bool LoadRun::SetAside(std::string_view line) {
    if (altMode) {
        altIndexLines.emplace_back(line);
        if (linesHeld) altIndexSpans.push_back(SpanOf(line));
        return true;
    }
    if (line.substr(0, AltIndexMarkerText.size()) == AltIndexMarkerText) {
        altMode = true;
        altIndexMarker = line;
        if (linesHeld) altIndexMarkerSpan = SpanOf(line);
        return true;
    }
    if (!line.empty() && line.front() == '#') {
        // The header that announced the count is written anew; every other comment is kept.
        if (!recordLineSeen && !headerSeen && line.substr(0, HeaderPrefix.size()) == HeaderPrefix) {
            headerSeen = true;
        } else {
            commentLines.emplace_back(line);
            if (linesHeld) commentSpans.push_back(SpanOf(line));
        }
        return true;
    }
    recordLineSeen = true;
    return false;
}

// A line that repeats the record line before it, byte for byte.
bool LoadRun::IsRepeat(std::string_view line) { return line == previous.line; }

// Glances at `line`; when the line does not convert, decodes it, as a failing decode leaves
// the buffer holding what was decoded before the fault, and lets that decode's error go up.
RecordGlance LoadRun::Glance(std::string_view line, const PreparedLine* prepared) {
    if (prepared != nullptr && (prepared->flags & PreparedLine::Glanced) != 0) {
        RecordGlance glance;
        glance.Headword = line.substr(0, prepared->headwordLength);
        glance.FirstTranslation = line.substr(prepared->firstStart, prepared->firstLength);
        glance.PresentGroups = prepared->presentGroups;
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
    if (group == 0 || IsPresent(glance.FirstTranslation)) return false;
    leftOutLines.emplace_back(line);
    if (linesHeld) {
        leftOutSpans.push_back(SpanOf(line));
        lastRecordSpan = SpanOf(line);
    }
    previous.line = leftOutLines.back();
    lag.FallBehind(leftOutLines.back());
    return true;
}

// A kept line whose keys were compared ahead with those of the record kept before it, which
// is also the entry before it: no key is computed.
void LoadRun::TakeCompared(const PreparedLine& prepared) {
    if ((prepared.flags & PreparedLine::InOrder) == 0) entriesInOrder = false;
    digest.AppendKnown(prepared.hash, prepared.cut == PreparedLine::NoCut ? SIZE_MAX : prepared.cut,
                       prepared.presentGroups, (prepared.flags & PreparedLine::SameHeadword) != 0);
    NoteOrder((prepared.flags & PreparedLine::Descending) != 0);
    previous.keysKnown = false;
    lastEntry.known = false;
    lastEntry.merged = false;
}

// A kept line whose keys are computed here, and compared with those of the record before.
void LoadRun::TakeComputing(std::string_view line, const RecordGlance& glance) {
    ComputeKeys(line, glance);
    if (MergeWithPrevious(line)) {
        NoteMergedEntry();
    } else {
        if (entries.size() >= 2) {
            const LastEntryKeys& last = LastEntry();
            if (EntryAfter(slot, entries[entries.size() - 2], last.identity, line, identityKey)) {
                entriesInOrder = false;
            }
            digest.AppendKnown(HeadwordHash(glance.Headword), OrderedCut(last.headword, sortKey),
                               glance.PresentGroups,
                               HeadwordOf(entries[entries.size() - 2]) == glance.Headword);
        } else {
            digest.AppendKnown(HeadwordHash(glance.Headword), SIZE_MAX, glance.PresentGroups,
                               false);
        }
        lastEntry.known = true;
        lastEntry.merged = false;
        lastEntry.identity = identityKey;
        lastEntry.headword = sortKey;
    }
    const size_t n = entries.size();
    NoteOrder(n > 1 && CompareEntryKeys(previous.identityKey, previous.sortKey, identityKey,
                                        sortKey) > 0);
    std::swap(previous.identityKey, identityKey);
    std::swap(previous.sortKey, sortKey);
    previous.keysKnown = true;
}

void LoadRun::ComputeKeys(std::string_view line, const RecordGlance& glance) {
    if (!previous.keysKnown) {
        const std::string_view kept = previous.keptLine;
        KeysOfLine(slot, kept, HeadwordOf(kept), previous.identityKey, previous.sortKey);
        previous.keysKnown = true;
    }
    KeysOfLine(slot, line, glance.Headword, identityKey, sortKey);
    if (previous.identityKey.empty()) previous.identityKey = identityKey;
    if (previous.sortKey.empty()) previous.sortKey = sortKey;
}

// The keys of the entry before the one just stored.
const LastEntryKeys& LoadRun::LastEntry() {
    if (!lastEntry.known) {
        EntryKeysOf(entries.size() - 2, lastEntry.identity, lastEntry.headword);
        lastEntry.known = true;
    }
    return lastEntry;
}

void LoadRun::EntryKeysOf(size_t entry, std::string& identity, std::string& headword) const {
    const std::string_view line = entries[entry];
    KeysOfLine(slot, line, HeadwordOf(line), identity, headword);
}

// Two adjacent records of one word (SameWord) become one record unless it could not hold
// every word of both; where a single value differs, the later one stands and the earlier line
// is kept as a comment.
bool LoadRun::MergeWithPrevious(std::string_view line) {
    if (entries.size() < 2 || !SameWord(previous.identityKey, HeadwordOf(previous.keptLine),
                                        identityKey, HeadwordOf(line))) {
        return false;
    }
    RecordMerge merge = MergeRecords(slot, entries[entries.size() - 2], line);
    if (!merge.holdsBoth) return false;  // the merge decoded the earlier record; the lag stays
    entries.pop_back();
    if (merge.valuesDiffer) {
        commentLines.push_back(std::string(MergedLineMark).append(entries.back()));
    }
    entries.ReplaceLast(merge.line);
    mergedAny = true;
    lag.CaughtUp();  // the merge decoded the earlier record into the buffer
    // The line itself is now part of the merged entry; the next line is compared with it.
    previous.mergedLine.assign(line);
    previous.line = previous.mergedLine;
    return true;
}

// The merged entry stands for the earlier one: its keys, written anew, may differ from both
// records' keys.
void LoadRun::NoteMergedEntry() {
    const std::string_view merged = entries.back();
    const std::string_view headword = HeadwordOf(merged);
    lastEntry.known = true;
    lastEntry.merged = true;
    IdentityKeyInto(slot, merged, lastEntry.identity);
    SortKeyInto(slot, headword, lastEntry.headword);
    size_t cut = SIZE_MAX;
    bool sameHeadword = false;
    if (entries.size() >= 2) {
        std::string identity;
        std::string headwordKey;
        EntryKeysOf(entries.size() - 2, identity, headwordKey);
        if (EntryAfter(slot, entries[entries.size() - 2], identity, merged, lastEntry.identity)) {
            entriesInOrder = false;
        }
        cut = OrderedCut(headwordKey, lastEntry.headword);
        sameHeadword = HeadwordOf(entries[entries.size() - 2]) == headword;
    }
    digest.ReplaceLastKnown(HeadwordHash(headword), cut, PresentFirstTranslations(merged),
                            sameHeadword);
}

// The first pair out of order goes to both logs. The order is the one the sort makes, so a
// file the program sorted logs nothing at its next start.
void LoadRun::NoteOrder(bool descending) {
    DictionaryStore& store = Store();
    const size_t n = entries.size();
    if (store.OutOfOrder[slot] == 0 && n > 1 && descending) {
        store.OutOfOrder[slot] = 1;
        const int later = static_cast<int>(n);
        WriteEventLogLine(slot, later - 1, entries[n - 2], "*");
        WriteSortLogLine(slot, later - 1, entries[n - 2], "S");
        WriteEventLogLine(slot, later, entries[n - 1], "*");
        WriteSortLogLine(slot, later, entries[n - 1], "S");
    }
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

// One of the lines that open a data file, as the count of its "#R:" header is looked for:
// false once the look is over (at a record line, or at the header, whose count goes to
// `count`).
bool TakeHeaderLine(std::string_view line, int32_t& count) {
    if (line.empty() || line.front() != '#') return false;
    if (line.substr(0, HeaderPrefix.size()) != HeaderPrefix) return true;
    count = StrToInt(TrimControls(line.substr(HeaderPrefix.size())));
    return false;
}

// The count announced by a "#R:" header among the comments that open `text`, as
// ReadRecordCount reads it from the file.
int32_t HeaderCount(const std::string& path, std::string_view text) {
    int32_t count = 0;
    int64_t lineNumber = 0;
    try {
        for (size_t at = 0; at < text.size();) {
            const LineExtent extent = LineFrom(text, at);
            ++lineNumber;
            if (!TakeHeaderLine(text.substr(at, extent.length), count)) break;
            at = extent.next;
        }
    } catch (const ConvertError& e) {
        throw ConvertError(e, Where(path, lineNumber));
    }
    return count < 0 ? 0 : count;
}

// Takes every line of the prepared file in turn, with what was prepared for it.
void TakePreparedLines(const std::string& path, PreparedLines& file, LoadRun& run,
                       int64_t& lineNumber) {
    const std::string_view text = file.text;
    bool inLine = false;
    const auto take = [&](std::string_view line, const PreparedLine* prepared) {
        ++lineNumber;
        inLine = true;
        // As a read line by line refuses it.
        if (line.size() > MaxLineLength) throw LineTooLongError(path);
        run.TakeLine(line, prepared);
        inLine = false;
    };
    // The plain entries before a line of their stretch, or at its end; any the run cannot
    // append whole it takes one by one.
    const auto takePlain = [&](const PlainEntries& plain, size_t from, size_t to) {
        while (from < to) {
            const size_t taken = run.TakePlain(plain, from, to);
            lineNumber += static_cast<int64_t>(taken);
            from += taken;
            if (from < to) take(plain.lines[from++], nullptr);
        }
    };
    ReadWithLocation(path, lineNumber, inLine, [&] {
        for (const std::unique_ptr<PreparedRange>& range : file.ranges) {
            range->WaitDone();
            if (!range->prepared) {
                for (size_t at = range->begin; at < range->end;) {
                    const LineExtent extent = LineFrom(text, at);
                    take(text.substr(at, extent.length), nullptr);
                    at = extent.next;
                }
                continue;
            }
            size_t plainTaken = 0;
            for (const PreparedSingle& single : range->singles) {
                takePlain(range->plain, plainTaken, single.plainBefore);
                plainTaken = single.plainBefore;
                take(text.substr(single.start, single.length), &single.prepared);
            }
            takePlain(range->plain, plainTaken, range->plain.lines.size());
            range->singles = {};
            range->plain = {};
        }
    });
}

// Takes every line of the file as it is read, computing everything for each.
void TakeReadLines(const std::string& path, LoadRun& run, int64_t& lineNumber,
                   TextFileRead& read) {
    bool inLine = false;
    ReadWithLocation(path, lineNumber, inLine, [&] {
        ForEachTextLine(
            path,
            [&](std::string_view line) {
                ++lineNumber;
                inLine = true;
                run.TakeLine(line, nullptr);
                inLine = false;
                return true;
            },
            &read);
    });
}

// Takes the lines as the index of an earlier load of the same bytes placed them: no line is
// looked at, no key computed.
void TakeIndexedLines(PreparedLines& file, LoadRun& run, EntryDigest& digest) {
    const std::string_view text = file.text;
    LoadIndex& index = *file.index;
    const auto lineAt = [text](const LineSpan& span) {
        return text.substr(span.start, span.length);
    };
    run.entries = std::move(file.indexedEntries);
    for (const LineSpan& span : index.comments) run.commentLines.emplace_back(lineAt(span));
    for (const LineSpan& span : index.leftOut) run.leftOutLines.emplace_back(lineAt(span));
    for (const LineSpan& span : index.altIndex) run.altIndexLines.emplace_back(lineAt(span));
    if (index.altIndexMarker) run.altIndexMarker = lineAt(*index.altIndexMarker);
    if (index.lastRecord) run.lag.FallBehind(lineAt(*index.lastRecord));
    digest = std::move(index.digest);
}

// What the next start of the same bytes may take instead of loading them line by line.
LoadIndex IndexOfRun(const LoadRun& run, const PreparedLines& file, const EntryTable& entries,
                     const EntryDigest& digest) {
    LoadIndex index;
    index.version = file.block.read.version;
    // The reader hashed the bytes beside the workers; it is joined by now.
    index.contentHash = file.hashed ? file.contentHash
                                    : ContentHashOf(file.text, file.block.read.afterEndOfText);
    index.setup = file.setup;
    // In pieces on several threads, the main thread taking one of them.
    index.entries.resize(entries.size());
    ParallelFor(entries.size(), 1 << 16, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) index.entries[i] = run.SpanOf(entries[i]);
    });
    index.comments = run.commentSpans;
    index.leftOut = run.leftOutSpans;
    index.altIndex = run.altIndexSpans;
    index.altIndexMarker = run.altIndexMarkerSpan;
    index.lastRecord = run.lastRecordSpan;
    index.digest = digest;
    return index;
}

}  // namespace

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
            const bool goOn = TakeHeaderLine(line, count);
            inLine = false;
            return goOn;
        });
    });
    return count < 0 ? 0 : count;
}

void LoadDictionary(int slot, LoadAhead* ahead) {
    DictionaryStore& store = Store();
    const std::string path = store.DataFileName[slot];
    store.OutOfOrder[slot] = 0;
    LoadFlagsGuard flags{slot};
    CreateEmptyFileIfMissing(path);
    RefuseDevice(path);
    const int group = LeavingOutGroupOf(slot);

    // The file is read whole and its lines prepared on several threads, unless it cannot be
    // read so; then it is read line by line, where a fault is met in its place.
    std::unique_ptr<PreparedLines> prepared;
    if (ahead != nullptr) prepared = ahead->Take();
    // What was read ahead counts only for the very file there now.
    if (prepared && (prepared->group != group || !(prepared->block.read.version ==
                                                   VersionOfFile(path)))) {
        prepared.reset();
    }
    // An index found ahead holds only for what the keys are made from now.
    if (prepared && prepared->index && prepared->setup != LoadSetupDigest(slot, group)) {
        prepared.reset();
    }
    if (!prepared) prepared = LoadAhead(slot).Take();

    store.ProgressMin = 0;
    store.ProgressMax = prepared ? HeaderCount(path, prepared->text) : ReadRecordCount(slot);

    if (ProgressSink* splash = Splash().frmSplash; splash != nullptr) {
        ShowTitle(*splash);
        splash->SetBarMaximum(store.ProgressMax);
    }
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr) {
        const int lang = App().Lang;
        const std::string& languageName =
            (lang >= 0 && lang <= LanguageCount) ? Languages().LanguageNames[slot][lang] : "";
        splash->SetPhase(Message(MsgLoading, lang) + " " + languageName + " " +
                         Message(MsgWords, lang) + ".....");
        splash->SetCounter("");
        splash->ProcessPendingEvents();
    }

    LoadRun run(slot, group);
    const bool indexed = prepared && prepared->index;
    if (!indexed) {
        // The header's count spares the regrowths of the entry list; a wild count reserves no
        // more than a large list needs.
        const size_t announced =
            static_cast<size_t>(std::min<int32_t>(store.ProgressMax, 1 << 20));
        run.entries.reserve(announced);
        run.digest.Reserve(announced);
    }
    int64_t lineNumber = 0;
    TextFileRead read;
    EntryDigest indexedDigest;
    try {
        if (indexed) {
            run.linesHeld = true;
            // The first record always shows, as when the lines are taken one by one.
            if (ProgressSink* splash = ActiveSplash(); splash != nullptr) run.ShowCount(*splash, 1);
            TakeIndexedLines(*prepared, run, indexedDigest);
            prepared->Stop();
            run.entries.Hold(std::move(prepared->block.bytes));
            read = prepared->block.read;
        } else if (prepared) {
            run.linesHeld = true;
            run.heldText = prepared->text.data();
            TakePreparedLines(path, *prepared, run, lineNumber);
            prepared->Stop();
            run.entries.Hold(std::move(prepared->block.bytes));
            read = prepared->block.read;
        } else {
            TakeReadLines(path, run, lineNumber, read);
        }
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

    // Only a load that kept every record line where it lies, in order, with nothing logged,
    // can be given again from spans alone.
    const bool indexable = prepared && !indexed && prepared->useIndex && !run.mergedAny &&
                           run.entriesInOrder && store.OutOfOrder[slot] == 0 &&
                           !run.entries.empty() && prepared->text.size() <= UINT32_MAX;
    store.EntryLines[slot] = std::move(run.entries);
    store.EntryDigests[slot] = indexed ? std::move(indexedDigest) : run.digest.Take();
    store.AltIndexLines[slot] = std::move(run.altIndexLines);
    store.AltIndexMarker[slot] = std::move(run.altIndexMarker);
    store.CommentLines[slot] = std::move(run.commentLines);
    store.LeftOutLines[slot] = std::move(run.leftOutLines);
    store.AfterEndOfText[slot] = std::move(read.afterEndOfText);
    store.DataFileVersion[slot] = read.version;

    // A file an earlier start found to hold what the rewrite writes holds it still while its
    // version is the one read (its bytes, and so all loaded from them, are the same) and no
    // temporary of a replace lies beside it for the rewrite to tidy.
    const bool knownAsWritten = indexed && prepared->index->asWritten &&
                                VersionOfFile(path) == read.version && !ReplaceWouldTidy(path);
    if (!knownAsWritten) store.Loading[slot] = 1;
    const bool asWritten = CheckOrder(slot, run.entriesInOrder);
    // A file the check rewrote is loaded in full at the next start anyway.
    if (indexable && VersionOfFile(path) == read.version) {
        LoadIndex index =
            IndexOfRun(run, *prepared, store.EntryLines[slot], store.EntryDigests[slot]);
        index.asWritten = asWritten;
        WriteLoadIndexLater(path, std::move(index));
    }
}

}  // namespace kalm
