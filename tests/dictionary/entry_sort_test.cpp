// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/entry_sort.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kalm
