// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pure parts of the update check on any bytes: the status line text is one line of at
// most its limit and "...", without control bytes, valid UTF-8 when the reply was, and the
// reply itself when that already is such a line; the first word is the text before the first
// blank; percent-encoding decodes back; an update server setting that parses writes back to
// the same address.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "search/update_reply.h"

namespace {

using kalm::fuzz::Quote;

// Steps from character to character: the lead byte gives the length, then the bytes after it are
// checked. Empty text counts as valid.
bool ValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0 marks a byte that can't start a character: a continuation byte (80 to BF), C0 and C1,
        // which could only start overlong forms, and F5 upwards, which would lie beyond U+10FFFF.
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        // Tested before the continuation bytes are read, so a character cut off at the end of the
        // text gives false instead of a read past it.
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        // Overlong forms and surrogates are not valid either.
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        // The second byte alone decides these cases: E0 9F BF would be U+07FF, which fits in two
        // bytes, ED A0 80 is the surrogate U+D800, and F4 90 80 80 would be U+110000.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Lower-case digits give -1 as well, so an escape such as "%2f" fails the check in the decoding
// loop.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string status = kalm::StatusLineText(text);
    const std::string what = Quote(text) + " gave " + Quote(status);
    KALM_FUZZ_CHECK(status.size() <= kalm::MaxStatusTextLength + 3, "status length: " + what);
    for (const char c : status) {
        const auto b = static_cast<unsigned char>(c);
        KALM_FUZZ_CHECK(b >= 32 && b != 127, "no control byte in the status line: " + what);
    }
    // Asked only of valid input, since a malformed reply may stay malformed. For a valid one, a
    // cut inside a multi-byte character would show up here.
    if (ValidUtf8(text)) KALM_FUZZ_CHECK(ValidUtf8(status), "no character cut: " + what);
    bool plain = text.size() <= kalm::MaxStatusTextLength;
    // The cast matters where char is signed: bytes from 128 up would otherwise be negative and
    // count as control bytes.
    for (const char c : text) plain = plain && static_cast<unsigned char>(c) >= 32 && c != 127;
    if (plain) KALM_FUZZ_CHECK(status == text, "a plain short reply shows as it is: " + what);

    const std::string_view word = kalm::ReplyFirstWord(text);
    // Control bytes and DEL end a word just as a space does, so a line break after "OK:" ends it
    // too.
    auto endsWord = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; };
    // The last condition makes the word as long as it can be; without it an empty word would pass
    // for any reply. The size comparison comes first, so text[word.size()] is read only when it
    // exists.
    KALM_FUZZ_CHECK(text.starts_with(word) && std::none_of(word.begin(), word.end(), endsWord) &&
                        (word.size() == text.size() || endsWord(text[word.size()])),
                    "first word of " + Quote(text));
    KALM_FUZZ_CHECK(kalm::ReplyOffersDownload(text) == (word == "OK:"), "offer of " + Quote(text));

    const std::string encoded = kalm::PercentEncode(text);
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            const char c = encoded[i];
            const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                    (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                    c == '~';
            KALM_FUZZ_CHECK(unreserved, "only unreserved bytes stay: " + Quote(encoded));
            decoded.push_back(c);
            continue;
        }
        // Digits missing at the end count as -1, so a cut-off escape such as "%4" fails the check
        // and nothing is read past the end.
        const int high = i + 1 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
        const int low = i + 2 < encoded.size() ? HexValue(encoded[i + 2]) : -1;
        KALM_FUZZ_CHECK(high >= 0 && low >= 0, "upper-case hex escapes: " + Quote(encoded));
        // For "%2F" this is 2 * 16 + 15 = 47, the byte of "/".
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    KALM_FUZZ_CHECK(decoded == text, "percent-encoding decodes back: " + Quote(text));

    // Text that is refused as an address is no failure; the checks below hold only for what was
    // accepted.
    if (const std::optional<kalm::UpdateServerAddress> server = kalm::ParseUpdateServer(text)) {
        KALM_FUZZ_CHECK(!server->Host.empty() && server->Port != 0, "address of " + Quote(text));
        // A colon in the host marks an IPv6 address, which needs its brackets back to keep its
        // colons apart from the one before the port: "::1" with port 80 is written "[::1]:80".
        const bool v6 = server->Host.find(':') != std::string::npos;
        const std::string written =
            (v6 ? "[" + server->Host + "]" : server->Host) + ":" + std::to_string(server->Port);
        const auto again = kalm::ParseUpdateServer(written);
        KALM_FUZZ_CHECK(again && again->Host == server->Host && again->Port == server->Port,
                        "the address " + Quote(written) + " parses back");
        // The upper-case scheme must be accepted like the lower-case one, and the same target must
        // be refused once the count reaches the limit.
        KALM_FUZZ_CHECK(kalm::RedirectAllowed(*server, "HTTP", server->Host, server->Port, 0) &&
                            !kalm::RedirectAllowed(*server, "http", server->Host, server->Port,
                                                   kalm::MaxUpdateRedirects),
                        "redirects to the server itself, and only a few");
    }
    (void)kalm::ReplaceProdName(text, "wordsennl");
    return 0;
}
