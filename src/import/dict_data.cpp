// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/dict_data.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "import/import_error.h"
#include "platform/text_file.h"

namespace kalm {

namespace {

bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// The size a gzip member says it holds (modulo 4 GiB), as a first guess for the buffer.
size_t AnnouncedSize(std::string_view bytes) {
    if (bytes.size() < 18) return 0;
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const size_t n = bytes.size();
    return b(n - 4) | (b(n - 3) << 8) | (b(n - 2) << 16) | (b(n - 1) << 24);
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
