// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/menu_mnemonic.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kalm {
namespace {

// One call of WithMnemonic: the caption, the letter wanted, the letters already in use in the
// menu, and the caption and letters expected afterwards. Letters in use are kept in small letters,
// so "View" adds "v".
struct MnemonicCase {
    const char* name;
    const char* caption;
    char preferred;
    const char* takenBefore;
    const char* expected;
    const char* takenAfter;
};

void PrintTo(const MnemonicCase& c, std::ostream* os) { *os << c.name; }

class WithMnemonicTest : public testing::TestWithParam<MnemonicCase> {};

TEST_P(WithMnemonicTest, MarksAFreeLetter) {
    const MnemonicCase& c = GetParam();
    // A copy, because the call appends the letter it chose to the string it is given.
    std::string taken = c.takenBefore;
    EXPECT_EQ(WithMnemonic(c.caption, c.preferred, taken), c.expected);
    EXPECT_EQ(taken, c.takenAfter);
}

// With "Go" and "fg" in use, g is refused and o is the first free letter, giving "G&o" and "fgo".
// A caption without a Latin letter gets one appended in brackets: the wanted one, or "A" when g is
// taken. The literal with the accented letter is split because "b" and "e" would otherwise be read
// as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithMnemonicTest,
    testing::Values(MnemonicCase{"PreferredLetter", "Zoom in", 'i', "", "Zoom &in", "i"},
                    MnemonicCase{"PreferredInOtherCase", "View", 'v', "", "&View", "v"},
                    MnemonicCase{"PreferredTakenGivesFirstFree", "Go", 'g', "fg", "G&o", "fgo"},
                    MnemonicCase{"PreferredMissingGivesFirstFree", "Terug", 'b', "", "&Terug", "t"},
                    MnemonicCase{"AmpersandDoubled", "A & B", 'b', "", "A && &B", "b"},
                    MnemonicCase{"NoLatinLetterAppends",
                                 "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2", 'l', "f",
                                 "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2 (&L)", "fl"},
                    MnemonicCase{"AppendedLetterFree", "\xE0\xB9\x84\xE0\xB8\x9B", 'g', "g",
                                 "\xE0\xB9\x84\xE0\xB8\x9B (&A)", "ga"},
                    MnemonicCase{"AccentedLettersSkipped",
                                 "\xC3\x9C"
                                 "ber",
                                 'x', "", "\xC3\x9C&ber", "b"}),
    [](const testing::TestParamInfo<MnemonicCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
