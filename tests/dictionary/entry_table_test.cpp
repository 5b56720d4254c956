// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/entry_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kalm {
namespace {

using testing::ElementsAre;

// Copies share blocks until one is full; a line longer than a block gets one of its own
// while the shared block goes on being filled. Every view stays valid throughout.
TEST(EntryTableTest, CopiedLinesStayValidAcrossBlocks) {
    const std::string huge(200000, 'h');
    EntryTable table;
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        std::string line = "word" + std::to_string(i) + "`1`" + std::string(i % 97, 'x');
        if (i == 2500) line = huge;
        table.push_back(line);
        expected.push_back(line);
    }
    table.push_back("");
    expected.emplace_back();
    EXPECT_TRUE(table == expected);
    EXPECT_EQ(table.ToStrings(), expected);
}

TEST(EntryTableTest, HeldBlockLinesReplaceAndReorder) {
    const char text[] = "gamma`1`\nalpha`1`\nbeta`1`";
    auto block = std::make_unique<char[]>(sizeof text);
    std::memcpy(block.get(), text, sizeof text);
    const char* bytes = block.get();
    EntryTable table;
    table.push_back("first");
    table.Hold(std::move(block));
    table.PushHeld(std::string_view(bytes, 8));
    table.PushHeld(std::string_view(bytes + 9, 8));
    table.PushHeld(std::string_view(bytes + 18, 7));
    table.push_back("last");
    EXPECT_THAT(table, ElementsAre("first", "gamma`1`", "alpha`1`", "beta`1`", "last"));
    // Held lines live in the held block itself.
    EXPECT_EQ(table[1].data(), bytes);

    table.ReplaceLast("merged`1`");
    table.Reorder({2, 3, 1, 0, 4});
    EXPECT_THAT(table, ElementsAre("alpha`1`", "beta`1`", "gamma`1`", "first", "merged`1`"));

    // A copy owns its lines; the original may go.
    EntryTable copy = table;
    table = {copy[4], copy[0]};
    EXPECT_THAT(table, ElementsAre("merged`1`", "alpha`1`"));
    // Assigning a table's own lines to it keeps them.
    table = {table[1], table[0]};
    EXPECT_THAT(table, ElementsAre("alpha`1`", "merged`1`"));
    EXPECT_EQ(copy.size(), 5u);
    EXPECT_NE(copy[1].data(), bytes);
}

}  // namespace
}  // namespace kalm
