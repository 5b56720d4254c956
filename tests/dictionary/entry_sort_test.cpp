// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/entry_sort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/load_test_support.h"
#include "dictionary/store.h"
#include "platform/errors.h"

namespace kalm {
namespace {

using testing_support::LoadTest;
using testing_support::Rec;

// Entries with many equal keys: spellings that differ only in case or a hyphen, long
// headwords that agree past the twelve key bytes kept beside each entry, other word types
// and categories, and whole repeats that only their place tells apart.
EntryTable RandomEntries(size_t n, unsigned seed) {
    const char* const stems[] = {
        "pear",           "Pear",          "p-e-a-r",        "apple", "to be able to ",
        "To be able to ", "international", "internationale", "a",     ""};
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    for (size_t i = 0; i < n; ++i) {
        std::string headword = stems[random() % std::size(stems)];
        if (random() % 2 == 0) headword += static_cast<char>('a' + random() % 3);
        const std::string categories = random() % 4 == 0 ? std::to_string(random() % 3) : "";
        const std::string wordType = std::to_string(1 + random() % 2);
        lines.push_back(
            Rec(headword, "#t" + std::to_string(random() % 5), categories, "", wordType));
    }
    EntryTable entries;
    entries = lines;
    return entries;
}

class EntrySortTest : public LoadTest {};

// The order on several threads, cut into any number of pieces, is the plain sort's.
TEST_F(EntrySortTest, InPiecesGivesThePlainSortsOrder) {
    struct Case {
        size_t n;
        unsigned seed;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {7, 3}, {300, 4}, {5000, 5}};
    for (const Case& c : cases) {
        const EntryTable entries = RandomEntries(c.n, c.seed);
        const std::vector<uint32_t> expected = EntrySortOrderInTurn(1, entries);
        for (size_t pieces : {1, 2, 3, 5, 8, 9}) {
            EXPECT_EQ(EntrySortOrder(1, entries, pieces), expected)
                << c.n << " entries in " << pieces << " pieces";
        }
        EXPECT_EQ(EntrySortOrder(1, entries), expected) << c.n << " entries";
    }
}

// An entry whose key cannot be made stops the sort with the error of the first such entry,
// wherever the pieces are cut.
TEST_F(EntrySortTest, NamesTheFirstEntryWhoseKeyFails) {
    EntryTable entries = RandomEntries(2000, 6);
    std::vector<std::string> lines = entries.ToStrings();
    lines[1500] = Rec("late", "#t", "x9");
    lines[700] = Rec("early", "#t", "y7");
    entries = lines;
    std::string expected;
    try {
        EntrySortOrderInTurn(1, entries);
    } catch (const ConvertError& e) {
        expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    for (size_t pieces : {1, 3, 8}) {
        try {
            EntrySortOrder(1, entries, pieces);
            ADD_FAILURE() << pieces << " pieces: no error";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), expected) << pieces << " pieces";
        }
    }
}

// A data file's text as a load meets it: a header and comments, record lines with many equal
// keys, a repeated line, and an alternative index whose lines are no records.
std::string RandomFileText(size_t records, unsigned seed) {
    std::string text = "#R:" + std::to_string(records) + "\r\n#a comment\r\n";
    for (const std::string_view line : RandomEntries(records, seed)) {
        text.append(line).append("\r\n");
    }
    text += "#ALTINDEX\r\nzz`1`````````#alt\r\n";
    return text;
}

// Each record line of `text` in turn: every `skip`-th left out, as a load leaves out
// repeats and records without a translation; `copied` makes one entry a copy of its line.
EntryTable EntriesViewing(std::string_view text, size_t skip, bool copied) {
    EntryTable entries;
    size_t record = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const std::string_view line = text.substr(at, end - at);
        at = end + 2;
        if (line.starts_with("#ALTINDEX")) break;
        if (line.starts_with("#") || ++record % skip == 0) continue;
        if (copied && record == 5) {
            entries.push_back(line);
        } else {
            entries.PushHeld(line);
        }
    }
    return entries;
}

// The order sorted ahead from the file's text is the sort's own for entries that are some of
// its lines, and is passed over where it cannot be.
TEST_F(EntrySortTest, AheadGivesTheSortsOrderOrNone) {
    struct Case {
        const char* name;
        size_t records;
        size_t skip;
        bool copied;        // an entry that is no view of the text (a merged one)
        bool otherVersion;  // the file was read again meanwhile
        bool inOrder;       // the records already sorted: nothing is sorted ahead
        bool taken;
    };
    const Case cases[] = {
        {"EveryRecord", 3000, 1u << 30, false, false, false, true},
        {"SomeLeftOut", 3000, 7, false, false, false, true},
        {"ManyLeftOut", 40000, 2, false, false, false, true},
        {"ACopiedEntry", 3000, 7, true, false, false, false},
        {"AnotherVersion", 3000, 7, false, true, false, false},
        {"InOrder", 3000, 7, false, false, true, false},
    };
    for (const Case& c : cases) {
        std::string text = RandomFileText(c.records, 11);
        if (c.inOrder) {
            const EntryTable entries = EntriesViewing(text, 1u << 30, false);
            EntryTable sorted = entries;
            sorted.Reorder(EntrySortOrderInTurn(1, entries));
            text = "#R:1\r\n";
            for (const std::string_view line : sorted) text.append(line).append("\r\n");
        }
        FileVersion version;
        version.exists = true;
        version.size = static_cast<int64_t>(text.size());
        const std::atomic<bool> stop{false};
        const LinesSortedAhead ahead = SortLinesAhead(1, text, version, stop);
        EXPECT_EQ(ahead.text != nullptr, !c.inOrder) << c.name;
        const EntryTable entries = EntriesViewing(text, c.skip, c.copied);
        FileVersion loaded = version;
        if (c.otherVersion) loaded.changedNanoseconds = 1;
        const std::optional<std::vector<uint32_t>> from =
            EntrySortOrderFrom(ahead, entries, loaded);
        ASSERT_EQ(from.has_value(), c.taken) << c.name;
        if (from) {
            EXPECT_EQ(*from, EntrySortOrderInTurn(1, entries)) << c.name;
        }
    }
}

// Asked to stop, the sort ahead gives nothing.
TEST_F(EntrySortTest, AheadStoppedGivesNone) {
    const std::string text = RandomFileText(3000, 12);
    const std::atomic<bool> stop{true};
    EXPECT_EQ(SortLinesAhead(1, text, FileVersion{}, stop).text, nullptr);
}

}  // namespace
}  // namespace kalm
