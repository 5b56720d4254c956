// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/order_check.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/entry_sort.h"
#include "dictionary/folder_access.h"
#include "dictionary/progress.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/messages.h"
#include "languages/text_tables.h"
#include "ordering/load_logs.h"
#include "ordering/sort_key.h"
#include "platform/errors.h"
#include "platform/file_name.h"
#include "platform/parallel.h"
#include "platform/text_file.h"
#include "program/identity.h"

namespace kalm {

namespace {

int SavedSlotCount() { return Store().Groups(); }

// Puts the decoded records back however CheckOrder ends, so a failed write-back does not
// leave another language's current record changed either.
struct RestoreOnExit {
    ~RestoreOnExit() { RestoreRecords(); }
};

// Entry i's identity key, computed into `scratch` (which the result then views).
std::string_view EntryKey(int slot, size_t i, std::string& scratch) {
    IdentityKeyInto(slot, Store().EntryLines[slot][i], scratch);
    return scratch;
}

// Entry a after entry b, given their identity keys, in the order the check keeps.
bool After(int slot, std::string_view keyA, size_t a, std::string_view keyB, size_t b) {
    const EntryTable& lines = Store().EntryLines[slot];
    return EntryAfter(slot, lines[a], keyA, lines[b], keyB);
}

// The same in the order the sort makes, which also puts equal keys in the order of their
// headwords' bytes.
bool SortsAfter(int slot, std::string_view keyA, size_t a, std::string_view keyB, size_t b) {
    if (keyA != keyB) return keyA > keyB;
    const EntryTable& lines = Store().EntryLines[slot];
    const std::string_view headwordA = HeadwordOf(lines[a]);
    const std::string_view headwordB = HeadwordOf(lines[b]);
    return CompareForSort(keyA, SortKey(slot, headwordA), headwordA, keyB, SortKey(slot, headwordB),
                          headwordB) > 0;
}

// True when no neighbours stand in descending order; scans from the end, as a file is most
// often disordered by entries added at its end.
bool EntriesInOrderInTurn(int slot) {
    const size_t n = Store().EntryLines[slot].size();
    if (n < 2) return true;
    std::string later;
    std::string earlier;
    EntryKey(slot, n - 1, later);
    for (size_t i = n - 1; i-- > 0;) {
        EntryKey(slot, i, earlier);
        if (After(slot, earlier, i, later, i + 1)) return false;
        std::swap(earlier, later);
    }
    return true;
}

// The same, the neighbours looked at on several threads. An entry whose key cannot be
// computed leaves the answer to the scan in turn, which meets it where it always did.
bool EntriesInOrder(int slot) {
    const size_t n = Store().EntryLines[slot].size();
    if (n < 2) return true;
    std::atomic<bool> inOrder{true};
    try {
        // Piece [begin, end) looks at the pairs (i, i + 1) for i in it.
        ParallelFor(n - 1, 1 << 14, [&](size_t begin, size_t end) {
            std::string earlier;
            std::string later;
            EntryKey(slot, begin, earlier);
            for (size_t i = begin; i < end && inOrder.load(std::memory_order_relaxed); ++i) {
                EntryKey(slot, i + 1, later);
                if (After(slot, earlier, i, later, i + 1)) inOrder = false;
                std::swap(earlier, later);
            }
        });
    } catch (const ConvertError&) {
        return EntriesInOrderInTurn(slot);
    }
    return inOrder;
}

// The entries' digest follows them to their new places: entry k is the former entry from[k].
// Whether their keys ascend and which headwords repeat is found later, in one pass over the
// lines in their new order.
// A digest that does not describe the entries is dropped, to be built again when needed.
void ReorderDigest(int slot, const std::vector<uint32_t>& from) {
    EntryDigest& digest = Store().EntryDigests[slot];
    if (digest.size() != from.size()) {
        digest = EntryDigest{};
        return;
    }
    std::vector<uint8_t> groups;
    std::vector<uint32_t> hashes;
    groups.reserve(from.size());
    hashes.reserve(from.size());
    for (const uint32_t i : from) {
        groups.push_back(digest.TranslatedGroups[i]);
        hashes.push_back(digest.HeadwordHashes[i]);
    }
    digest.TranslatedGroups = std::move(groups);
    digest.HeadwordHashes = std::move(hashes);
    digest.SameHeadword.clear();
    digest.KeyOrderKnown = false;
}

void ShowSortCount(ProgressSink& splash, size_t i) {
    splash.SetCounter("1," + std::to_string(i));
    splash.SetBarPosition(static_cast<int>(i));
    splash.ProcessPendingEvents();
}

// Orders by identity key, equal keys by their headwords (EntrySortOrder); entries of one
// spelling keep the order in which they came (what repeated neighbour exchanges gave, without
// their quadratic cost).
void FullSort(int slot) {
    EntryTable& lines = Store().EntryLines[slot];
    const size_t n = lines.size();
    // The order found beside the load of the file before, when it holds for these entries.
    std::optional<std::vector<uint32_t>> ahead =
        EntrySortOrderFrom(Store().SortedAhead[slot], lines, Store().DataFileVersion[slot]);
    const std::vector<uint32_t> from = ahead ? std::move(*ahead) : EntrySortOrder(slot, lines);
    PumpThrottle throttle;
    size_t shown = 0;
    for (size_t i = 0; i < n; ++i) {
        if (ProgressSink* splash = ActiveSplash(); splash != nullptr && throttle.Step()) {
            ShowSortCount(*splash, i + 1);
            shown = i + 1;
        }
    }
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr && shown != n) {
        ShowSortCount(*splash, n);
    }
    lines.Reorder(from);
    ReorderDigest(slot, from);
}

// Moves the last entry to its place when it alone is out of place; other disorder stays.
void LastEntryMove(int slot) {
    EntryTable& lines = Store().EntryLines[slot];
    const size_t n = lines.size();
    if (n < 2) return;
    std::string lastScratch;
    std::string scratch;
    const std::string_view last = EntryKey(slot, n - 1, lastScratch);
    if (!After(slot, EntryKey(slot, n - 2, scratch), n - 2, last, n - 1)) return;
    for (size_t j = 0; j + 1 < n; ++j) {
        if (SortsAfter(slot, EntryKey(slot, j, scratch), j, last, n - 1)) {
            std::vector<uint32_t> from(n);
            std::iota(from.begin(), from.end(), 0u);
            std::rotate(from.begin() + static_cast<std::ptrdiff_t>(j), from.end() - 1, from.end());
            lines.Reorder(from);
            ReorderDigest(slot, from);
            return;
        }
    }
}

}  // namespace

