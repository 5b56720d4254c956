// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/dict_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "import/import_error.h"
#include "platform/parallel.h"
#include "platform/text_file.h"

namespace kalm {

namespace {

// The casts matter where char is signed: 0x8B would then be negative and never compare equal.
bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// The size a gzip member says it holds (modulo 4 GiB), as a first guess for the buffer.
size_t AnnouncedSize(std::string_view bytes) {
    // A 10-byte header and an 8-byte trailer are the least a gzip member can have.
    if (bytes.size() < 18) return 0;
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const size_t n = bytes.size();
    // The length is stored low byte first: 00 01 00 00 gives 256.
    return b(n - 4) | (b(n - 3) << 8) | (b(n - 2) << 16) | (b(n - 1) << 24);
}

// Fewer chunks (of about 58 KiB) than this are inflated on one thread.
constexpr size_t MinChunksPerPiece = 16;

uint32_t Little(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = width; i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    }
    return value;
}

// How many bytes of `bytes` the raw deflate data that begins it takes, up to the end of its
// final block; nullopt when it does not end.
std::optional<size_t> DeflateLength(std::string_view bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
    std::string scratch(1 << 16, '\0');
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
        stream.avail_out = static_cast<uInt>(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const size_t used = static_cast<size_t>(stream.total_in);
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return used;
}

// Where the chunks of a dictzip file lie and what the whole makes.
struct DictzipLayout {
    size_t ChunkLength = 0;           // what every chunk but the last inflates to
    std::vector<size_t> ChunkStarts;  // into the file, one more than there are chunks
    size_t Size = 0;                  // the inflated length the trailer gives
    uint32_t Checksum = 0;            // the CRC-32 the trailer gives
};

// The longest file name and comment in a header that the chunks are read for.
constexpr size_t HeaderNameRoom = 4096;

// The layout of the bytes of `source` when they are one dictzip member with nothing after it
// but zero bytes; nullopt for anything the stream reader must look at (several members, a
// header checksum, flags zlib refuses, a chunk table that does not add up).
std::optional<DictzipLayout> ReadDictzipLayout(const DictzipSource& source) {
    constexpr unsigned FlagHeaderCrc = 2;
    constexpr unsigned FlagExtra = 4;
    constexpr unsigned FlagName = 8;
    constexpr unsigned FlagComment = 16;
    std::string bytes;
    if (!source.Read(0, std::min<size_t>(source.Size, 12), bytes) || bytes.size() < 12 ||
        !IsGzip(bytes) || static_cast<unsigned char>(bytes[2]) != 8) {
        return std::nullopt;
    }
    const unsigned flags = static_cast<unsigned char>(bytes[3]);
    if ((flags & FlagExtra) == 0 || (flags & (FlagHeaderCrc | 0xE0)) != 0) return std::nullopt;
    const size_t extraLength = Little(bytes, 10, 2);
    size_t at = 12 + extraLength;
    if (at > source.Size ||
        !source.Read(0, std::min(source.Size, at + HeaderNameRoom), bytes)) {
        return std::nullopt;
    }
    const std::string_view extra = std::string_view(bytes).substr(12, extraLength);
    for (const unsigned flag : {FlagName, FlagComment}) {
        if ((flags & flag) == 0) continue;
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos) return std::nullopt;
        at = end + 1;
    }
    DictzipLayout layout;
    size_t field = 0;
    while (field + 4 <= extra.size()) {
        const size_t length = Little(extra, field + 2, 2);
        if (field + 4 + length > extra.size()) return std::nullopt;
        if (extra[field] == 'R' && extra[field + 1] == 'A' && length >= 6) {
            layout.ChunkLength = Little(extra, field + 6, 2);
            const size_t count = Little(extra, field + 8, 2);
            if (layout.ChunkLength == 0 || count == 0 || length < 6 + 2 * count) {
                return std::nullopt;
            }
            layout.ChunkStarts.push_back(at);
            for (size_t k = 0; k < count; ++k) {
                layout.ChunkStarts.push_back(layout.ChunkStarts.back() +
                                             Little(extra, field + 10 + 2 * k, 2));
            }
            break;
        }
        field += 4 + length;
    }
    if (layout.ChunkStarts.empty() || layout.ChunkStarts.back() > source.Size) return std::nullopt;
    // dictzip lists the last chunk without the few bytes of the final block after it: the
    // deflate data ends where the last chunk, read on, ends the stream.
    const size_t lastStart = layout.ChunkStarts[layout.ChunkStarts.size() - 2];
    std::string tail;
    if (!source.Read(lastStart, source.Size - lastStart, tail)) return std::nullopt;
    const std::optional<size_t> lastLength = DeflateLength(tail);
    if (!lastLength || lastStart + *lastLength < layout.ChunkStarts.back()) return std::nullopt;
    layout.ChunkStarts.back() = lastStart + *lastLength;
    if (*lastLength + 8 > tail.size()) return std::nullopt;
    layout.Checksum = Little(tail, *lastLength, 4);
    layout.Size = Little(tail, *lastLength + 4, 4);
    const size_t count = layout.ChunkStarts.size() - 1;
    if (layout.Size > (count - 1) * layout.ChunkLength + layout.ChunkLength ||
        (count > 1 && layout.Size <= (count - 1) * layout.ChunkLength)) {
        return std::nullopt;
    }
    if (!std::all_of(tail.begin() + static_cast<std::ptrdiff_t>(*lastLength + 8), tail.end(),
                     [](char c) { return c == 0; })) {
        return std::nullopt;
    }
    return layout;
}

// Inflates one chunk into exactly `length` bytes at `out`. A chunk but the last must end where
// a block ends, on a byte boundary, so that the stream reader, arriving there, starts the next
// chunk in the very state a fresh reader does; the last must end the deflate data.
bool InflateChunk(std::string_view chunk, bool last, char* out, size_t length) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    stream.avail_in = static_cast<uInt>(chunk.size());
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = static_cast<uInt>(length);
    int status = inflate(&stream, Z_SYNC_FLUSH);
    if (status == Z_OK && stream.avail_in > 0) {
        // The output is full; what input is left must make nothing more (the empty block that
        // ends a chunk).
        char spare = 0;
        stream.next_out = reinterpret_cast<Bytef*>(&spare);
        stream.avail_out = 1;
        status = inflate(&stream, Z_SYNC_FLUSH);
        if (stream.avail_out != 1) status = Z_DATA_ERROR;
    }
    const bool filled = stream.avail_in == 0 && stream.total_out == length;
    // data_type: the bits left in the last byte, 64 in the last block, 128 between blocks.
    const bool ok = filled && (last ? status == Z_STREAM_END
                                    : (status == Z_OK || status == Z_BUF_ERROR) &&
                                          stream.data_type == 128);
    inflateEnd(&stream);
    return ok;
}

}  // namespace

