// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work spread over the machine's cores: a range cut into pieces for threads of their own, and
// a stable sort built on it. The calling thread takes a piece too; an exception of any piece
// reaches the caller once every piece is done.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

namespace kalm {

// How many threads a piece of work may use: the hardware threads, at least 1, at most 8.
size_t WorkerCount();

// Calls body(begin, end) for consecutive pieces covering [0, n), each at least `minPiece`
// long (but the last), on up to WorkerCount() threads.
void ParallelFor(size_t n, size_t minPiece, const std::function<void(size_t, size_t)>& body);

// std::stable_sort on several threads: the same order, equal elements as they came.
template <typename Iterator, typename Less>
void ParallelStableSort(Iterator first, Iterator last, Less less) {
    constexpr size_t MinPiece = 1 << 14;
    const size_t n = static_cast<size_t>(last - first);
    std::vector<size_t> bounds;
    size_t pieces = std::max<size_t>(1, std::min(WorkerCount(), n / MinPiece));
    for (size_t p = 0; p <= pieces; ++p) bounds.push_back(n * p / pieces);
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            std::stable_sort(first + static_cast<std::ptrdiff_t>(bounds[p]),
                             first + static_cast<std::ptrdiff_t>(bounds[p + 1]), less);
        }
    });
    // Neighbouring pieces merged pairwise, the earlier piece first, which keeps equal
    // elements in their order.
    while (bounds.size() > 2) {
        const size_t pairs = (bounds.size() - 1) / 2;
        ParallelFor(pairs, 1, [&](size_t begin, size_t end) {
            for (size_t p = begin; p < end; ++p) {
                std::inplace_merge(first + static_cast<std::ptrdiff_t>(bounds[2 * p]),
                                   first + static_cast<std::ptrdiff_t>(bounds[2 * p + 1]),
                                   first + static_cast<std::ptrdiff_t>(bounds[2 * p + 2]), less);
            }
        });
        std::vector<size_t> merged;
        for (size_t i = 0; i < bounds.size(); i += 2) merged.push_back(bounds[i]);
        if (merged.back() != bounds.back()) merged.push_back(bounds.back());
        bounds = std::move(merged);
    }
}

}  // namespace kalm
