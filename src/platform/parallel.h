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

namespace parallel_detail {

// How many of the first k elements of the stable merge of left[0, n) and right[0, m) come from
// the left: the merge then starts its k-th element at left[i], right[k - i], so that pieces of
// one merge can be written apart.
template <typename Iterator, typename Less>
size_t LeftShare(size_t k, Iterator left, size_t n, Iterator right, size_t m, Less& less) {
    size_t lo = k > m ? k - m : 0;
    size_t hi = std::min(k, n);
    while (lo < hi) {
        const size_t i = lo + (hi - lo) / 2;
        const size_t j = k - i;
        // left[i] goes before right[j - 1] (ties go left): more of the left.
        if (j > 0 && !less(right[static_cast<std::ptrdiff_t>(j - 1)],
                           left[static_cast<std::ptrdiff_t>(i)])) {
            lo = i + 1;
        } else {
            hi = i;
        }
    }
    return lo;
}

// One round of merges of neighbouring runs (`bounds`) from `from` into `to`, the earlier run
// first; each merge is cut at key ranges into pieces of about `share` elements, so that every
// thread has a part of the round's work whatever the number of runs.
template <typename Source, typename Target, typename Less>
void MergeRound(Source from, Target to, const std::vector<size_t>& bounds, size_t share,
                Less& less) {
    struct Task {
        size_t begin;  // of the left run
        size_t middle;
        size_t end;
        size_t k0;  // the task writes outputs [k0, k1) of its merge
        size_t k1;
    };
    std::vector<Task> tasks;
    for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
        const size_t begin = bounds[r];
        const size_t middle = bounds[r + 1];
        const size_t end = r + 2 < bounds.size() ? bounds[r + 2] : middle;
        const size_t length = end - begin;
        const size_t parts = std::max<size_t>(1, (length + share - 1) / share);
        for (size_t q = 0; q < parts; ++q) {
            tasks.push_back({begin, middle, end, length * q / parts, length * (q + 1) / parts});
        }
    }
    ParallelFor(tasks.size(), 1, [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t) {
            const Task& task = tasks[t];
            const auto at = [](auto base, size_t i) {
                return base + static_cast<std::ptrdiff_t>(i);
            };
            const size_t n = task.middle - task.begin;
            const size_t m = task.end - task.middle;
            const auto left = at(from, task.begin);
            const auto right = at(from, task.middle);
            const size_t i0 = LeftShare(task.k0, left, n, right, m, less);
            const size_t i1 = LeftShare(task.k1, left, n, right, m, less);
            std::merge(std::make_move_iterator(at(left, i0)), std::make_move_iterator(at(left, i1)),
                       std::make_move_iterator(at(right, task.k0 - i0)),
                       std::make_move_iterator(at(right, task.k1 - i1)),
                       at(to, task.begin + task.k0), less);
        }
    });
}

}  // namespace parallel_detail

// std::stable_sort on `pieces` threads at most: the same order, equal elements as they came.
// The pieces are sorted apart and merged pairwise in rounds, every merge itself on several
// threads.
template <typename Iterator, typename Less>
void ParallelStableSortInPieces(Iterator first, Iterator last, Less less, size_t pieces) {
    using Value = typename std::iterator_traits<Iterator>::value_type;
    const size_t n = static_cast<size_t>(last - first);
    pieces = std::clamp<size_t>(pieces, 1, std::max<size_t>(n, 1));
    std::vector<size_t> bounds;
    for (size_t p = 0; p <= pieces; ++p) bounds.push_back(n * p / pieces);
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            std::stable_sort(first + static_cast<std::ptrdiff_t>(bounds[p]),
                             first + static_cast<std::ptrdiff_t>(bounds[p + 1]), less);
        }
    });
    if (pieces == 1) return;
    // The rounds go back and forth between the range and one buffer.
    std::vector<Value> buffer(n);
    const size_t share = std::max<size_t>(1, (n + pieces - 1) / pieces);
    bool inBuffer = false;
    while (bounds.size() > 2) {
        if (inBuffer) {
            parallel_detail::MergeRound(buffer.begin(), first, bounds, share, less);
        } else {
            parallel_detail::MergeRound(first, buffer.begin(), bounds, share, less);
        }
        inBuffer = !inBuffer;
        std::vector<size_t> merged;
        for (size_t i = 0; i < bounds.size(); i += 2) merged.push_back(bounds[i]);
        if (merged.back() != bounds.back()) merged.push_back(bounds.back());
        bounds = std::move(merged);
    }
    if (inBuffer) {
        ParallelFor(n, 1 << 14, [&](size_t begin, size_t end) {
            std::move(buffer.begin() + static_cast<std::ptrdiff_t>(begin),
                      buffer.begin() + static_cast<std::ptrdiff_t>(end),
                      first + static_cast<std::ptrdiff_t>(begin));
        });
    }
}

// std::stable_sort on several threads: the same order, equal elements as they came.
template <typename Iterator, typename Less>
void ParallelStableSort(Iterator first, Iterator last, Less less) {
    constexpr size_t MinPiece = 1 << 14;
    const size_t n = static_cast<size_t>(last - first);
    ParallelStableSortInPieces(first, last, less, std::min(WorkerCount(), n / MinPiece));
}

}  // namespace kalm
