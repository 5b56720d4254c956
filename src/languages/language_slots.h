// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The facts of the fixed language slots, one row per slot: every part of the program that
// needs a slot's code, names, flag or sort-key markers reads them here.

#include <array>
#include <cstdint>
#include <string_view>

#include "program/slots.h"

namespace kalm {

// How a flag picture is laid out from its colours.
enum class FlagPattern {
    HorizontalBands,  // bands top to bottom
    VerticalBands,    // bands left to right
    UnionFlag,        // the United Kingdom's: field, white edging and red crosses
};

struct FlagBand {
    uint32_t rgb;  // 0xRRGGBB
    int weight;    // share of the height or width
};

struct FlagDesign {
    FlagPattern pattern = FlagPattern::HorizontalBands;
    std::array<FlagBand, 5> bands{};
    int bandCount = 0;  // 0: the slot draws no flag of its own
};

struct LanguageSlotInfo {
    int slot;
    std::string_view language;      // English name, empty for the unassigned slot 6
    std::string_view code;          // ISO 639-1, empty for slot 6
    int flagSlot;                   // whose flag picture the slot shows (slot 6 shows slot 5's)
    std::string_view freedictCode;  // the three letters FreeDict names the language by
    std::string_view ownName;       // the language's name in itself, UTF-8
    // Leading words the sort key passes over, in capitals with their blank or apostrophe; a
    // word no longer than a marker keeps it.
    std::array<std::string_view, 2> markers;
    FlagDesign flag;
    // FreeDict's tags of the language's words may give a gender, so "n" is the neuter rather
    // than a noun (English words carry none).
    bool genderTags;
};

// The row of `slot` (1..LanguageCount); slot numbers outside give the row of slot 1.
const LanguageSlotInfo& LanguageSlot(int slot);

// The slot of a two-letter code ("en" -> 1), or 0 when no slot has it.
int SlotForCode(std::string_view code);

}  // namespace kalm
