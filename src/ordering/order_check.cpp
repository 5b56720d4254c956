#include "ordering/order_check.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "app/identity.h"
#include "dictionary/progress.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "platform/text_file.h"

namespace kalm {

namespace {

int SavedSlotCount() { return GroupCount < LanguageCount ? GroupCount : LanguageCount; }

// Under the shared identity several programs use one set of files; none of them may reorder
// a file the others read.
bool IsSharedIdentity(std::string_view identity) {
    constexpr std::string_view shared = "kalmduo";
    if (identity.size() < shared.size()) return false;
    for (size_t i = 0; i < shared.size(); ++i) {
        char c = identity[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != shared[i]) return false;
    }
    return true;
}

// Puts the decoded records back however CheckOrder ends, so a failed write-back does not
// leave another language's current record changed either.
struct RestoreOnExit {
    ~RestoreOnExit() { RestoreRecords(); }
};

// True when no neighbours stand in descending identity-key order; scans from the end, as a
// file is most often disordered by entries added at its end.
bool EntriesInOrder(int slot) {
    const std::vector<std::string>& lines = Store().EntryLines[slot];
    if (lines.size() < 2) return true;
    std::string later;
    std::string earlier;
    IdentityKeyInto(slot, lines.back(), later);
    for (size_t i = lines.size() - 1; i-- > 0;) {
        IdentityKeyInto(slot, lines[i], earlier);
        if (earlier > later) return false;
        std::swap(earlier, later);
    }
    return true;
}

// The identity keys of all entries, packed into one buffer.
struct KeyTable {
    std::string bytes;
    std::vector<uint32_t> start;  // key i is bytes[start[i], start[i + 1])

    std::string_view Key(uint32_t i) const {
        return std::string_view(bytes).substr(start[i], start[i + 1] - start[i]);
    }
};

void ShowSortCount(ProgressSink& splash, size_t i) {
    splash.SetCounter("1," + std::to_string(i));
    splash.SetBarPosition(static_cast<int>(i));
    splash.ProcessPendingEvents();
}

// Orders by identity key with one key computation per entry; equal keys keep the order in
// which they came (what repeated neighbour exchanges gave, without their quadratic cost).
void FullSort(int slot) {
    std::vector<std::string>& lines = Store().EntryLines[slot];
    const size_t n = lines.size();
    KeyTable keys;
    keys.start.reserve(n + 1);
    keys.start.push_back(0);
    PumpThrottle throttle;
    size_t shown = 0;
    std::string key;
    for (size_t i = 0; i < n; ++i) {
        IdentityKeyInto(slot, lines[i], key);
        keys.bytes += key;
        keys.start.push_back(static_cast<uint32_t>(keys.bytes.size()));
        if (ProgressSink* splash = ActiveSplash(); splash != nullptr && throttle.Step()) {
            ShowSortCount(*splash, i + 1);
            shown = i + 1;
        }
    }
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr && shown != n) {
        ShowSortCount(*splash, n);
    }

    // Sorting the first eight key bytes beside each index keeps most comparisons out of the
    // key buffer; equal prefixes fall back to the whole keys.
    struct Item {
        uint64_t prefix;
        uint32_t index;
    };
    std::vector<Item> order(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t prefix = 0;
        const std::string_view k = keys.Key(i);
        for (size_t b = 0; b < 8; ++b) {
            prefix = (prefix << 8) | (b < k.size() ? static_cast<unsigned char>(k[b]) : 0u);
        }
        order[i] = {prefix, i};
    }
    std::stable_sort(order.begin(), order.end(), [&keys](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return keys.Key(a.index) < keys.Key(b.index);
    });
    std::vector<std::string> sorted;
    sorted.reserve(n);
    for (const Item& item : order) sorted.push_back(std::move(lines[item.index]));
    lines = std::move(sorted);
}

// Moves the last entry to its place when it alone is out of place; other disorder stays.
void LastEntryMove(int slot) {
    std::vector<std::string>& lines = Store().EntryLines[slot];
    const size_t n = lines.size();
    if (n < 2) return;
    const std::string last = IdentityKey(slot, lines[n - 1]);
    if (!(IdentityKey(slot, lines[n - 2]) > last)) return;
    std::string key;
    for (size_t j = 0; j + 1 < n; ++j) {
        IdentityKeyInto(slot, lines[j], key);
        if (key > last) {
            std::rotate(lines.begin() + static_cast<std::ptrdiff_t>(j), lines.end() - 1,
                        lines.end());
            return;
        }
    }
}

}  // namespace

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

void CheckOrder(int slot) {
    SaveRecords();
    RestoreOnExit restore;
    DictionaryStore& store = Store();
    if (store.Loading[slot] != 0) {
        if (!EntriesInOrder(slot)) SortEntries(slot);
        WriteDataFile(slot);
    }
    store.OutOfOrder[slot] = 0;
}

void SortEntries(int slot) {
    DictionaryStore& store = Store();
    const std::vector<std::string>& lines = store.EntryLines[slot];
    const size_t n = lines.size();
    store.ProgressMin = 0;
    store.ProgressMax = static_cast<int32_t>(n);
    if (ProgressSink* splash = ActiveSplash(); splash != nullptr) {
        const int lang = App().Lang;
        const std::string& languageName =
            (lang >= 0 && lang <= LanguageCount) ? Languages().LanguageNames[slot][lang] : "";
        splash->SetBarMaximum(static_cast<int>(n));
        splash->SetPhase("Sorting " + languageName + " " + Message(11, lang) + "....");
        splash->SetCounter("");
        splash->ProcessPendingEvents();
    }
    const bool fullSort =
        store.OutOfOrder[slot] != 0 ||
        (n > 1 && IdentityKey(slot, lines[n - 1]) > IdentityKey(slot, lines[n - 2]));
    if (fullSort) {
        FullSort(slot);
    } else {
        LastEntryMove(slot);
    }
}

void WriteDataFile(int slot) {
    DictionaryStore& store = Store();
    if (IsSharedIdentity(App().SettingsIdentity)) return;
    if (store.Loading[slot] == 0) return;

    const std::vector<std::string>& entries = store.EntryLines[slot];
    const std::vector<std::string>& leftOut = store.LeftOutLines[slot];
    // Nothing the old file held is dropped: comments, the records left out of this view and
    // the alternative index go back with the sorted entries.
    ReplaceFileStreamed(store.DataFileName[slot], [&](const auto& write) {
        std::string buffer;
        buffer.reserve(1 << 16);
        auto line = [&](std::string_view text) {
            buffer += text;
            buffer += "\r\n";
            if (buffer.size() >= (1 << 16) - 512) {
                write(buffer);
                buffer.clear();
            }
        };
        line("#R:" + std::to_string(entries.size() + leftOut.size()));
        for (const std::string& text : store.CommentLines[slot]) line(text);
        for (const std::string& text : entries) line(text);
        for (const std::string& text : leftOut) line(text);
        if (!store.AltIndexMarker[slot].empty()) {
            line(store.AltIndexMarker[slot]);
            for (const std::string& text : store.AltIndexLines[slot]) line(text);
        }
        if (!buffer.empty()) write(buffer);
    });
}

}  // namespace kalm
