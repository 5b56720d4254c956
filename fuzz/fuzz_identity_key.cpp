// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// IdentityKey for every slot, folded and unfolded, against the plain reference. The first
// input byte chooses which category codes the slot leaves out (code c is left out when bit
// c % 8 is set); the rest is the record line. A category item that is no integer must raise
// the conversion error naming that item, and nothing else may come out.

#include <string>
#include <string_view>

#include "dictionary/store.h"
#include "fuzz_support.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "sort_key_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned mask = data[0];
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    kalm::LanguageTables& t = kalm::Languages();
    const auto excluded = [mask](int32_t code) {
        return code >= 0 && code <= kalm::CategoryRows && ((mask >> (code % 8)) & 1u) != 0;
    };
    std::string reused = "left over";
    for (const int charset : {0, 222}) {
        for (int slot = 1; slot <= kalm::LanguageCount; ++slot) {
            t.FontCharset[slot] = charset;
            for (int code = 0; code <= kalm::CategoryRows; ++code) {
                t.CategoryExcluded[code][slot] = excluded(code) ? 1 : 0;
            }
            const auto expected = kalm::fuzz::ReferenceIdentityKey(slot, charset, line, excluded);
            std::string key;
            std::string message;
            const auto outcome =
                kalm::fuzz::RunAllowingCoreErrors([&] { key = kalm::IdentityKey(slot, line); },
                                                  [&](std::string_view m) { message = m; });
            const std::string what = "slot " + std::to_string(slot) + " charset " +
                                     std::to_string(charset) + " mask " + std::to_string(mask) +
                                     ": " + kalm::fuzz::Quote(line);
            if (expected.key) {
                KALM_FUZZ_CHECK(outcome == kalm::fuzz::Outcome::Returned && key == *expected.key,
                                what + " gave " + kalm::fuzz::Quote(key) + ", expected " +
                                    kalm::fuzz::Quote(*expected.key) + " " + message);
                kalm::IdentityKeyInto(slot, line, reused);
                KALM_FUZZ_CHECK(reused == key, "IdentityKeyInto differs from IdentityKey");
            } else {
                KALM_FUZZ_CHECK(outcome == kalm::fuzz::Outcome::ConvertError &&
                                    message == kalm::fuzz::ConvertErrorMessage(expected.badItem),
                                what + " must fail on " + kalm::fuzz::Quote(expected.badItem) +
                                    ", raised " + kalm::fuzz::Quote(message));
            }
        }
    }
    for (int slot = 1; slot <= kalm::LanguageCount; ++slot) {
        t.FontCharset[slot] = 0;
        for (int code = 0; code <= kalm::CategoryRows; ++code) t.CategoryExcluded[code][slot] = 0;
    }
    return 0;
}
