// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The update check's HTTP reply reader on any bytes, split into pieces as a connection might
// deliver them (the first byte picks the split): it reads the same as when the bytes come at
// once, never holds more than its bounds, and ends failed with a reason or done with a status.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "search/http_reply.h"
#include "search/update_reply.h"

namespace {

using kalm::HttpReplyReader;
using kalm::fuzz::Quote;

// Cuts the bytes with a small linear congruential generator, so a given seed gives the same pieces
// on every run and a failing input can be replayed.
HttpReplyReader ReadInPieces(std::string_view bytes, unsigned seed, bool close) {
    HttpReplyReader reader;
    unsigned state = seed * 2654435761u + 1;
    while (!bytes.empty()) {
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the lowest ones of such a generator repeat after a few
        // steps. A piece has at least 1 byte, so the loop ends, and at most 64. Seed 0 gives state
        // 1103527590, whose upper half is 16838; 16838 % 64 is 6, so the first piece is 7 bytes if
        // that many are left.
        const std::size_t size = std::min<std::size_t>(bytes.size(), 1 + (state >> 16) % 64);
        reader.Feed(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    if (close) reader.Close();
    return reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned seed = data[0];
    // The byte that picks the split also decides the close: odd values close the connection, even
    // ones leave it open.
    const bool close = (seed & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    HttpReplyReader whole;
    whole.Feed(bytes);
    if (close) whole.Close();
    const HttpReplyReader pieces = ReadInPieces(bytes, seed, close);
    const std::string what = Quote(bytes);

    // Once both readers agree here, the checks below need to look at the whole one only.
    KALM_FUZZ_CHECK(whole.step() == pieces.step() && whole.Error() == pieces.Error() &&
                        whole.Body() == pieces.Body() && whole.Status() == pieces.Status() &&
                        whole.Reason() == pieces.Reason() && whole.Location() == pieces.Location(),
                    "the same reply in pieces: " + what);
    KALM_FUZZ_CHECK(whole.Body().size() <= kalm::MaxReplySize, "body bound: " + what);
    KALM_FUZZ_CHECK(whole.Location().size() <= kalm::MaxReplyHeadSize, "head bound: " + what);
    KALM_FUZZ_CHECK(whole.Reason().size() <= kalm::MaxStatusTextLength + 3,
                    "the reason is one short line: " + what);
    for (const char c : whole.Reason()) {
        // Where char is signed, a byte from 128 up would be negative and fail the test below; as
        // unsigned it passes.
        const auto b = static_cast<unsigned char>(c);
        KALM_FUZZ_CHECK(b >= 32 && b != 127, "no control byte in the reason: " + what);
    }
    if (whole.step() == HttpReplyReader::Step::Failed) {
        KALM_FUZZ_CHECK(!whole.Error().empty() && whole.Body().empty(),
                        "a failure says why: " + what);
    } else {
        KALM_FUZZ_CHECK(whole.Error().empty(), "no error without a failure: " + what);
    }
    if (whole.step() == HttpReplyReader::Step::Done) {
        KALM_FUZZ_CHECK(whole.Status() >= 100 && whole.Status() <= 999, "a status: " + what);
        KALM_FUZZ_CHECK(whole.Status() == 200 || whole.Body().empty(),
                        "only a 200 reply has a body: " + what);
    }
    // Without a close the input may stop in the middle of a reply, so an unfinished step is
    // accepted then.
    if (close) {
        KALM_FUZZ_CHECK(whole.step() == HttpReplyReader::Step::Done ||
                            whole.step() == HttpReplyReader::Step::Failed,
                        "a closed connection ends the reply: " + what);
    }
    return 0;
}
