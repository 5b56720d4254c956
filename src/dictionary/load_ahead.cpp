// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/load_ahead.h"

#include <sys/stat.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <utility>

#include "dictionary/order_check.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_version.h"
#include "platform/parallel.h"
#include "program/identity.h"
#include "program/program.h"

namespace kalm {

namespace {

// The record line kept before, as the preparation of a stretch follows it.
struct KeptKeys {
    std::string_view line;
    std::string identity;
    std::string sort;
};

}  // namespace

int LeavingOutGroupOf(int slot) {
    const AppState& app = App();
    if (app.LangA <= 0 || app.LangB <= 0 || app.LangB > LanguageCount || slot != app.LangA) {
        return 0;
    }
    return app.LangB;
}

namespace {

// Prepares one stretch: every line as the load will take it, the keys compared with those of
// the record line kept before within the stretch. Whatever the preparation cannot settle
// (a fault, a long line, the first kept line of the stretch) is left to the load.
void PrepareRange(const PreparedLines& file, PreparedRange& range) {
    const std::string_view text = file.text;
    range.lines.reserve((range.end - range.begin) / 64);
    std::string identity;
    std::string sort;
    KeptKeys kept;
    bool haveKept = false;
    // Only the first stretch knows the record line before its first: none.
    std::string_view lastRecordLine;
    bool knowLastRecordLine = range.begin == 0;
    for (size_t at = range.begin; at < range.end;) {
        if ((range.lines.size() & 1023) == 0 && file.stop.load(std::memory_order_relaxed)) {
            range.lines.clear();
            return;
        }
        const LineExtent extent = LineFrom(text, at);
        const std::string_view line = text.substr(at, extent.length);
        at = extent.next;
        PreparedLine& prepared = range.lines.emplace_back();
        if (!line.empty() && line.front() == '#') continue;  // set aside, or the index begins
        if (knowLastRecordLine && line == lastRecordLine) continue;  // a repeat is passed over
        lastRecordLine = line;
        knowLastRecordLine = true;
        RecordGlance glance;
        try {
            glance = GlanceRecord(line, file.group);
        } catch (const ConvertError&) {
            haveKept = false;  // the load meets the fault in its place
            continue;
        }
        if (line.size() > UINT16_MAX) {
            haveKept = false;
            continue;
        }
        prepared.flags = PreparedLine::Glanced;
        prepared.presentGroups = glance.PresentGroups;
        prepared.headwordLength = static_cast<uint16_t>(glance.Headword.size());
        // An empty word is any empty view.
        prepared.firstStart = glance.FirstTranslation.empty()
                                  ? 0
                                  : static_cast<uint16_t>(glance.FirstTranslation.data() -
                                                          line.data());
        prepared.firstLength = static_cast<uint16_t>(glance.FirstTranslation.size());
        if (file.group != 0 && !IsPresent(glance.FirstTranslation)) continue;  // left out
        try {
            KeysOfLine(file.slot, line, glance.Headword, identity, sort);
        } catch (const ConvertError&) {
            haveKept = false;
            continue;
        }
        prepared.hash = HeadwordHash(glance.Headword);
        if (haveKept) {
            // The load compares with a blank sort key as with its own.
            if (kept.sort.empty()) kept.sort = sort;
            const size_t cut = OrderedCut(kept.sort, sort);
            if (cut == SIZE_MAX || cut < PreparedLine::NoCut) {
                prepared.cut = cut == SIZE_MAX ? PreparedLine::NoCut : static_cast<uint16_t>(cut);
                prepared.flags |= PreparedLine::Related;
                const std::string_view keptHeadword = HeadwordOf(kept.line);
                if (SameWord(kept.identity, keptHeadword, identity, glance.Headword)) {
                    prepared.flags |= PreparedLine::OneWord;
                }
                if (CompareEntryKeys(kept.identity, kept.sort, identity, sort) > 0) {
                    prepared.flags |= PreparedLine::Descending;
                }
                if (!EntryAfter(file.slot, kept.line, kept.identity, line, identity)) {
                    prepared.flags |= PreparedLine::InOrder;
                }
                if (keptHeadword == glance.Headword) {
                    prepared.flags |= PreparedLine::SameHeadword;
                }
            }
        }
        kept.line = line;
        std::swap(kept.identity, identity);
        std::swap(kept.sort, sort);
        haveKept = true;
    }
}

// Takes stretches until none is left.
void PrepareRanges(PreparedLines& file) {
    for (;;) {
        const size_t r = file.nextRange.fetch_add(1);
        if (r >= file.ranges.size()) return;
        PreparedRange& range = *file.ranges[r];
        try {
            if (!file.stop.load(std::memory_order_relaxed)) PrepareRange(file, range);
        } catch (...) {
            range.lines.clear();  // the load does the work of the stretch itself
        }
        range.MarkDone();
        if (file.rangesLeft.fetch_sub(1) == 1) Signal(*file.finished);
    }
}

// The hash an index of the bytes read is tied to, computed once.
void HashText(PreparedLines& file) {
    if (file.hashed) return;
    file.contentHash = ContentHashOf(file.text, file.block.read.afterEndOfText);
    file.hashed = true;
}

// The index an earlier load of this file left, when it holds for the bytes just read.
void TakeIndex(PreparedLines& file, std::optional<LoadIndex> index) {
    try {
        if (!index || !(index->version == file.block.read.version) || index->setup != file.setup) {
            return;
        }
        HashText(file);
        if (index->contentHash != file.contentHash) return;
        if (!IndexFitsText(*index, file.text)) return;
        file.indexedEntries.AdoptHeld(EntryViewsOf(*index, file.text));
        file.index = std::move(index);
    } catch (...) {
        file.index.reset();  // the load works it out itself
        file.indexedEntries.clear();
    }
}

// The reader of LoadAhead: the whole file, then its stretches on several threads.
void ReadAndPrepare(PreparedLines& file, std::string path) {
    // The index an earlier load left is read beside the file.
    std::optional<LoadIndex> found;
    std::thread indexReader;
    if (file.useIndex) {
        try {
            indexReader = std::thread([&found, &path] { found = ReadLoadIndex(path); });
        } catch (...) {
            // No thread: the file is loaded in full.
        }
    }
    try {
        // Only a plain file: anything else (a pipe, a device) is read line by line as the load
        // goes, where it may also wait.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            file.block = ReadTextBlock(path);
            file.text = file.block.Text();
            file.complete = true;
        }
    } catch (...) {
        file.complete = false;
    }
    if (indexReader.joinable()) indexReader.join();
    if (file.complete && found) TakeIndex(file, std::move(found));
    if (file.complete && !file.stop && !file.index) {
        const std::string_view text = file.text;
        for (size_t begin = 0; begin < text.size();) {
            const size_t end = LineStartAtOrAfter(text, begin + file.rangeBytes);
            auto range = std::make_unique<PreparedRange>();
            range->begin = begin;
            range->end = end;
            file.ranges.push_back(std::move(range));
            begin = end;
        }
    }
    file.rangesLeft = file.ranges.size();
    if (file.ranges.empty()) Signal(*file.finished);
    Signal(file.ready);
    if (file.ranges.empty()) return;
    // The hash the load's index will be tied to is worked out while the reader would wait
    // anyway, or beside the workers.
    if (file.after) {
        if (file.useIndex) HashText(file);
        WaitFor(*file.after);
    }
    // The reader itself is one of the threads.
    const size_t threads = std::min(WorkerCount(), file.ranges.size());
    for (size_t i = 1; i < threads; ++i) file.workers.emplace_back(PrepareRanges, std::ref(file));
    if (file.useIndex) HashText(file);
    PrepareRanges(file);
}

}  // namespace

