// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/language_slots.h"

namespace kalm {

namespace {

// Keeps one constant row per language slot and looks rows up by number or by code. Across and
// Upright fix only the band pattern, so a striped flag is a list of colours and weights. Rows must
// stand in slot order: LanguageSlot indexes by slot - 1, while SlotForCode walks the table and
// returns the row's own number.
constexpr uint32_t White = 0xFFFFFF;

// `count` must match the bands given: the array has five places, and those left out are zero,
// which reads as black with weight 0.
constexpr FlagDesign Across(std::array<FlagBand, 5> bands, int count) {
    return FlagDesign{FlagPattern::HorizontalBands, bands, count};
}

constexpr FlagDesign Upright(std::array<FlagBand, 5> bands, int count) {
    return FlagDesign{FlagPattern::VerticalBands, bands, count};
}

constexpr FlagDesign UnitedKingdom{
    FlagPattern::UnionFlag, {{{0x012169, 1}, {White, 1}, {0xC8102E, 1}}}, 3};
constexpr FlagDesign Netherlands = Across({{{0xAE1C28, 1}, {White, 1}, {0x21468B, 1}}}, 3);
constexpr FlagDesign Germany = Across({{{0x000000, 1}, {0xDD0000, 1}, {0xFFCE00, 1}}}, 3);
constexpr FlagDesign France = Upright({{{0x002395, 1}, {White, 1}, {0xED2939, 1}}}, 3);
// The weights add up to 6, so the middle band takes 2/6 of the height and the others 1/6 each.
constexpr FlagDesign Thailand =
    Across({{{0xA51931, 1}, {White, 1}, {0x2D2A4A, 2}, {White, 1}, {0xA51931, 1}}}, 5);
constexpr FlagDesign Spain = Across({{{0xAA151B, 1}, {0xF1BF00, 2}, {0xAA151B, 1}}}, 3);
constexpr FlagDesign Italy = Upright({{{0x009246, 1}, {White, 1}, {0xCE2B37, 1}}}, 3);

// Slot 6 stands for no language and shows the picture of slot 5.
constexpr std::array<LanguageSlotInfo, LanguageCount> SlotTable{{
    {1, "English", "en", 1, "eng", "English", {"BE "}, UnitedKingdom, false},
    {2, "Dutch", "nl", 2, "nld", "Nederlands", {"ZICH "}, Netherlands, true},
    {3, "German", "de", 3, "deu", "Deutsch", {"SICH "}, Germany, true},
    {4, "French", "fr", 4, "fra", "Fran\u00E7ais", {"SE ", "S'"}, France, true},
    {5, "Thai", "th", 5, "tha", "\u0E44\u0E17\u0E22", {}, Thailand, true},
    {6, "", "", 5, "", "", {}, {}, false},
    {7, "Spanish", "es", 7, "spa", "Espa\u00F1ol", {}, Spain, true},
    {8, "Italian", "it", 8, "ita", "Italiano", {}, Italy, true},
}};

}  // namespace

const LanguageSlotInfo& LanguageSlot(int slot) {
    if (!IsLanguageSlot(slot)) return SlotTable[0];
    return SlotTable[static_cast<size_t>(slot - 1)];
}

int SlotForCode(std::string_view code) {
    // Slot 6 has an empty code, so without this test an empty `code` would give 6 instead of 0.
    if (code.empty()) return 0;
    for (const LanguageSlotInfo& info : SlotTable) {
        if (info.code == code) return info.slot;
    }
    return 0;
}

}  // namespace kalm
