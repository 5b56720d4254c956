// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// SortKey for every slot, folded and unfolded (font character sets on both sides of the
// threshold), against the plain reference; the reusing form gives the same key whatever its
// buffer held before.

#include <string>
#include <string_view>

#include "dictionary/store.h"
#include "fuzz_support.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "sort_key_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kalm::LanguageTables& t = kalm::Languages();
    std::string reused = "left over from an earlier key, longer than most";
    for (const int charset : {0, 100, 101, 222}) {
        for (int slot = 1; slot <= kalm::LanguageCount; ++slot) {
            t.FontCharset[slot] = charset;
            const std::string key = kalm::SortKey(slot, text);
            const std::string expected = kalm::fuzz::ReferenceSortKey(slot, charset, text);
            KALM_FUZZ_CHECK(key == expected,
                            "slot " + std::to_string(slot) + " charset " + std::to_string(charset) +
                                ": " + kalm::fuzz::Quote(text) + " gave " + kalm::fuzz::Quote(key) +
                                ", expected " + kalm::fuzz::Quote(expected));
            kalm::SortKeyInto(slot, text, reused);
            KALM_FUZZ_CHECK(reused == key, "SortKeyInto differs from SortKey");
        }
    }
    for (int slot = 1; slot <= kalm::LanguageCount; ++slot) t.FontCharset[slot] = 0;
    return 0;
}