LoadAhead::LoadAhead(int slot, const LoadAhead* after)
    : m_prepared(std::make_unique<PreparedLines>()) {
#ifdef __GLIBC__
    // One heap for every thread: what the workers allocate and the load frees as it passes
    // serves the load's own entries, instead of staying with heaps of the workers'.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The tables the keys read are set up here, before any worker reads them.
    (void)Languages();
    (void)Store();
    m_prepared->slot = slot;
    m_prepared->group = LeavingOutGroupOf(slot);
    m_prepared->useIndex = PreparationAhead().useIndex;
    if (m_prepared->useIndex) m_prepared->setup = LoadSetupDigest(slot, m_prepared->group);
    if (after != nullptr && after->m_prepared) m_prepared->after = after->m_prepared->finished;
    if (!PreparationAhead().enabled) {
        Signal(m_prepared->ready);
        Signal(*m_prepared->finished);
        return;
    }
    m_prepared->reader =
        std::thread(ReadAndPrepare, std::ref(*m_prepared), Store().DataFileName[slot]);
}

LoadAhead::~LoadAhead() = default;

void LoadAhead::Wait() {
    if (!m_prepared) return;
    m_prepared->WaitReady();
    for (const std::unique_ptr<PreparedRange>& range : m_prepared->ranges) range->WaitDone();
}

std::unique_ptr<PreparedLines> LoadAhead::Take() {
    if (!m_prepared) return nullptr;
    m_prepared->WaitReady();
    if (!m_prepared->complete) return nullptr;
    return std::move(m_prepared);
}

PreparationSettings& PreparationAhead() { return TheProgram().LookAhead.Get(); }

}  // namespace kalm
