// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/language_slots.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

namespace kalm {
namespace {

// The expected facts of one slot, held against LanguageSlot and SlotForCode. An empty code stands
// for a slot without a language. The flag slot says whose flag is shown, which differs from the
// slot itself just for slot 6: it shows the flag of slot 5.
struct SlotCase {
    int slot;
    const char* language;
    const char* code;
    int flagSlot;
};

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

// A slot out of range gives the row of slot 1 rather than an error, so callers get a usable row
// for any number.
TEST(LanguageSlot, SlotOutsideGivesSlotOne) {
    for (int slot : {0, -1, 9, 1000}) EXPECT_EQ(LanguageSlot(slot).slot, 1) << slot;
}

// Because of that fallback a missing row would come back as slot 1, which this comparison notices
// for slots 2 and up.
TEST(LanguageSlot, EverySlotHasARowOfItsOwn) {
    for (int slot = 1; slot <= LanguageCount; ++slot) EXPECT_EQ(LanguageSlot(slot).slot, slot);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast is needed because tolower is undefined for negative values, which bytes above 0x7F
    // have where char is signed. In the default C locale just A to Z change, so bytes of UTF-8
    // letters stay as they are.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsLowerLetters(std::string_view text, size_t size) {
    if (text.size() != size) return false;
    for (char c : text) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

// A language column may be named by code, English name or own name, so no name of one slot
// may be a name of another.
TEST(LanguageSlot, CodesAndNamesBelongToOneSlotEach) {
    std::set<std::string> names;
    std::set<std::string> freedictCodes;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageSlotInfo& info = LanguageSlot(slot);
        // Names are first gathered per slot, because a language may have the same English and own
        // name, and the set folds these into one. After that a failed insert into names can only
        // mean a clash with another slot.
        std::set<std::string> own{std::string(info.code), Lower(info.language),
                                  Lower(info.ownName)};
        // A slot without a language has empty names, which are not names to compare.
        own.erase("");
        for (const std::string& name : own) EXPECT_TRUE(names.insert(name).second) << name;
        if (!info.freedictCode.empty()) {
            EXPECT_TRUE(freedictCodes.insert(std::string(info.freedictCode)).second) << slot;
        }
    }
}

// The code decides which kind of slot it is: with one, all the other facts must be there, and
// without one they must all be missing. The flag is then checked through flagSlot, so slot 6 has
// no bands of its own but is tested with those of slot 5.
TEST(LanguageSlot, ALanguageSlotHasEveryFactAndTheOtherNone) {
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageSlotInfo& info = LanguageSlot(slot);
        if (!info.code.empty()) {
            EXPECT_TRUE(IsLowerLetters(info.code, 2)) << slot;
            EXPECT_TRUE(IsLowerLetters(info.freedictCode, 3)) << slot;
            EXPECT_FALSE(info.language.empty()) << slot;
            EXPECT_FALSE(info.ownName.empty()) << slot;
            EXPECT_EQ(info.flagSlot, slot);
        } else {
            EXPECT_TRUE(info.language.empty() && info.freedictCode.empty() &&
                        info.ownName.empty() && info.markers[0].empty() && !info.genderTags)
                << slot;
            EXPECT_EQ(info.flag.bandCount, 0) << slot;
        }
        // The flag shown is one the table draws.
        ASSERT_TRUE(IsLanguageSlot(info.flagSlot)) << slot;
        const FlagDesign& flag = LanguageSlot(info.flagSlot).flag;
        EXPECT_GT(flag.bandCount, 0) << slot;
        // The bands have a fixed capacity and bandCount says how many are in use, so a larger
        // count would make the loop below read past the array.
        EXPECT_LE(flag.bandCount, static_cast<int>(flag.bands.size())) << slot;
        if (flag.pattern == FlagPattern::UnionFlag) {
            EXPECT_EQ(flag.bandCount, 3) << slot;
        }
        for (int band = 0; band < flag.bandCount; ++band) {
            EXPECT_GT(flag.bands[static_cast<size_t>(band)].weight, 0) << slot;
            // A colour is 24 bits, with nothing above them.
            EXPECT_LE(flag.bands[static_cast<size_t>(band)].rgb, 0xFFFFFFu) << slot;
        }
    }
}

// The sort key compares markers with capitals; a marker ends where its word does.
TEST(LanguageSlot, MarkersAreCapitalsEndingInABlankOrApostrophe) {
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const auto& markers = LanguageSlot(slot).markers;
        // Markers fill from the front: a second one without a first is an error.
        EXPECT_TRUE(!markers[0].empty() || markers[1].empty()) << slot;
        for (std::string_view marker : markers) {
            if (marker.empty()) continue;
            EXPECT_TRUE(marker.back() == ' ' || marker.back() == '\'') << slot;
            // Only a to z are refused, so the bytes of accented or Thai letters would pass.
            for (char c : marker) EXPECT_FALSE(c >= 'a' && c <= 'z') << slot;
        }
    }
}

TEST(SlotForCode, EveryCodeFindsItsSlot) {
    for (const SlotCase& c : Slots) {
        if (std::string(c.code).empty()) continue;
        EXPECT_EQ(SlotForCode(c.code), c.slot) << c.code;
    }
}

// A code must match in full and in small letters: "e", "eng", "EN" and "en " all miss the "en" of
// slot 1. The empty code must give 0 too, although the row of slot 6 has an empty code. 0 is no
// slot, and LanguageSlot would turn it into slot 1.
TEST(SlotForCode, UnknownOrEmptyCodeGivesZero) {
    for (const char* code : {"", "xx", "e", "eng", "EN", "en "}) {
        EXPECT_EQ(SlotForCode(code), 0) << "'" << code << "'";
    }
}

}  // namespace
}  // namespace kalm
