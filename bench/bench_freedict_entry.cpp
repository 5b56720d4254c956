// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one FreeDict entry with very many senses, each its own word: the time per entry
// should grow with the number of senses, not with its square.

#include <benchmark/benchmark.h>

#include <string>

#include "import/freedict_entry.h"

namespace {

std::string EntryWithSenses(int senses) {
    std::string text = "word /w/\n";
    for (int i = 1; i <= senses; ++i) {
        text += std::to_string(i) + ". sense" + std::to_string(i) + ", sense" +
                std::to_string(i / 2) + "\n";
    }
    return text;
}

void BM_EntryWithManySenses(benchmark::State& state) {
    const std::string text = EntryWithSenses(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const kalm::FreedictEntry entry = kalm::ParseFreedictEntry(text);
        benchmark::DoNotOptimize(entry.Translations.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EntryWithManySenses)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