uint64_t DataNeeded(const std::vector<DictdIndexEntry>& entries) {
    uint64_t needed = 0;
    // Offsets and lengths stay below 2^48, so their sum cannot overflow.
    for (const DictdIndexEntry& entry : entries)
        needed = std::max(needed, entry.Offset + entry.Length);
    return needed;
}

void CheckDictDataNeeded(uint64_t needed, const std::string& fileName) {
    if (needed <= MaxDictDataSize) return;
    throw ImportFileError(fileName, 0,
                          "the index needs " + std::to_string(needed) +
                              " bytes of this data, more than the 1 GiB a dictionary may have");
}

std::string InflateGzip(std::string_view compressed, const std::string& fileName, size_t limit) {
    if (std::optional<std::string> chunks = InflateDictzipChunks(compressed, limit)) {
        return std::move(*chunks);
    }
    return InflateGzipStream(compressed, fileName, limit);
}

struct DictzipReader::Layout : DictzipLayout {};

bool DictzipSource::Read(size_t at, size_t length, std::string& into) const {
    if (Fd < 0) {
        if (at > Bytes.size()) return false;
        into.assign(Bytes.substr(at, length));
        return into.size() == length;
    }
    into.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(Fd, into.data() + done, length - done,
                                  static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        // A file shortened meanwhile ends the read early: the stream reader then decides.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::unique_ptr<DictzipReader> DictzipReader::Open(std::string_view compressed, size_t limit) {
    return Open(DictzipSource{compressed, -1, compressed.size()}, limit);
}

std::unique_ptr<DictzipReader> DictzipReader::OpenFile(const std::string& path, size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<DictzipReader> reader =
        Open(DictzipSource{{}, fd, static_cast<size_t>(st.st_size)}, limit);
    if (!reader) {
        ::close(fd);
        return nullptr;
    }
    reader->m_ownsFd = true;
    return reader;
}

std::unique_ptr<DictzipReader> DictzipReader::Open(const DictzipSource& source, size_t limit) {
    std::optional<DictzipLayout> layout = ReadDictzipLayout(source);
    if (!layout) return nullptr;
    std::unique_ptr<DictzipReader> reader(new DictzipReader);
    reader->m_source = source;
    const size_t count = layout->ChunkStarts.size() - 1;
    // The stream reader stops once it has made `limit` bytes, checking nothing after them; so
    // do the chunks, and only a read to the end checks the checksum.
    const size_t needed = limit / layout->ChunkLength + (limit % layout->ChunkLength != 0 ? 1 : 0);
    reader->m_whole = needed >= count;
    reader->m_chunks = reader->m_whole ? count : needed;
    reader->m_size = std::min(limit, reader->m_whole ? layout->Size
                                                     : reader->m_chunks * layout->ChunkLength);
    reader->m_checks = std::make_unique<std::atomic<uint64_t>[]>(reader->m_chunks);
    for (size_t k = 0; k < reader->m_chunks; ++k) reader->m_checks[k] = 0;
    reader->m_layout = std::make_unique<Layout>();
    static_cast<DictzipLayout&>(*reader->m_layout) = std::move(*layout);
    return reader;
}

DictzipReader::~DictzipReader() {
    if (m_ownsFd) ::close(m_source.Fd);
}

size_t DictzipReader::ChunkLength() const { return m_layout->ChunkLength; }

bool DictzipReader::Inflate(size_t first, size_t last, std::string& out) {
    const DictzipLayout& layout = *m_layout;
    const size_t count = layout.ChunkStarts.size() - 1;
    // What the chunks make in all, before the cut at the limit.
    const size_t made = m_whole ? layout.Size : m_chunks * layout.ChunkLength;
    const size_t begin = first * layout.ChunkLength;
    const size_t end = std::min(made, last * layout.ChunkLength);
    out.resize(end - begin);
    std::string input;
    if (last > first && !m_source.Read(layout.ChunkStarts[first],
                                       layout.ChunkStarts[last] - layout.ChunkStarts[first], input)) {
        m_failed = true;
        return false;
    }
    for (size_t k = first; k < last; ++k) {
        const size_t at = k * layout.ChunkLength;
        const size_t length = std::min(layout.ChunkLength, made - at);
        char* into = out.data() + (at - begin);
        if (!InflateChunk(std::string_view(input).substr(
                              layout.ChunkStarts[k] - layout.ChunkStarts[first],
                              layout.ChunkStarts[k + 1] - layout.ChunkStarts[k]),
                          k + 1 == count, into, length)) {
            m_failed = true;
            return false;
        }
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(into),
                                static_cast<uInt>(length));
        m_checks[k].store((uint64_t{1} << 32) | crc, std::memory_order_relaxed);
    }
    if (end > m_size) out.resize(m_size - begin);
    return true;
}

