// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A word that another process hands in: the guard's request as it arrives on the socket, and
// the check of the word (also of the input itself, as a selection's text). Parsing never reads
// past the input and a complete request's word fits its bound and travels again unchanged; a
// text the check passes is one trimmed line of valid UTF-8 within both bounds, which the code
// pages take in at most one byte a byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/codepage.h"
#include "platform/lookup_text.h"
#include "platform/prev_inst_block.h"

namespace {

using kalm::fuzz::Quote;

void CheckWord(std::string_view text) {
    const kalm::LookupText checked = kalm::CheckLookupText(text);
    const std::string what = Quote(text);
    if (checked.Verdict != kalm::LookupVerdict::Word) {
        KALM_FUZZ_CHECK(checked.Text.empty(), "no text without a word: " + what);
        return;
    }
    const std::string& word = checked.Text;
    KALM_FUZZ_CHECK(!word.empty() && word.size() <= kalm::MaxLookupBytes, "bounded: " + what);
    KALM_FUZZ_CHECK(word.find_first_of("\r\n") == std::string::npos, "one line: " + what);
    KALM_FUZZ_CHECK(
        word.front() != ' ' && word.back() != ' ' && word.front() != '\t' && word.back() != '\t',
        "trimmed: " + what);
    KALM_FUZZ_CHECK(text.find(word) != std::string_view::npos, "a part of the text: " + what);
    KALM_FUZZ_CHECK(kalm::CheckLookupText(word) == checked, "checked again the same: " + what);
    for (const int codePage : {874, 1252}) {
        KALM_FUZZ_CHECK(kalm::EncodeFromUtf8(codePage, word).size() <= word.size(),
                        "at most one byte per byte: " + what);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckWord(bytes);
    const kalm::ParsedRaiseRequest parsed = kalm::ParseRaiseRequest(bytes);
    if (parsed.Status == kalm::RaiseRequestStatus::Complete) {
        const std::string& word = parsed.Request.Word;
        KALM_FUZZ_CHECK(word.size() <= kalm::MaxLookupBytes, "word bounded: " + Quote(bytes));
        const kalm::ParsedRaiseRequest again =
            kalm::ParseRaiseRequest(kalm::EncodeRaiseRequest(parsed.Request));
        KALM_FUZZ_CHECK(
            again.Status == kalm::RaiseRequestStatus::Complete && again.Request.Word == word,
            "the word travels again: " + Quote(bytes));
        CheckWord(word);
    }
    return 0;
}
