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
        for (size_t i = 0; i < n; ++i) items[i] = {static_cast<int>(random() % 50), i};
        auto expected = items;
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), byKey);
        ParallelStableSort(items.begin(), items.end(), byKey);
        ASSERT_EQ(items, expected) << n << " items";
    }
}

TEST(ParallelFor, CoversEveryIndexOnceAndPassesAnErrorOn) {
    for (const size_t n : {size_t{1}, size_t{5}, size_t{100000}}) {
        std::vector<std::atomic<int>> seen(n);
        ParallelFor(n, 1000, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) ++seen[i];
        });
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& v) { return v == 1; }))
            << n;
    }
    EXPECT_THROW(ParallelFor(100000, 1000,
                             [](size_t begin, size_t end) {
                                 if (begin <= 99999 && 99999 < end) throw std::runtime_error("x");
                             }),
                 std::runtime_error);
}

}  // namespace
}  // namespace kalm
