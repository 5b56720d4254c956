// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Per-call cost of the keys and of record decoding and encoding on realistic record lines,
// with the heap allocations each call makes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"

namespace {

// Running total of heap allocations in the whole process. Operator new raises it; each benchmark
// reads it just before its loop and passes that reading to CountAllocations after the loop. Its
// initial value is a constant, so it is ready before the static registrations below allocate
// anything.
std::atomic<long> allocations{0};

}  // namespace

// Counting replacement of the global allocator; GCC cannot see that new and delete pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // Relaxed order is enough because no other data is published through this count.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Must stay paired with the malloc above. The default array forms of new and delete call these
// replacements, so vectors and arrays are counted and freed the same way.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Sample {
    // Language slot of the record, handed to the key functions and to EncodeRecord.
    int slot;
    std::string line;
};

// Windows-1252 text (Thai in its own code page), several languages, accents, markers, remarks,
// categories, synonyms, antonyms and translations into the seven other languages.
const std::vector<Sample>& Samples() {
    // Built on the first call; the benchmarks make that call before reading the allocation count.
    // A literal is split where a letter after a hex escape is itself a hex digit: in "B\xE4"
    // "cker" the c would otherwise be read as part of the escape.
    static const std::vector<Sample> samples = {
        {1,
         "be able to^was able to#1`4`12^31``2`was able`been able`3`can^manage^cope`fail`"
         "#kunnen^in staat zijn^vermogen#k\xF6nnen^imstande sein#pouvoir^\xEAtre capable de#"
         "\xCA\xD2\xC1\xD2\xC3\xB6##poder^ser capaz de#potere^essere in grado di`"},
        {1,
         "(informal) kid`1`5^17`1`````child^youngster^little one`adult^grown-up`"
         "#kind^jochie^knul#Kind^Kleine#gosse^gamin^enfant#\xE0\xB4\xE7\xA1##ni\xF1o^cr\xEDo#"
         "bambino^ragazzino`"},
        {2,
         "zich vergissen^vergiste#1`4`40`2`2`vergiste`vergist`2`dwalen^missen`gelijk hebben`"
         "be mistaken^make a mistake^err##sich irren^sich t\xE4uschen#se tromper^faire erreur#"
         "\xBC\xD4\xB4##equivocarse^errar#sbagliarsi^ingannarsi`"},
        {3,
         "sich waschen`4`7^22^60`3`1`wusch`gewaschen`1`sich reinigen^baden`sich beschmutzen`"
         "wash^have a wash#zich wassen^wassen##se laver^faire sa toilette#\xC5\xE9\xD2\xA7##"
         "lavarse^asearse#lavarsi`"},
        {3,
         "M\xFCller^M\xFCllerin`1`33`1````2`B\xE4"
         "cker^Landwirt``miller#molenaar##meunier#"
         "\xA4\xB9\xB7\xD3\xA2\xE9\xD2\xC7##molinero#mugnaio`"},
        {4,
         "s'asseoir^s'assit`4`8^14`2`2`s'assit`assis`1`se poser^prendre place`se lever^"
         "se mettre debout`sit down^take a seat#gaan zitten^zich neerzetten#sich setzen^"
         "Platz nehmen##\xB9\xD1\xE8\xA7##sentarse#sedersi^accomodarsi`"},
        {4,
         "\xE9l\xE8ve`1`3^9`1````1`\xE9"
         "colier^\xE9tudiant^apprenti`ma\xEEtre^professeur`"
         "pupil^student#leerling^scholier#Sch\xFCler^Sch\xFClerin##\xB9\xD1\xA1\xE0\xC3\xD5"
         "\xC2\xB9##alumno^estudiante#allievo^alunno`"},
        {7,
         "\xF1"
         "and\xFA^\xF1"
         "and\xFA"
         "es`1`51^52`1````4`avestruz americano``rhea#nandoe#"
         "Nandu#nandou#\xB9\xA1\xA1\xC3\xD0\xA8\xCD\xA1\xE0\xB7\xC8###nand\xF9`"},
        {8,
         "citt\xE0^citt\xE0#1`1`2^3^4`2````1`urbe^centro^metropoli`campagna^villaggio`"
         "town^city#stad^gemeente#Stadt^Gro\xDF"
         "stadt#ville^cit\xE9#\xE0\xC1\xD7\xCD\xA7#"
         "#ciudad^urbe`"},
    };
    return samples;
}

// The headwords of the samples, as a list would ask for their keys.
std::vector<Sample> Headwords() {
    std::vector<Sample> words;
    for (const Sample& s : Samples()) {
        // Cuts at whichever separator comes first, so "zich vergissen^vergiste#1`4..." gives "zich
        // vergissen". Without a separator the whole line is kept.
        words.push_back({s.slot, s.line.substr(0, s.line.find_first_of("`^#"))});
    }
    // Shapes the samples lack: apostrophes, a plain word, a leading bracket in another slot, and
    // digits only. With the nine samples this makes 13 words.
    words.push_back({1, "rock 'n' roll"});
    words.push_back({1, "house"});
    words.push_back({2, "(zich) vergissen"});
    words.push_back({1, "42"});
    return words;
}

