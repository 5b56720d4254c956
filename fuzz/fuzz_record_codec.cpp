// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Record decoding and the canonical encoding, for every slot, folded and unfolded. The input
// is one record line. Decoding raises nothing but the conversion error; the canonical line
// of a decoded record has eleven fields and eight translation groups, decodes without error,
// has an identity key, and is a fixed point (decoding and encoding it again gives the same
// line); a merge's encoding in the scratch slot with the slot's keys gives the same line.

#include <algorithm>
#include <string>
#include <string_view>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "fuzz_support.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"

namespace {

using kalm::fuzz::Outcome;
using kalm::fuzz::Quote;

// Counts the separators of an encoded line; `what` only describes the input in the failure
// message.
void CheckCanonicalShape(const std::string& line, const std::string& what) {
    KALM_FUZZ_CHECK(std::count(line.begin(), line.end(), '`') == 11 && line.ends_with("`"),
                    "eleven fields, each ended by a grave accent: " + what);
    // Steps past ten grave accents to the start of the eleventh field. It needs the count checked
    // above: a failed find returns npos, and adding 1 would wrap to 0 and start over.
    const size_t tenth = [&] {
        size_t at = 0;
        for (int field = 0; field < 10; ++field) at = line.find('`', at) + 1;
        return at;
    }();
    // Leaves out the closing accent: with 40 bytes and the field starting at 30, it takes the 9
    // bytes from 30 to 38.
    const std::string_view translations =
        std::string_view(line).substr(tenth, line.size() - 1 - tenth);
    // Seven separators make eight groups, so empty groups count as well.
    KALM_FUZZ_CHECK(std::count(translations.begin(), translations.end(), '#') == 7,
                    "eight translation groups: " + what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    kalm::DictionaryStore& store = kalm::Store();
    kalm::LanguageTables& t = kalm::Languages();
    kalm::Store().GroupCount = kalm::LanguageCount;

    // One character set from each side of the folding threshold.
    for (const int charset : {0, 222}) {
        for (int slot = 1; slot <= kalm::LanguageCount; ++slot) {
            t.FontCharset[slot] = charset;
            const std::string what = "slot " + std::to_string(slot) + " charset " +
                                     std::to_string(charset) + " line " + Quote(input);
            kalm::WordRecordBuffer& record = store.WordRecord[slot];
            record.RecordLine = input;
            std::string message;
            const Outcome decoded = kalm::fuzz::RunAllowingCoreErrors(
                [&] { kalm::DecodeRecord(slot); }, [&](std::string_view m) { message = m; });
            // The helper lets both core errors through, but decoding a record may raise only the
            // conversion error.
            KALM_FUZZ_CHECK(decoded != Outcome::InOutError, what);
            if (decoded == Outcome::ConvertError) {
                KALM_FUZZ_CHECK(
                    message.ends_with("' is not a valid integer value") && message.starts_with("'"),
                    "conversion error text " + Quote(message));
                // A rejected line has no canonical form to test; the next slot starts again from
                // the raw input.
                continue;
            }
            KALM_FUZZ_CHECK(record.RecordLine == input, "decoding changed the line: " + what);

            kalm::EncodeRecord(slot);
            // A copy is needed because encoding writes into RecordLine, which the second round
            // below overwrites.
            const std::string canonical = record.RecordLine;
            CheckCanonicalShape(canonical, what + " gave " + Quote(canonical));

            // Decodes what the encoder left in RecordLine, so this round starts from the canonical
            // line and not from the input.
            const Outcome again = kalm::fuzz::RunAllowingCoreErrors(
                [&] { kalm::DecodeRecord(slot); }, [&](std::string_view m) { message = m; });
            KALM_FUZZ_CHECK(again == Outcome::Returned, "the canonical line " + Quote(canonical) +
                                                            " fails to decode: " + message + " (" +
                                                            what + ")");
            // The first encoding may change the input, for it need not be canonical; the second
            // may change nothing.
            kalm::EncodeRecord(slot);
            KALM_FUZZ_CHECK(record.RecordLine == canonical,
                            "not a fixed point: " + Quote(canonical) + " became " +
                                Quote(record.RecordLine) + " (" + what + ")");
            // The key itself is discarded; what counts is that making it raises no error.
            const Outcome keyed =
                kalm::fuzz::RunAllowingCoreErrors([&] { (void)kalm::IdentityKey(slot, canonical); },
                                                  [&](std::string_view m) { message = m; });
            KALM_FUZZ_CHECK(keyed == Outcome::Returned,
                            "the canonical line has no identity key: " + message);

            kalm::WordRecordBuffer& scratch = store.WordRecord[kalm::ScratchSlot];
            // Starts from the raw input again, so the scratch slot has to reach the canonical line
            // on its own. The calls need no error wrapper: this slot has already decoded the same
            // line, and an exception here would end the run as a finding.
            scratch.RecordLine = input;
            kalm::DecodeRecord(kalm::ScratchSlot);
            // The second argument names the slot whose keys are used, while the record itself
            // stays in the scratch slot.
            kalm::EncodeRecord(kalm::ScratchSlot, slot);
            KALM_FUZZ_CHECK(scratch.RecordLine == canonical, "the scratch slot encodes " +
                                                                 Quote(scratch.RecordLine) +
                                                                 " instead of " + Quote(canonical));
        }
        // The tables outlive this call, so the character sets go back to 0 for the next pass and
        // the next input. The `continue` above leaves only the inner loop's current round, so
        // rejected lines get here too.
        for (int slot = 1; slot <= kalm::LanguageCount; ++slot) t.FontCharset[slot] = 0;
    }
    return 0;
}