bool DictzipReader::Verify() {
    if (m_failed) return false;
    std::vector<size_t> unseen;
    for (size_t k = 0; k < m_chunks; ++k) {
        if (m_checks[k].load(std::memory_order_relaxed) == 0) unseen.push_back(k);
    }
    ParallelFor(unseen.size(), MinChunksPerPiece, [&](size_t begin, size_t end) {
        std::string scratch;
        for (size_t i = begin; i < end && !m_failed.load(std::memory_order_relaxed); ++i) {
            Inflate(unseen[i], unseen[i] + 1, scratch);
        }
    });
    if (m_failed) return false;
    if (!m_whole) return true;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (size_t k = 0; k < m_chunks; ++k) {
        const size_t at = k * m_layout->ChunkLength;
        const size_t length = std::min(m_layout->ChunkLength, m_layout->Size - at);
        crc = crc32_combine(crc, static_cast<uLong>(m_checks[k].load() & 0xFFFFFFFFu),
                            static_cast<z_off_t>(length));
    }
    return crc == m_layout->Checksum;
}

std::optional<std::string> InflateDictzipChunks(std::string_view compressed, size_t limit) {
    const std::unique_ptr<DictzipReader> reader = DictzipReader::Open(compressed, limit);
    if (!reader) return std::nullopt;
    std::string out(reader->Size(), '\0');
    const size_t chunkLength = reader->ChunkLength();
    std::atomic<bool> failed{false};
    ParallelFor(reader->NeededChunks(), MinChunksPerPiece, [&](size_t begin, size_t end) {
        std::string piece;
        if (failed.load(std::memory_order_relaxed) || !reader->Inflate(begin, end, piece)) {
            failed = true;
            return;
        }
        std::copy(piece.begin(), piece.end(), out.begin() + static_cast<std::ptrdiff_t>(begin * chunkLength));
    });
    if (failed || !reader->Verify()) return std::nullopt;
    return out;
}

