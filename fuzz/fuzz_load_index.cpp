// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The load index kept in the cache folder, untrusted input: any bytes either decode or are
// refused, never more; what decodes encodes to an index that decodes to itself; and an index
// found to fit a text only names spans inside it. Most inputs are taken as the body of an
// index behind a head whose checksum holds (a forged index), so the fuzzer gets past the
// checksum to the layout.

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/load_index.h"
#include "fuzz_support.h"
#include "platform/fast_hash.h"

namespace {

void Check(std::string_view bytes, std::string_view text) {
    const std::optional<kalm::LoadIndex> index = kalm::DecodeLoadIndex(bytes);
    if (!index) return;
    const std::string again = kalm::EncodeLoadIndex(*index);
    const std::optional<kalm::LoadIndex> back = kalm::DecodeLoadIndex(again);
    KALM_FUZZ_CHECK(back && *back == *index, "an encoded index does not decode to itself");
    if (!kalm::IndexFitsText(*index, text)) return;
    size_t touched = 0;
    for (const auto* spans : {&index->entries, &index->comments, &index->leftOut,
                              &index->altIndex}) {
        for (const kalm::LineSpan& span : *spans) {
            // Every byte read: the sanitizer stops a read outside the text.
            for (const char c : text.substr(span.start, span.length)) touched += c != 0;
        }
    }
    KALM_FUZZ_CHECK(touched <= text.size() * 4, "spans overlap beyond their lists");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view text = bytes.substr(size / 2);
    Check(bytes, text);  // as damaged bytes come
    // A head of the right magic with the checksum of `bytes` as the body.
    std::string forged = kalm::EncodeLoadIndex(kalm::LoadIndex{}).substr(0, 8);
    const uint64_t sum = kalm::FastHash64(bytes);
    forged.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    forged.append(bytes);
    Check(forged, text);
    return 0;
}
