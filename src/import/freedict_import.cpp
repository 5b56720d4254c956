// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/freedict_import.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "import/dict_data.h"
#include "import/dictd_index.h"
#include "import/existing_data_file.h"
#include "import/freedict_entry.h"
#include "import/import_error.h"
#include "languages/language_config.h"
#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "platform/errors.h"
#include "platform/file_set_writer.h"
#include "platform/parallel.h"
#include "platform/text_file.h"
#include "program/app_files.h"

namespace kalm {

namespace {

namespace fs = std::filesystem;

// Turns a dictd dictionary into records for two language slots and merges them into the data files
// of a folder. LocateFreedict settles paths and slots; ImportFreedict then loads the language
// tables, which the mappers copy when constructed, and reads the existing records into two
// collections, source first and target second. MapEntriesByChunks adds the dictionary's records to
// these, or returns false with the collections untouched so that MapEntries can do it from the
// whole data. Sorting, staging and one commit follow. Worker threads share the entries, the stop
// flag and a progress counter, while the collections are filled on the calling thread after the
// workers end.
constexpr size_t ProgressStep = 4096;
// Fewer entries than this are read on one thread.
constexpr size_t MinEntryPiece = 4096;

// Cuts 6 characters, the length of ".index", from the end and 9, the length of "freedict-", from
// the front: "/usr/share/dictd/freedict-eng-nld.index" gives "eng-nld". A name without either part
// keeps its file name as it is.
std::string ShortName(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    if (name.ends_with(".index")) name.resize(name.size() - 6);
    if (name.starts_with("freedict-")) name = name.substr(9);
    return name;
}

// The installed dictionaries of `folder` whose two languages have slots.
std::vector<std::string> FittingDictionaries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception, so the caller can still report the languages as its error.
    for (const auto& item : fs::directory_iterator(folder, error)) {
        const std::string file = item.path().filename().string();
        if (!file.starts_with("freedict-") || !file.ends_with(".index")) continue;
        const std::string name = ShortName(file);
        // The size test comes first because name[3] and substr(4) rely on it: three letters, a
        // hyphen, three letters. A pair of one language with itself is left out, as LocateFreedict
        // refuses it too.
        if (name.size() == 7 && name[3] == '-' && SlotForFreedictCode(name.substr(0, 3)) != 0 &&
            SlotForFreedictCode(name.substr(4)) != 0 && name.substr(0, 3) != name.substr(4)) {
            names.push_back(name);
        }
    }
    // A directory is listed in no particular order; sorting makes the message the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// "eng nld ... (English, Dutch, ...)": the languages a dictionary may pair.
std::string FreedictLanguages() {
    std::string codes;
    std::string names;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageSlotInfo& info = LanguageSlot(slot);
        if (info.freedictCode.empty()) continue;
        codes += (codes.empty() ? "" : " ") + std::string(info.freedictCode);
        names += (names.empty() ? "" : ", ") + std::string(info.language);
    }
    return codes + " (" + names + ")";
}

// Turns the entries into records, the pieces of the index side by side, each with a mapper and
// record buffers of its own; the pieces' records and words left out join the collections in
// the index's order, so the result is that of reading the entries one after the other.
void MapEntries(const std::vector<DictdIndexEntry>& entries, std::string_view data,
                const FreedictFiles& files, bool bothDirections,
                std::array<RecordCollection, 2>& collections, LeftOutCounts& leftOut,
                FreedictProgress* progress, ImportControl* control) {
    const size_t n = entries.size();
    // One piece for each full 4096 entries, at least one and at most one per worker: 10000 entries
    // give 2 pieces, 3000 give 1. An empty index also gets one piece, whose mapper is made
    // although it reads nothing, so the joining loop may dereference it.
    const size_t pieces = std::clamp<size_t>(n / MinEntryPiece, 1, WorkerCount());
    // Only the calling thread asks the caller whether to stop (its answers follow the order of
    // its questions); the others see the answer here.
    std::atomic<bool> stopped{false};
    std::vector<std::optional<FreedictMapper>> mappers(pieces);
    std::atomic<size_t> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    ParallelFor(pieces, 1, [&](size_t firstPiece, size_t lastPiece) {
        WorkerRecords buffers;
        // Only the calling thread tells the progress, which may write to a terminal.
        const bool calling = std::this_thread::get_id() == caller;
        const bool tells = progress != nullptr && calling;
        for (size_t p = firstPiece; p < lastPiece && !stopped.load(); ++p) {
            FreedictMapper& mapper =
                mappers[p].emplace(files.SourceSlot, files.TargetSlot, bothDirections);
            // The end of a piece is computed as the start of the next, so rounding leaves no gap
            // and no overlap: 12289 entries in 3 pieces split at 4096 and 8192.
            const size_t end = n * (p + 1) / pieces;
            for (size_t i = n * p / pieces; i < end; ++i) {
                const DictdIndexEntry& entry = entries[i];
                // The offsets must have been checked against the data before, as ImportFreedict
                // does; substr throws for an offset past the end and silently shortens a length
                // that runs over it.
                mapper.Add(ParseFreedictEntry(data.substr(entry.Offset, entry.Length)), entry.Line);
                // The test is on the position in the whole index, so a multiple of 4096 is counted
                // once, by the piece that holds it. The remainder past the last multiple is not
                // told here: 10000 entries end at 8192, and ImportFreedict tells the full count
                // afterwards.
                if ((i + 1) % ProgressStep == 0) {
                    const size_t total = done.fetch_add(ProgressStep) + ProgressStep;
                    if (tells) progress->EntriesDone(std::min(total, n), n);
                    if (calling && control != nullptr) {
                        if (control->Cancelled()) stopped = true;
                        // Mapping fills the scale up to 90: 8192 of 10000 entries give 73.
                        control->Progress(static_cast<int>(std::min(total, n) * 90 / n));
                    }
                    if (stopped.load()) return;
                }
            }
        }
    });
    // Must come before the joining loop: after a stop some pieces may have no mapper, and the loop
    // dereferences them without a test.
    if (stopped) throw ImportCancelled();
    for (std::optional<FreedictMapper>& mapper : mappers) {
        collections[0].Append(std::move(mapper->Source()));
        collections[1].Append(std::move(mapper->Target()));
        leftOut.Add(mapper->LeftOut());
        // Frees a mapper as soon as its records are moved out, so that they are not all kept until
        // the loop ends.
        mapper.reset();
    }
}

// Reads the entries of a dictzip file in the order of their data, a piece of it at a time, so
// that only the pieces being read are inflated at once rather than the whole data; each piece
// reads its entries in the order of the index, and the records of one word keep that order
// whatever the order of the pieces. False, with nothing taken, when the data is no dictzip
// file, an entry lies past its end, or a chunk or the checksum is wrong: the whole data is
// then read as before, which names the fault.
bool MapEntriesByChunks(const std::vector<DictdIndexEntry>& entries, const FreedictFiles& files,
                        bool bothDirections, std::array<RecordCollection, 2>& collections,
                        LeftOutCounts& leftOut, FreedictProgress* progress,
                        ImportControl* control) {
    const uint64_t needed = DataNeeded(entries);
    CheckDictDataNeeded(needed, files.DataPath);
    const std::unique_ptr<DictzipReader> reader =
        DictzipReader::OpenFile(files.DataPath, static_cast<size_t>(needed));
    if (!reader) return false;
    const size_t n = entries.size();
    for (const DictdIndexEntry& entry : entries) {
        // Written as a subtraction because Offset + Length could wrap around; the first test keeps
        // the subtraction from going below zero. With a size of 100, offset 90 and length 20 fail,
        // since 20 is more than the 10 bytes left.
        if (entry.Offset > reader->Size() || entry.Length > reader->Size() - entry.Offset) {
            return false;
        }
    }
    // Sorts positions rather than the entries, whose index order is needed again below. A position
    // is held in 32 bits, which limits how many entries there may be.
    std::vector<uint32_t> byOffset(n);
    for (size_t i = 0; i < n; ++i) byOffset[i] = static_cast<uint32_t>(i);
    std::stable_sort(byOffset.begin(), byOffset.end(), [&](uint32_t a, uint32_t b) {
        return entries[a].Offset < entries[b].Offset;
    });

    // More pieces than threads, so that little of the data is inflated at any one time.
    const size_t pieces = std::clamp<size_t>(n / MinEntryPiece, 1, WorkerCount() * 4);
    const size_t chunkLength = reader->ChunkLength();
    std::vector<std::optional<FreedictMapper>> mappers(pieces);
    std::atomic<size_t> done{0};
    std::atomic<bool> failed{false};
    // Only the calling thread asks the caller whether to stop; the others see the answer here.
    std::atomic<bool> stopped{false};
    const std::thread::id caller = std::this_thread::get_id();
    ParallelFor(pieces, 1, [&](size_t firstPiece, size_t lastPiece) {
        WorkerRecords buffers;
        const bool calling = std::this_thread::get_id() == caller;
        const bool tells = progress != nullptr && calling;
        std::string data;
        std::vector<uint32_t> piece;
        for (size_t p = firstPiece;
             p < lastPiece && !failed.load(std::memory_order_relaxed) && !stopped.load(); ++p) {
            piece.assign(byOffset.begin() + static_cast<std::ptrdiff_t>(n * p / pieces),
                         byOffset.begin() + static_cast<std::ptrdiff_t>(n * (p + 1) / pieces));
            // Happens for an empty index, whose single piece has no front element to read. Its
            // mapper stays unset, which is why the loops after the workers test for one.
            if (piece.empty()) continue;
            const uint64_t begin = entries[piece.front()].Offset;
            uint64_t end = begin;
            // The piece is sorted by offset, not by end, so the last entry need not reach
            // furthest: one at 0 with 500 bytes outreaches one at 100 with 50.
            for (const uint32_t i : piece) end = std::max(end, entries[i].Offset + entries[i].Length);
            // The first chunk is rounded down and the end rounded up, the end being exclusive.
            // With chunks of 1000 bytes, data from 2500 to 4200 needs chunks 2, 3 and 4, so the
            // range is 2 to 5. The outer max keeps the range from running backwards.
            const size_t firstChunk = static_cast<size_t>(begin / chunkLength);
            const size_t lastChunk = std::max(
                firstChunk, std::min(reader->NeededChunks(),
                                     static_cast<size_t>((end + chunkLength - 1) / chunkLength)));
            if (!reader->Inflate(firstChunk, lastChunk, data)) {
                // The other workers see this before they begin their next piece; what was mapped
                // so far is dropped with the mappers.
                failed = true;
                return;
            }
            // The buffer begins at the start of the first chunk, not at the first entry: with
            // chunks of 1000 and first chunk 2 the base is 2000, so an entry at 2500 is found at
            // 500.
            const uint64_t base = uint64_t{firstChunk} * chunkLength;
            // Puts the positions back into index order. It has to follow the use of piece.front()
            // above, which is the lowest offset only while the piece is in data order.
            std::sort(piece.begin(), piece.end());
            FreedictMapper& mapper =
                mappers[p].emplace(files.SourceSlot, files.TargetSlot, bothDirections);
            for (const uint32_t i : piece) {
                const DictdIndexEntry& entry = entries[i];
                mapper.Add(ParseFreedictEntry(std::string_view(data).substr(
                               static_cast<size_t>(entry.Offset - base),
                               static_cast<size_t>(entry.Length))),
                           entry.Line);
            }
            // The pieces together hold all the entries, so the total ends at n and needs no cap.
            const size_t total = done.fetch_add(piece.size()) + piece.size();
            if (tells) progress->EntriesDone(total, n);
            if (calling && control != nullptr) {
                if (control->Cancelled()) stopped = true;
                control->Progress(static_cast<int>(total * 90 / n));
            }
        }
    });
    // A stop goes before a fault of the data: the whole read would only be stopped again.
    if (stopped) throw ImportCancelled();
    // Nothing may be appended above this line. On false the caller hands the same collections to
    // MapEntries, and records already added would be there twice.
    if (failed || !reader->Verify()) return false;
    for (size_t i = 0; i < 2; ++i) {
        // Counts the records the data file already gave plus those of the mappers, so that the
        // collection is sized once before the appends.
        size_t records = collections[i].Count();
        for (std::optional<FreedictMapper>& mapper : mappers) {
            if (mapper) records += i == 0 ? mapper->Source().Count() : mapper->Target().Count();
        }
        collections[i].Reserve(records);
    }
    for (std::optional<FreedictMapper>& mapper : mappers) {
        if (!mapper) continue;  // a piece without entries
        collections[0].Append(std::move(mapper->Source()));
        collections[1].Append(std::move(mapper->Target()));
        // The pieces come here in data order; LeftOutCounts::Add sorts the examples by index line,
        // so they still are the first of the index.
        leftOut.Add(mapper->LeftOut());
        mapper.reset();
    }
    return true;
}

}  // namespace