// The store and the language tables are shared by the whole process, and the library may call a
// benchmark function several times. Starting each call here keeps one run's contents out of the
// next. The charset is set after the reset so that the reset cannot undo it.
void Configure() {
    kalm::ResetStore();
    kalm::ResetLanguages();
    kalm::Languages().FontCharset[5] = 222;
}

// Call it right after the loop, or later allocations are counted too. kAvgIterations divides by
// the iterations: 2000 allocations in 1000 rounds show as 2.
void CountAllocations(benchmark::State& state, long before) {
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_SortKeyInto(benchmark::State& state) {
    Configure();
    const std::vector<Sample> words = Headwords();
    std::string key;
    // Done before the count is read, so only a key that outgrows this capacity can add an
    // allocation for the buffer.
    key.reserve(64);
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const Sample& w = words[i];
        kalm::SortKeyInto(w.slot, w.line, key);
        benchmark::DoNotOptimize(key.data());
        // Steps through the words in a ring without a division in the timed loop: with 13 words,
        // index 12 goes back to 0.
        i = i + 1 == words.size() ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_SortKeyInto);

// Counterpart of BM_SortKeyInto: the key is a new string each round, so its construction and
// destruction are timed as well.
void BM_SortKey(benchmark::State& state) {
    Configure();
    const std::vector<Sample> words = Headwords();
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const Sample& w = words[i];
        std::string key = kalm::SortKey(w.slot, w.line);
        benchmark::DoNotOptimize(key.data());
        i = i + 1 == words.size() ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_SortKey);

void BM_IdentityKeyInto(benchmark::State& state) {
    Configure();
    const std::vector<Sample>& samples = Samples();
    std::string key;
    key.reserve(64);
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const Sample& s = samples[i];
        // Takes the whole record line, not a headword cut from it.
        kalm::IdentityKeyInto(s.slot, s.line, key);
        benchmark::DoNotOptimize(key.data());
        i = i + 1 == samples.size() ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_IdentityKeyInto);

// Each slot's buffer holds one sample line; each call decodes the next slot's.
void BM_DecodeRecord(benchmark::State& state) {
    Configure();
    const std::vector<Sample>& samples = Samples();
    std::vector<int> buffers;
    // The buffer number is the sample's index, not its language slot: the first sample, of slot 1,
    // goes into buffer 0. The second condition keeps the index within the store's buffers.
    for (size_t n = 0; n < samples.size() && n <= kalm::LanguageCount; ++n) {
        const int b = static_cast<int>(n);
        kalm::Store().WordRecord[b].RecordLine = samples[n].line;
        kalm::DecodeRecord(b);  // members reach their working capacity once
        buffers.push_back(b);
    }
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        // The loop never refills RecordLine, so this relies on decoding leaving the line as the
        // setup stored it.
        kalm::DecodeRecord(buffers[i]);
        benchmark::DoNotOptimize(kalm::Store().WordRecord[buffers[i]].Headword.data());
        i = i + 1 == buffers.size() ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DecodeRecord);

// Decoding into the one buffer of a slot, the way a list is built entry by entry.
void BM_DecodeRecordOneBuffer(benchmark::State& state) {
    Configure();
    const std::vector<Sample>& samples = Samples();
    kalm::WordRecordBuffer& record = kalm::Store().WordRecord[1];
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        // This copy is part of the measured time. There is no decoding beforehand, so members
        // growing in the first rounds count as allocations, spread over all iterations.
        record.RecordLine.assign(samples[i].line);
        kalm::DecodeRecord(1);
        benchmark::DoNotOptimize(record.Headword.data());
        i = i + 1 == samples.size() ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DecodeRecordOneBuffer);

void BM_EncodeRecord(benchmark::State& state) {
    Configure();
    const std::vector<Sample>& samples = Samples();
    size_t count = 0;
    // Encoding works from decoded members, so every buffer is decoded once before the timed loop.
    // `count` ends as the number of buffers filled.
    for (size_t n = 0; n < samples.size() && n <= kalm::LanguageCount; ++n, ++count) {
        kalm::Store().WordRecord[n].RecordLine = samples[n].line;
        kalm::DecodeRecord(static_cast<int>(n));
    }
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const int b = static_cast<int>(i);
        kalm::EncodeRecord(b, samples[i].slot);
        benchmark::DoNotOptimize(kalm::Store().WordRecord[b].RecordLine.data());
        // Wraps at `count` rather than the number of samples, so a buffer that was not filled is
        // never encoded.
        i = i + 1 == count ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeEncodeRecord(benchmark::State& state) {
    Configure();
    const std::vector<Sample>& samples = Samples();
    kalm::WordRecordBuffer& record = kalm::Store().WordRecord[0];
    size_t i = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        // The line must be assigned anew each round, because encoding leaves its result in the
        // same RecordLine that decoding reads.
        record.RecordLine.assign(samples[i].line);
        kalm::DecodeRecord(0);
        kalm::EncodeRecord(0, samples[i].slot);
        benchmark::DoNotOptimize(record.RecordLine.data());
        i = i + 1 == samples.size() ? 0 : i + 1;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DecodeEncodeRecord);

}  // namespace

// Defines main, which runs the benchmarks registered above, so it has to stand outside the unnamed
// namespace.
BENCHMARK_MAIN();
