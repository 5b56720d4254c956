// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Gzip data written by the tests themselves, independent of the reader under test.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kalm::test {

inline std::string Gzip(std::string_view text) {
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip wrapper around the deflate data.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A dictzip file of `text`: one gzip member whose "RA" field lists chunks of `chunkLength`
// uncompressed bytes, each compressed to begin afresh (a full flush ends it), and the final
// block's few bytes after the last, not counted in its size, as dictzip writes them (with
// `finalInLastChunk`, counted in it). `chunkSizes` receives the listed size of each chunk.
inline std::string Dictzip(std::string_view text, size_t chunkLength,
                           std::vector<size_t>* chunkSizes = nullptr,
                           bool finalInLastChunk = false) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
    }
    std::string data;
    std::vector<size_t> sizes;
    size_t at = 0;
    const auto compress = [&](size_t length, int flush) {
        std::string out(deflateBound(&stream, static_cast<uLong>(length)) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream, flush) != (flush == Z_FINISH ? Z_STREAM_END : Z_OK)) std::abort();
        out.resize(out.size() - stream.avail_out);
        at += length;
        return out;
    };
    do {
        const size_t length = std::min(chunkLength, text.size() - at);
        const bool last = at + length == text.size();
        std::string out = compress(length, last && finalInLastChunk ? Z_FINISH : Z_FULL_FLUSH);
        sizes.push_back(out.size());
        data += out;
    } while (at < text.size());
    if (!finalInLastChunk) data += compress(0, Z_FINISH);
    deflateEnd(&stream);

    const auto little = [](std::string& into, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) into.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string extra = "RA";
    little(extra, static_cast<uint32_t>(6 + 2 * sizes.size()), 2);
    little(extra, 1, 2);
    little(extra, static_cast<uint32_t>(chunkLength), 2);
    little(extra, static_cast<uint32_t>(sizes.size()), 2);
    for (const size_t size : sizes) little(extra, static_cast<uint32_t>(size), 2);
    std::string file = {'\x1f', '\x8b', 8, 4, 0, 0, 0, 0, 2, 3};
    little(file, static_cast<uint32_t>(extra.size()), 2);
    file += extra;
    file += data;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                            static_cast<uInt>(text.size()));
    little(file, static_cast<uint32_t>(crc), 4);
    little(file, static_cast<uint32_t>(text.size()), 4);
    if (chunkSizes != nullptr) *chunkSizes = sizes;
    return file;
}

}  // namespace kalm::test