int SlotForFreedictCode(std::string_view code) {
    // Slots without a FreeDict code hold an empty one, which an empty argument would otherwise
    // match. LocateFreedict relies on this when a name has no second code.
    if (code.empty()) return 0;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (LanguageSlot(slot).freedictCode == code) return slot;
    }
    return 0;
}

FreedictFiles LocateFreedict(const FreedictImportOptions& options) {
    FreedictFiles files;
    const std::string& given = options.Dictionary;
    // "eng-nld" is a short name and becomes freedict-eng-nld.index in the dictionary folder.
    // Anything with a slash or the .index ending is taken as a path, so "some/eng-nld" fails the
    // next test.
    const bool shortName = given.find('/') == std::string::npos && !given.ends_with(".index");
    files.IndexPath = shortName ? options.DictionaryFolder + "/freedict-" + given + ".index" : given;
    if (!files.IndexPath.ends_with(".index")) {
        throw ImportFileError(given, 0,
                              "not a dictd index: name the .index file or a pair such as eng-nld");
    }
    const std::string name = ShortName(files.IndexPath);
    // A name of another shape goes whole into SourceCode and leaves TargetCode empty, so its
    // target slot is 0 and the error below quotes the name.
    files.SourceCode = name.size() == 7 && name[3] == '-' ? name.substr(0, 3) : name;
    files.TargetCode = name.size() == 7 && name[3] == '-' ? name.substr(4) : "";
    files.SourceSlot = SlotForFreedictCode(files.SourceCode);
    files.TargetSlot = SlotForFreedictCode(files.TargetCode);
    // Tested before the files are looked for, so a pair that does not fit gets the list of those
    // that do. Equal slots are refused because the import reads and writes one data file per slot,
    // and both would be the same file.
    if (files.SourceSlot == 0 || files.TargetSlot == 0 || files.SourceSlot == files.TargetSlot) {
        const std::vector<std::string> fitting = FittingDictionaries(
            shortName ? options.DictionaryFolder : fs::path(files.IndexPath).parent_path().string());
        std::string list;
        for (const std::string& fit : fitting) list += (list.empty() ? "" : ", ") + fit;
        throw ImportFileError(
            files.IndexPath, 0,
            "the languages \"" + name + "\" are not two of Kalmview's: " + FreedictLanguages() +
                "; installed pairs that fit: " + (list.empty() ? std::string("none") : list));
    }
    if (!FileExists(files.IndexPath)) {
        throw ImportFileError(files.IndexPath, 0,
                              "not found" + (shortName ? "; install it with: apt-get install "
                                                         "dict-freedict-" + given
                                                       : std::string()));
    }
    // Removes the 6 characters of ".index". The compressed .dict.dz is preferred when both kinds
    // of data lie beside the index.
    const std::string base = files.IndexPath.substr(0, files.IndexPath.size() - 6);
    files.DataPath = base + ".dict.dz";
    if (!FileExists(files.DataPath)) {
        files.DataPath = base + ".dict";
        if (!FileExists(files.DataPath)) {
            throw ImportFileError(files.IndexPath, 0,
                                  "no data beside the index: neither " + base + ".dict.dz nor " +
                                      base + ".dict exists");
        }
    }
    return files;
}