bool EntryAfter(int slot, std::string_view lineA, std::string_view identityA,
                std::string_view lineB, std::string_view identityB) {
    if (identityA != identityB) return identityA > identityB;
    return CompareEntryKeys(identityA, SortKey(slot, HeadwordOf(lineA)), identityB,
                            SortKey(slot, HeadwordOf(lineB))) > 0;
}

void SaveRecords() {
    DictionaryStore& store = Store();
    for (int s = 1; s <= SavedSlotCount(); ++s) {
        store.SavedRecords[s] = static_cast<const RecordFields&>(store.WordRecord[s]);
    }
}

void RestoreRecords() {
    DictionaryStore& store = Store();
    for (int s = 1; s <= SavedSlotCount(); ++s) {
        static_cast<RecordFields&>(store.WordRecord[s]) = store.SavedRecords[s];
    }
}

void CheckOrder(int slot) { CheckOrder(slot, false); }

bool CheckOrder(int slot, bool inOrder) {
    SaveRecords();
    RestoreOnExit restore;
    DictionaryStore& store = Store();
    bool asWritten = false;
    if (store.Loading[slot] != 0) {
        if (!inOrder && !EntriesInOrder(slot)) SortEntries(slot);
        asWritten = WriteDataFile(slot);
    }
    store.OutOfOrder[slot] = 0;
    return asWritten;
}

void SortEntries(int slot) {
    DictionaryStore& store = Store();
    const size_t n = store.EntryLines[slot].size();
    store.ProgressMin = 0;
    store.ProgressMax = static_cast<int32_t>(n);
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr) {
        const int lang = App().Lang;
        const std::string& languageName =
            (lang >= 0 && lang <= LanguageCount) ? Languages().LanguageNames[slot][lang] : "";
        splash->SetBarMaximum(static_cast<int>(n));
        splash->SetPhase("Sorting " + languageName + " " + Message(MsgWords, lang) + "....");
        splash->SetCounter("");
        splash->ProcessPendingEvents();
    }
    bool fullSort = store.OutOfOrder[slot] != 0;
    if (!fullSort && n > 1) {
        std::string lastScratch;
        std::string scratch;
        const std::string_view last = EntryKey(slot, n - 1, lastScratch);
        fullSort = After(slot, last, n - 1, EntryKey(slot, n - 2, scratch), n - 2);
    }
    if (fullSort) {
        FullSort(slot);
    } else {
        LastEntryMove(slot);
    }
}

bool WriteDataFile(int slot) {
    DictionaryStore& store = Store();
    if (IsSharedIdentity(App().SettingsIdentity)) return false;
    if (store.Loading[slot] == 0) return false;

    const EntryTable& entries = store.EntryLines[slot];
    const std::vector<std::string>& leftOut = store.LeftOutLines[slot];
    // Nothing the old file held is dropped: comments, the records left out of this view and
    // the alternative index go back with the sorted entries.
    const auto produce = [&](const auto& write) {
        // Blocks of at least a quarter megabyte go to the file without a further copy.
        constexpr size_t blockSize = 1 << 18;
        std::string buffer;
        buffer.reserve(blockSize + (1 << 12));
        auto line = [&](std::string_view text) {
            buffer += text;
            buffer += "\r\n";
            if (buffer.size() >= blockSize) {
                write(buffer);
                buffer.clear();
            }
        };
        line("#R:" + std::to_string(entries.size() + leftOut.size()));
        for (const std::string& text : store.CommentLines[slot]) line(text);
        for (const std::string_view text : entries) line(text);
        for (const std::string& text : leftOut) line(text);
        if (!store.AltIndexMarker[slot].empty()) {
            line(store.AltIndexMarker[slot]);
            for (const std::string& text : store.AltIndexLines[slot]) line(text);
        }
        if (!buffer.empty()) write(buffer);
        if (!store.AfterEndOfText[slot].empty()) write(store.AfterEndOfText[slot]);
    };
    const FileVersion& read = store.DataFileVersion[slot];
    // Alone in the folder for the replace, so that no import writes the files meanwhile.
    const FolderRewriteLock alone;
    if (!alone.Granted()) return false;
    try {
        // A file already as it would be written keeps its inode and time: a start on the
        // program's own sorted files then writes nothing.
        if (read.exists) {
            ReplaceFileStreamedUnlessSame(store.DataFileName[slot], produce, read);
        } else {
            ReplaceFileStreamed(store.DataFileName[slot], produce, nullptr);
        }
        return true;
    } catch (const ReplaceDeclined& declined) {
        // The file on disk is kept as it is (newer, or not ours to give away); this run goes
        // on with what it loaded.
        WriteEventLogLine(slot, 0,
                          BaseName(store.DataFileName[slot]) + " not rewritten: " + declined.text(),
                          "!");
        return false;
    }
}

}  // namespace kalm
