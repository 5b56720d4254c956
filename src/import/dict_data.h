// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data file of a dictd dictionary: plain text (".dict") or compressed with gzip or
// dictzip (".dict.dz", which any gzip reader can read from the start).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/dictd_index.h"

namespace kalm {

// The most uncompressed data a dictionary may need: a larger index is refused before
// anything is inflated.
inline constexpr uint64_t MaxDictDataSize = uint64_t{1} << 30;

// The uncompressed bytes the index's entries need: their largest end (offset plus length).
uint64_t DataNeeded(const std::vector<DictdIndexEntry>& entries);

// Throws ImportFileError naming `fileName` when `needed` is more than MaxDictDataSize.
void CheckDictDataNeeded(uint64_t needed, const std::string& fileName);

// The uncompressed bytes of `compressed`, one or more gzip members one after the other, up to
// the first `limit` of them: inflating stops there, so what follows is neither made nor
// checked. Throws ImportFileError naming `fileName` and the byte where the data is corrupt, or
// saying that it ends early.
// Inflates the chunks of a dictzip file side by side when it is one, else as
// InflateGzipStream does; either way the result and the errors are those of InflateGzipStream.
std::string InflateGzip(std::string_view compressed, const std::string& fileName,
                        size_t limit = SIZE_MAX);

// The reader of any gzip data, one member after the other on one thread.
std::string InflateGzipStream(std::string_view compressed, const std::string& fileName,
                              size_t limit = SIZE_MAX);

// The bytes InflateGzipStream gives for `compressed` up to `limit`, made by inflating the
// chunks of a dictzip file (one gzip member whose "RA" field lists chunks that each begin
// afresh) on several threads. nullopt for anything else, for a chunk that does not inflate on
// its own, and when the whole data's checksum or length is wrong: the stream reader then
// decides, and names the fault.
std::optional<std::string> InflateDictzipChunks(std::string_view compressed, size_t limit = SIZE_MAX);

// Where a dictzip reader takes its bytes: `Bytes`, or the open file `Fd` of `Size` bytes.
struct DictzipSource {
    std::string_view Bytes;
    int Fd = -1;
    size_t Size = 0;
    // The `length` bytes from `at`; false when there are fewer (a file shortened meanwhile).
    bool Read(size_t at, size_t length, std::string& into) const;
};

// The chunks of a dictzip file, inflated a few at a time on any thread, for a reader that
// needs only parts of the data at once. Whatever InflateDictzipChunks refuses is refused here.
class DictzipReader {
public:
    // Null when `compressed` is no dictzip file InflateDictzipChunks would take; `compressed`
    // must outlive the reader.
    static std::unique_ptr<DictzipReader> Open(std::string_view compressed, size_t limit);
    // The same for the file `path`, read a piece at a time as the chunks are inflated rather
    // than held whole; null also when it cannot be opened (the whole read then names why).
    static std::unique_ptr<DictzipReader> OpenFile(const std::string& path, size_t limit);
    ~DictzipReader();

    // The bytes InflateGzipStream gives up to the limit: what the chunks below NeededChunks make.
    size_t Size() const { return m_size; }
    size_t ChunkLength() const;
    size_t NeededChunks() const { return m_chunks; }

    // Inflates chunks [first, last) (below NeededChunks) into `out`, cut at Size; false when
    // one does not inflate on its own. Safe on several threads at once.
    bool Inflate(size_t first, size_t last, std::string& out);

    // Whether the data up to the limit is what InflateGzipStream would give: every needed
    // chunk inflated on its own (those that Inflate did not see are inflated now, on several
    // threads) and, when they reach the end, the checksum agrees.
    bool Verify();

private:
    struct Layout;
    DictzipReader() = default;
    static std::unique_ptr<DictzipReader> Open(const DictzipSource& source, size_t limit);
    DictzipSource m_source;
    bool m_ownsFd = false;
    std::unique_ptr<Layout> m_layout;
    size_t m_chunks = 0;
    size_t m_size = 0;
    bool m_whole = false;
    std::unique_ptr<std::atomic<uint64_t>[]> m_checks;  // per chunk: 1 << 32 | its CRC-32
    std::atomic<bool> m_failed{false};
};

// Reads the first `needed` bytes of a data file (CheckDictDataNeeded first): inflated when it
// begins with the gzip signature, else as they are. Throws InOutError when it cannot be read,
// ImportFileError when it is corrupt or needs too much.
std::string ReadDictData(const std::string& path, uint64_t needed = MaxDictDataSize);

}  // namespace kalm
