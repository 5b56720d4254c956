// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The code page conversions at the window edge. For every code page: decoding gives valid
// UTF-8 with one character per byte; encoding that again gives the bytes back, each byte the
// code page leaves undefined as the unmappable byte; encoding any text (valid UTF-8 or not)
// gives at most one byte per input byte and never fails.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/codepage.h"

namespace {

using kalm::fuzz::Quote;

// The number of characters of `text`, or -1 when it is not valid UTF-8 (shortest forms only,
// no surrogates, at most U+10FFFF).
long Utf8Characters(std::string_view text) {
    long count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length;
        char32_t c;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return -1;
        }
        if (i + length > text.size()) return -1;
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return -1;
            c = (c << 6) | (b & 0x3F);
        }
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF))) {
            return -1;
        }
        i += length;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const int codePage : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        const std::string what = "code page " + std::to_string(codePage) + ": " + Quote(bytes);
        const std::string utf8 = kalm::DecodeToUtf8(codePage, bytes);
        KALM_FUZZ_CHECK(Utf8Characters(utf8) == static_cast<long>(bytes.size()),
                        "one valid character per byte: " + what);
        std::string expected(bytes);
        for (char& b : expected) {
            if (kalm::CodePageToUnicode(codePage, static_cast<unsigned char>(b)) == 0xFFFD) {
                b = kalm::UnmappableByte;
            }
        }
        KALM_FUZZ_CHECK(kalm::EncodeFromUtf8(codePage, utf8) == expected,
                        "the bytes come back: " + what);
        const std::string encoded = kalm::EncodeFromUtf8(codePage, bytes);
        KALM_FUZZ_CHECK(encoded.size() <= bytes.size(), "at most one byte per byte: " + what);
    }
    return 0;
}
