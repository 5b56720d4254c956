// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a slot's data file ahead of its load, whole, and preparing its lines on several
// threads: what LoadDictionary does with each line that needs no order of the lines.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "dictionary/load_index.h"
#include "dictionary/same_word.h"
#include "dictionary/store.h"
#include "platform/line_reader.h"

namespace kalm {

// How loads prepare their files; tests compare a load with preparation to one without and
// cut small files into many stretches.
struct PreparationSettings {
    bool enabled = true;                // else every file is read and taken line by line
    size_t rangeBytes = size_t{1} << 18;  // the stretches prepared one by one
    // Whether a load takes what an earlier load of the same file left in the cache folder
    // (LoadIndex) and leaves it there for the next.
    bool useIndex = true;
};
PreparationSettings& PreparationAhead();

// Sets `flag` and wakes whoever waits for it.
inline void Signal(std::atomic<bool>& flag) {
    flag.store(true, std::memory_order_release);
    flag.notify_all();
}

inline void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load(std::memory_order_acquire)) flag.wait(false, std::memory_order_acquire);
}

// What a LoadAhead found for one line of the file, as it would be found in loading it: the
// glance, and how the line's keys stand to those of the record line kept before it.
struct PreparedLine {
    enum Flag : uint8_t {
        Glanced = 1,         // a record line glanced at without a fault
        Related = 2,         // keys computed and compared with the record kept before it
        OneWord = 4,         // the same word as that record (SameWord): a merge to work out
        Descending = 8,      // that record stands after this one
        InOrder = 16,        // that record's entry stands before this one or with it
        SameHeadword = 32,   // that record has the same headword
    };
    uint8_t flags = 0;
    uint8_t presentGroups = 0;
    uint16_t headwordLength = 0;
    uint16_t firstStart = 0;  // the first word of the leaving-out group
    uint16_t firstLength = 0;
    uint16_t cut = 0;         // OrderedCut of the headword keys, NoCut for none
    uint32_t hash = 0;        // HeadwordHash of the headword

    static constexpr uint16_t NoCut = UINT16_MAX;
};

// A line of a stretch that the load takes on its own, with what was prepared for it.
struct PreparedSingle {
    size_t start = 0;  // in the text
    size_t length = 0;
    size_t plainBefore = 0;  // the plain entries of the stretch that come before it
    PreparedLine prepared;
};

// The plain record lines of a stretch: kept as entries just as they are, no merge to work out,
// in order after the record kept before them in the stretch and not descending from it. The
// load appends them as a whole, with their part of the entry digest.
struct PlainEntries {
    std::vector<std::string_view> lines;
    EntryDigest digest;  // its KeysOrderedUpTo is left as it is: see cuts
    // The lines whose headword keys descend from those of the record before, with their
    // OrderedCut: few, and the load appends the entries of a stretch in parts.
    std::vector<std::pair<size_t, uint16_t>> cuts;
};

// The lines of one stretch of the file, from one line start to another: each line either one
// of `singles` or one of `plain`, in the order of the text.
struct PreparedRange {
    size_t begin = 0;
    size_t end = 0;
    bool prepared = false;  // else the load takes the stretch line by line itself
    std::vector<PreparedSingle> singles;
    PlainEntries plain;
    std::atomic<bool> done{false};

    void MarkDone() { Signal(done); }
    void WaitDone() const { WaitFor(done); }
};

// A data file read whole and its stretches, prepared by a reader thread and workers.
struct PreparedLines {
    ~PreparedLines() { Stop(); }
    void WaitReady() const { WaitFor(ready); }
    void Stop() {
        stop = true;
        if (reader.joinable()) reader.join();
        for (std::thread& worker : workers) worker.join();
        workers.clear();
        Signal(*finished);
    }

    int slot = 0;
    int group = 0;                  // the leaving-out group of the glances
    // Stretches of about this size are prepared one by one, by whichever thread is free.
    size_t rangeBytes = PreparationAhead().rangeBytes;
    bool complete = false;          // the file was read whole
    bool useIndex = false;          // PreparationAhead().useIndex when it started
    uint64_t setup = 0;             // LoadSetupDigest of the load
    // ContentHashOf the bytes read, once `hashed`; set by the reader, read once it is joined.
    uint64_t contentHash = 0;
    bool hashed = false;
    // The index an earlier load left, found to hold for the very bytes read: no line is
    // prepared then.
    std::optional<LoadIndex> index;
    // The entries the index names, as views of the text, built by the reader beside the load
    // of the file before.
    EntryTable indexedEntries;
    TextBlock block;
    std::string_view text;          // of the block, also once the entries hold its bytes
    std::vector<std::unique_ptr<PreparedRange>> ranges;
    std::atomic<size_t> nextRange{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};  // the file is read (or could not be); ranges are set
    std::atomic<size_t> rangesLeft{0};
    // Set once every stretch is prepared, or none will be; shared with a preparation that
    // waits for this one.
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    // The preparation this one lets have the cores first, or none.
    std::shared_ptr<const std::atomic<bool>> after;
    std::thread reader;
    std::vector<std::thread> workers;
};

// The reading of a slot's data file whole and the pure part of loading it (every record
// line's glance, and its keys compared with those of the record kept before it), done on
// threads of their own: ahead, while another slot loads, and on several cores. It changes
// nothing in the store, on disk or on the splash. LoadDictionary takes its results only for
// the very file version it finds itself and settles everything the preparation left open
// in the order of the lines, so a load with it is a load without it, only sooner.
class LoadAhead {
public:
    // Starts on DataFileName[slot] as it is set now. With `after`, reads the file at once but
    // prepares its lines only once that one's are prepared: the file loaded first gets every
    // core first.
    explicit LoadAhead(int slot, const LoadAhead* after = nullptr);
    // Stops the threads early when the results were not taken.
    ~LoadAhead();
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // Waits until every line is prepared.
    void Wait();
    // Waits until the file is read; its whole text, or nothing when it could not be read
    // whole or an index stands for its lines (a load may then read it again, elsewhere).
    // Valid until the load of the slot takes the preparation.
    std::string_view WaitText();
    // The version of the file the text was read from.
    FileVersion TextVersion() const;

private:
    friend void LoadDictionary(int slot, LoadAhead* ahead);
    // Waits until the file is read; the preparation, or nothing when it could not be read.
    std::unique_ptr<PreparedLines> Take();

    std::unique_ptr<PreparedLines> m_prepared;
};

// The leaving-out group of loading `slot`: language B when `slot` is language A, else none.
int LeavingOutGroupOf(int slot);

}  // namespace kalm
