/*
 * Looks up the eight fixed language slots in one constant table, by slot number or by code, and
 * keeps no state that changes.
 */
#include "languages/language_slots.h"

#include <array>

namespace kalm {

namespace {

// Slot 6 stands for no language and shows the picture of slot 5.
constexpr std::array<LanguageSlotInfo, 8> SlotTable{{
    {1, "English", "en", 1},
    {2, "Dutch", "nl", 2},
    {3, "German", "de", 3},
    {4, "French", "fr", 4},
    {5, "Thai", "th", 5},
    {6, "", "", 5},
    {7, "Spanish", "es", 7},
    {8, "Italian", "it", 8},
}};

}  // namespace

const LanguageSlotInfo& LanguageSlot(int slot) {
    if (slot < 1 || slot > static_cast<int>(SlotTable.size())) return SlotTable[0];
    return SlotTable[slot - 1];
}

int SlotForCode(std::string_view code) {
    // Slot 6 has an empty code, so without this test an empty code would give 6 instead of 0.
    if (code.empty()) return 0;
    for (const LanguageSlotInfo& info : SlotTable) {
        if (info.code == code) return info.slot;
    }
    return 0;
}

}  // namespace kalm