FreedictImportReport ImportFreedict(const FreedictImportOptions& options,
                                    FreedictProgress* progress) {
    FreedictImportReport report;
    report.Files = LocateFreedict(options);
    const FreedictFiles& files = report.Files;
    std::string folder = options.Folder.empty() ? "." : options.Folder;
    if (folder.back() != '/') folder.push_back('/');
    if (!fs::is_directory(folder)) throw InOutError("Path not found", folder);
    // Has to be done before any FreedictMapper is made, as its constructor copies the code pages
    // and the word type and gender names from the language tables.
    if (!options.LanguagesLoaded) {
        ResetLanguages();
        LoadLanguageConfig(folder, Store().GroupCount);
    }
    ImportControl* const control = options.Control;
    StopIfCancelled(control);

    std::array<RecordCollection, 2> collections{RecordCollection(files.SourceSlot),
                                                RecordCollection(files.TargetSlot)};
    std::array<ExistingDataFile, 2> existing;
    for (size_t i = 0; i < 2; ++i) {
        FreedictSlotSummary& summary = report.Slots[i];
        summary.Slot = collections[i].Slot();
        summary.FilePath = DataFilePath(folder, summary.Slot);
        // The old records go into the collection first; RecordsBefore is later subtracted from the
        // count to tell how many the dictionary added.
        existing[i] = ReadExistingDataFile(summary.FilePath, &collections[i]);
        summary.RecordsBefore = existing[i].Records;
    }

    std::vector<DictdIndexEntry> entries;
    {
        // The enclosing block frees the text of the index before the dictionary data is read.
        const std::string index = ReadFileBytes(files.IndexPath);
        entries = ParseDictdIndex(index, files.IndexPath);
    }
    report.Entries = entries.size();
    StopIfCancelled(control);
    if (!MapEntriesByChunks(entries, files, options.BothDirections, collections, report.LeftOut,
                            progress, control)) {
        const std::string data = ReadDictData(files.DataPath, DataNeeded(entries));
        for (const DictdIndexEntry& entry : entries) {
            // Checks all the entries before the first is mapped, since MapEntries cuts them out
            // without a test of its own. The error names the index line.
            if (entry.Offset > data.size() || entry.Length > data.size() - entry.Offset) {
                throw ImportFileError(files.IndexPath, entry.Line,
                                      "the entry lies past the end of the data (bytes " +
                                          std::to_string(entry.Offset) + " to " +
                                          std::to_string(entry.Offset + entry.Length) + " of " +
                                          std::to_string(data.size()) + " in " + files.DataPath +
                                          ")");
            }
        }
        MapEntries(entries, data, files, options.BothDirections, collections, report.LeftOut,
                   progress, control);
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do; the count
    // was put into the report earlier.
    std::vector<DictdIndexEntry>().swap(entries);
    if (progress != nullptr) progress->EntriesDone(report.Entries, report.Entries);

    FileSetWriter writer;
    for (size_t i = 0; i < 2; ++i) {
        StopIfCancelled(control);
        FreedictSlotSummary& summary = report.Slots[i];
        // Must be taken before SortAndMerge changes the count: 1000 records before and 1300 now
        // mean 300 made. RecordsWritten reads the count again after merging. With one direction
        // the target slot makes 0 records, yet its file is staged as well.
        summary.RecordsMade = collections[i].Count() - summary.RecordsBefore;
        summary.Merged = collections[i].SortAndMerge();
        summary.FullMerges = collections[i].DroppedInMerges();
        summary.ReplacedValues = collections[i].MergedAwayLines().size();
        summary.RecordsWritten = collections[i].Count();
        StageDataFile(writer, summary.FilePath, existing[i], collections[i], {});
    }
    // The last point at which the import can be cancelled; after it the caller is told of the
    // commit and not asked again.
    StopIfCancelled(control);
    if (control != nullptr) control->Committing();
    writer.Commit();
    return report;
}

}  // namespace kalm
