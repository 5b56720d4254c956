// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The index file of a dictd dictionary: one line per headword, "headword TAB offset TAB
// length" (a fourth field may follow), offset and length in dictd's base64 digits
// (A-Z a-z 0-9 + /, most significant first) pointing into the uncompressed data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// The number written in dictd's base64 digits; nullopt for an empty text, a character
// outside the alphabet, or a number above 2^48 (no dictionary is that large).
std::optional<uint64_t> DecodeDictdNumber(std::string_view digits);

// The same number written in base64 digits (no leading "A" except for 0 itself).
std::string EncodeDictdNumber(uint64_t value);

struct DictdIndexEntry {
    uint64_t Offset = 0;
    uint64_t Length = 0;
    int Line = 0;  // line of the index file, from 1
};

// The entries of an index, in the index's order. Lines whose headword begins with
// "00database" or "00-database" describe the dictionary itself and are passed over, and an
// entry whose data an earlier line already named (a second spelling of the same headword)
// comes only once. Throws InOutError naming `fileName` and the line of a malformed line.
std::vector<DictdIndexEntry> ParseDictdIndex(std::string_view bytes, const std::string& fileName);

}  // namespace kalm
