/*
 * Checks the fixed list of language slots in both directions: from slot number to language, code
 * and flag, and from code back to slot.
 */
#include "languages/language_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace kalm {
namespace {

struct SlotCase {
    int slot;
    const char* language;
    const char* code;
    int flagSlot;
};

// Slot 6 has no language or code and shows the flag of slot 5.
constexpr SlotCase Slots[] = {
    {1, "English", "en", 1}, {2, "Dutch", "nl", 2},   {3, "German", "de", 3},
    {4, "French", "fr", 4},  {5, "Thai", "th", 5},    {6, "", "", 5},
    {7, "Spanish", "es", 7}, {8, "Italian", "it", 8},
};

TEST(LanguageSlot, EverySlotHasItsLanguageCodeAndFlag) {
    for (const SlotCase& c : Slots) {
        const LanguageSlotInfo& info = LanguageSlot(c.slot);
        EXPECT_EQ(info.slot, c.slot);
        EXPECT_EQ(info.language, c.language) << c.slot;
        EXPECT_EQ(info.code, c.code) << c.slot;
        EXPECT_EQ(info.flagSlot, c.flagSlot) << c.slot;
    }
}

// Numbers outside 1 to 8 fall back to slot 1 instead of failing.
TEST(LanguageSlot, SlotOutsideGivesSlotOne) {
    for (int slot : {0, -1, 9, 1000}) EXPECT_EQ(LanguageSlot(slot).slot, 1) << slot;
}

TEST(SlotForCode, EveryCodeFindsItsSlot) {
    for (const SlotCase& c : Slots) {
        // Slot 6 has an empty code, which SlotForCode answers with 0.
        if (std::string(c.code).empty()) continue;
        EXPECT_EQ(SlotForCode(c.code), c.slot) << c.code;
    }
}

// The code must match whole and in lower case, without added blanks.
TEST(SlotForCode, UnknownOrEmptyCodeGivesZero) {
    for (const char* code : {"", "xx", "e", "eng", "EN", "en "}) {
        EXPECT_EQ(SlotForCode(code), 0) << "'" << code << "'";
    }
}

}  // namespace
}  // namespace kalm
