#pragma once
// The eight fixed language slots.

#include <string_view>

namespace kalm {

struct LanguageSlotInfo {
    int slot;
    std::string_view language;  // English name, empty for the unassigned slot 6
    std::string_view code;      // ISO 639-1, empty for slot 6
    int flagSlot;               // whose flag picture the slot shows (slot 6 shows slot 5's)
};

// The row of `slot` (1..8); slot numbers outside give the row of slot 1.
const LanguageSlotInfo& LanguageSlot(int slot);

// The slot of a two-letter code ("en" -> 1), or 0 when no slot has it.
int SlotForCode(std::string_view code);

}  // namespace kalm
