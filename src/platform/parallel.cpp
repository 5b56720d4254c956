// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/parallel.h"

#include <exception>
#include <thread>

namespace kalm {

size_t WorkerCount() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    static const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    return count;
}

void ParallelFor(size_t n, size_t minPiece, const std::function<void(size_t, size_t)>& body) {
    if (n == 0) return;
    // Rounding down keeps pieces at least minPiece long: n = 10 with minPiece 3 gives [0, 3), [3,
    // 6) and [6, 10) if three workers are allowed.
    const size_t pieces = std::clamp<size_t>(n / std::max<size_t>(minPiece, 1), 1, WorkerCount());
    if (pieces == 1) {
        body(0, n);
        return;
    }
    std::vector<std::exception_ptr> errors(pieces);
    auto run = [&](size_t p) {
        // An exception leaving a thread's function would end the program, so each piece stores its
        // own in a separate slot, without a lock.
        try {
            body(n * p / pieces, n * (p + 1) / pieces);
        } catch (...) {
            errors[p] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(pieces - 1);
    for (size_t p = 1; p < pieces; ++p) threads.emplace_back(run, p);
    run(0);
    for (std::thread& thread : threads) thread.join();
    // With several failures the lowest-numbered piece's exception is thrown and the others are
    // dropped.
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

}  // namespace kalm