std::string InflateGzipStream(std::string_view compressed, const std::string& fileName,
                              size_t limit) {
    std::string out;
    out.reserve(std::min({AnnouncedSize(compressed), compressed.size() * 16, limit}) + 1024);
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip wrapper, whose checksum and length zlib then verifies.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        throw ImportFileError(fileName, 0, "the decompressor could not start");
    }
    struct Ender {
        z_stream* s;
        ~Ender() { inflateEnd(s); }
    } ender{&stream};

    size_t consumed = 0;
    while (consumed < compressed.size() && out.size() < limit) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
        const size_t available = compressed.size() - consumed;
        stream.avail_in = static_cast<uInt>(std::min<size_t>(available, 1u << 30));
        const size_t before = stream.avail_in;
        int status = Z_OK;
        while (status == Z_OK && out.size() < limit) {
            if (out.size() == out.capacity()) {
                out.reserve(std::min(out.capacity() * 2 + 65536, limit));
            }
            const size_t used = out.size();
            out.resize(std::min(out.capacity(), limit));
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            stream.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - used, 1u << 30));
            const size_t room = stream.avail_out;
            status = inflate(&stream, Z_NO_FLUSH);
            out.resize(used + (room - stream.avail_out));
            if (status == Z_BUF_ERROR && stream.avail_in > 0) status = Z_OK;  // output was full
            if (status == Z_BUF_ERROR) break;
        }
        const size_t used = before - stream.avail_in;
        const size_t at = consumed + used;
        // What the index needs is there; the rest is not made.
        if (out.size() >= limit) break;
        if (status == Z_STREAM_END) {
            consumed = at;
            // dictzip pads nothing, but gzip allows zero bytes after the last member.
            if (std::all_of(compressed.begin() + static_cast<std::ptrdiff_t>(consumed),
                            compressed.end(), [](char c) { return c == 0; })) {
                break;
            }
            if (!IsGzip(compressed.substr(consumed))) {
                throw ImportFileError(fileName, 0,
                                      "unknown data after the compressed data at byte " +
                                          std::to_string(consumed));
            }
            inflateReset(&stream);
            continue;
        }
        if (status == Z_BUF_ERROR || (status == Z_OK && at >= compressed.size())) {
            throw ImportFileError(fileName, 0,
                                  "the compressed data ends early, after " +
                                      std::to_string(compressed.size()) +
                                      " bytes (a truncated file)");
        }
        throw ImportFileError(fileName, 0,
                              "the compressed data is corrupt near byte " + std::to_string(at) +
                                  (stream.msg != nullptr ? std::string(" (") + stream.msg + ")"
                                                         : std::string()));
    }
    if (compressed.empty()) {
        throw ImportFileError(fileName, 0, "the file is empty");
    }
    return out;
}

std::string ReadDictData(const std::string& path, uint64_t needed) {
    CheckDictDataNeeded(needed, path);
    std::string bytes = ReadFileBytes(path);
    if (!IsGzip(bytes)) {
        if (path.ends_with(".dz") || path.ends_with(".gz")) {
            throw ImportFileError(path, 0, "not gzip-compressed data, as its name promises");
        }
        if (bytes.size() > needed) bytes.resize(static_cast<size_t>(needed));
        return bytes;
    }
    return InflateGzip(bytes, path, static_cast<size_t>(needed));
}

}  // namespace kalm
