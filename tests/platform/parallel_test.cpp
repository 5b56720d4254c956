// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kalm {
namespace {

// Sorts with few distinct keys, so that the order of equal ones shows, at sizes below, at and
// well above what one thread sorts alone.
TEST(ParallelStableSort, GivesTheOrderOfTheStableSort) {
    std::mt19937 random(7);
    for (const size_t n : {size_t{0}, size_t{1}, size_t{1000}, size_t{1} << 14, size_t{300001}}) {
        std::vector<std::pair<int, size_t>> items(n);
        // The second member is the starting index, which byKey ignores but operator== compares, so
        // two swapped items with equal keys fail the test.
        for (size_t i = 0; i < n; ++i) items[i] = {static_cast<int>(random() % 50), i};
        auto expected = items;
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        ParallelStableSort(items.begin(), items.end(), byKey);
        ASSERT_EQ(items, expected) << n << " items";
    }
}

// Every count of pieces, odd ones leaving a run without a partner for a round, on sizes
// where the cuts of a merge fall inside runs of equal keys and where a piece is one element.
TEST(ParallelStableSort, InPiecesGivesTheOrderOfTheStableSort) {
    struct Case {
        size_t n;
        int keys;
    };
    const Case cases[] = {{2, 1}, {9, 2}, {100, 3}, {5000, 7}, {70001, 40}};
    std::mt19937 random(26);
    for (const Case& c : cases) {
        std::vector<std::pair<int, size_t>> given(c.n);
        for (size_t i = 0; i < c.n; ++i) given[i] = {static_cast<int>(random() % c.keys), i};
        auto expected = given;
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        for (size_t pieces = 1; pieces <= 9; ++pieces) {
            auto items = given;
            ParallelStableSortInPieces(items.begin(), items.end(), byKey, pieces);
            ASSERT_EQ(items, expected) << c.n << " items in " << pieces << " pieces";
        }
    }
}

TEST(ParallelFor, CoversEveryIndexOnceAndPassesAnErrorOn) {
    for (const size_t n : {size_t{1}, size_t{5}, size_t{100000}}) {
        // Atomic, because ranges may run on different threads and an overlap must show as 2.
        std::vector<std::atomic<int>> seen(n);
        ParallelFor(n, 1000, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) ++seen[i];
        });
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& v) { return v == 1; }))
            << n;
    }
    EXPECT_THROW(ParallelFor(100000, 1000,
                             [](size_t begin, size_t end) {
                                 // Just the range holding the last index throws, and the caller
                                 // must still receive that error.
                                 if (begin <= 99999 && 99999 < end) throw std::runtime_error("x");
                             }),
                 std::runtime_error);
}

}  // namespace
}  // namespace kalm
