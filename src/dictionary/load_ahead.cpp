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
    std::string_view headword;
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

// Whether the load, having kept the record before `prepared` in the stretch, keeps its line
// as an entry as it is and only appends what was compared ahead (LoadRun::TakeCompared): no
// merge to work out, nothing to log, the order kept.
bool IsPlain(const PreparedLine& prepared) {
    constexpr uint8_t needed =
        PreparedLine::Glanced | PreparedLine::Related | PreparedLine::InOrder;
    constexpr uint8_t barred = PreparedLine::OneWord | PreparedLine::Descending;
    return (prepared.flags & (needed | barred)) == needed;
}

// Prepares one stretch: every line as the load will take it, the keys compared with those of
// the record line kept before within the stretch. Plain entries are gathered whole with their
// digest; whatever the preparation cannot settle (a comment, a fault, a long line, the first
// kept line of the stretch) is left to the load, line by line.
void PrepareRange(const PreparedLines& file, PreparedRange& range) {
    const std::string_view text = file.text;
    const size_t expected = (range.end - range.begin) / 64;
    PlainEntries& plain = range.plain;
    plain.lines.reserve(expected);
    plain.digest.HeadwordHashes.reserve(expected);
    plain.digest.TranslatedGroups.reserve(expected);
    plain.digest.SameHeadword.reserve(expected);
    std::string identity;
    std::string sort;
    KeptKeys kept;
    bool haveKept = false;
    // Only the first stretch knows the record line before its first: none.
    std::string_view lastRecordLine;
    bool knowLastRecordLine = range.begin == 0;
    size_t seen = 0;
    const auto single = [&](size_t start, std::string_view line, const PreparedLine& prepared) {
        range.singles.push_back({start, line.size(), plain.lines.size(), prepared});
    };
    for (size_t at = range.begin; at < range.end; ++seen) {
        if ((seen & 1023) == 0 && file.stop.load(std::memory_order_relaxed)) return;
        const size_t start = at;
        const LineExtent extent = LineFrom(text, at);
        const std::string_view line = text.substr(at, extent.length);
        at = extent.next;
        PreparedLine prepared;
        if (!line.empty() && line.front() == '#') {  // set aside, or the index begins
            single(start, line, prepared);
            continue;
        }
        if (knowLastRecordLine && line == lastRecordLine) {  // a repeat is passed over
            single(start, line, prepared);
            continue;
        }
        lastRecordLine = line;
        knowLastRecordLine = true;
        RecordGlance glance;
        try {
            glance = GlanceRecord(line, file.group);
        } catch (const ConvertError&) {
            haveKept = false;  // the load meets the fault in its place
            single(start, line, prepared);
            continue;
        }
        if (line.size() > UINT16_MAX) {
            haveKept = false;
            single(start, line, prepared);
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
        if (file.group != 0 && !IsPresent(glance.FirstTranslation)) {  // left out
            single(start, line, prepared);
            continue;
        }
        try {
            KeysOfLine(file.slot, line, glance.Headword, identity, sort);
        } catch (const ConvertError&) {
            haveKept = false;
            single(start, line, prepared);
            continue;
        }
        prepared.hash = HeadwordHash(glance.Headword);
        if (haveKept) {
            // EntryAfter of the two lines, from the sort keys of their headwords in hand.
            const bool after =
                kept.identity != identity ? kept.identity > identity : kept.sort > sort;
            // The load compares with a blank sort key as with its own.
            if (kept.sort.empty()) kept.sort = sort;
            const size_t cut = OrderedCut(kept.sort, sort);
            if (cut == SIZE_MAX || cut < PreparedLine::NoCut) {
                prepared.cut = cut == SIZE_MAX ? PreparedLine::NoCut : static_cast<uint16_t>(cut);
                prepared.flags |= PreparedLine::Related;
                if (SameWord(kept.identity, kept.headword, identity, glance.Headword)) {
                    prepared.flags |= PreparedLine::OneWord;
                }
                if (CompareEntryKeys(kept.identity, kept.sort, identity, sort) > 0) {
                    prepared.flags |= PreparedLine::Descending;
                }
                if (!after) prepared.flags |= PreparedLine::InOrder;
                if (kept.headword == glance.Headword) {
                    prepared.flags |= PreparedLine::SameHeadword;
                }
            }
        }
        if (IsPlain(prepared)) {
            plain.lines.push_back(line);
            EntryDigest& digest = plain.digest;
            digest.HeadwordHashes.push_back(prepared.hash);
            digest.TranslatedGroups.push_back(prepared.presentGroups);
            digest.SameHeadword.push_back((prepared.flags & PreparedLine::SameHeadword) != 0);
            if (prepared.cut != PreparedLine::NoCut) {
                plain.cuts.emplace_back(plain.lines.size() - 1, prepared.cut);
            }
        } else {
            single(start, line, prepared);
        }
        kept.headword = glance.Headword;
        std::swap(kept.identity, identity);
        std::swap(kept.sort, sort);
        haveKept = true;
    }
    range.prepared = true;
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
            range.prepared = false;  // the load does the work of the stretch itself
        }
        if (!range.prepared) {
            range.singles = {};
            range.plain = {};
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

std::string_view LoadAhead::WaitText() {
    if (!m_prepared) return {};
    m_prepared->WaitReady();
    return m_prepared->complete && !m_prepared->index ? m_prepared->text : std::string_view{};
}

FileVersion LoadAhead::TextVersion() const {
    return m_prepared ? m_prepared->block.read.version : FileVersion{};
}

std::unique_ptr<PreparedLines> LoadAhead::Take() {
    if (!m_prepared) return nullptr;
    m_prepared->WaitReady();
    if (!m_prepared->complete) return nullptr;
    return std::move(m_prepared);
}

PreparationSettings& PreparationAhead() { return TheProgram().LookAhead.Get(); }

}  // namespace kalm
