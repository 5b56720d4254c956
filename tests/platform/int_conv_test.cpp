// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/int_conv.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace kalm {
namespace {

// Runs two conversions from text to a 32-bit integer over tables of cases. The strict one,
// StrToInt with its non-throwing twin TryStrToInt, takes the whole text or rejects it; a row
// without a value stands for a rejection. The lenient one, ProfileStrToInt, reads as much of a
// number as it finds at the start and falls back to the caller's default when there is none.
struct StrToIntCase {
    const char* name;
    std::string text;
    std::optional<int32_t> value;
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const StrToIntCase& c, std::ostream* os) { *os << c.name; }

// Hex is taken as a 32-bit pattern, so $FFFFFFFF is -1, while $100000000 needs a 33rd bit and is
// rejected. Decimals must fit the signed range. Leading spaces are skipped but a tab is not, and a
// sign cannot stand before a hex prefix.
const StrToIntCase StrToIntCases[] = {
    {"Decimal", "222", 222},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"LeadingSpaces", "   42", 42},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-5", -5},
    {"SpacesThenSign", "  -17", -17},
    {"DollarHex", "$1F", 31},
    {"LowerXHex", "x1f", 31},
    {"UpperXHex", "X10", 16},
    {"ZeroXHex", "0x7fffffff", 2147483647},
    {"ZeroUpperXHex", "0XAbC", 0xABC},
    {"HexLeadingZeros", "$000000000001", 1},
    {"HexFullWidthWrapsNegative", "$FFFFFFFF", -1},
    {"HexHighBitWraps", "0x80000000", INT32_MIN},
    {"MaxInt", "2147483647", INT32_MAX},
    {"MinInt", "-2147483648", INT32_MIN},
    {"TrailingBlankRejected", "222 ", std::nullopt},
    {"TrailingJunkRejected", "12a", std::nullopt},
    {"EmptyRejected", "", std::nullopt},
    {"OnlySpacesRejected", "   ", std::nullopt},
    {"LeadingTabRejected", "\t1", std::nullopt},
    {"SignAloneRejected", "-", std::nullopt},
    {"DoubleSignRejected", "--1", std::nullopt},
    {"SpaceAfterSignRejected", "- 1", std::nullopt},
    {"SignedHexRejected", "-$10", std::nullopt},
    {"PlusZeroXRejected", "+0x10", std::nullopt},
    {"DollarAloneRejected", "$", std::nullopt},
    {"ZeroXAloneRejected", "0x", std::nullopt},
    {"BadHexDigitRejected", "$1G", std::nullopt},
    {"DecimalOverflowRejected", "2147483648", std::nullopt},
    {"NegativeOverflowRejected", "-2147483649", std::nullopt},
    {"HugeDecimalRejected", "99999999999999999999999", std::nullopt},
    {"HexOverflowRejected", "$100000000", std::nullopt},
    {"DecimalPointRejected", "1.0", std::nullopt},
};

class StrToIntTest : public testing::TestWithParam<StrToIntCase> {};

TEST_P(StrToIntTest, ConvertsOrRejects) {
    const StrToIntCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.value);
    // This asks whether a value is there, not whether it is nonzero: the row "0" must take this
    // branch.
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no conversion error";
        } catch (const ConvertError& e) {
            // The text is quoted as given, blanks included: "222 " appears with its trailing space
            // between the quotes.
            EXPECT_EQ(std::string(e.what()), "'" + c.text + "' is not a valid integer value");
            EXPECT_EQ(e.offendingText(), c.text);
        }
    }
}

// GoogleTest requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest, testing::ValuesIn(StrToIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProfileIntCase {
    const char* name;
    std::string text;
    int32_t value;  // with default -99
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const ProfileIntCase& c, std::ostream* os) { *os << c.name; }

// Unlike the strict table, a tab may lead, a sign may precede 0x, and junk only ends the number:
// "12abc" is 12. Too large a number wraps: 4294967297 is 2^32 + 1 and leaves 1. The $ prefix is
// not known here.
const ProfileIntCase ProfileIntCases[] = {
    {"Decimal", "328", 328},
    {"Negative", "-4", -4},
    {"Plus", "+4", 4},
    {"LowerHex", "0x1f", 31},
    {"UpperHex", "0X1F", 31},
    {"NegativeHex", "-0x10", -16},
    {"LeadingBlanks", " \t7", 7},
    {"DigitsThenJunk", "12abc", 12},
    {"DigitsThenBlank", "3 ", 3},
    {"ZeroXWithoutDigitsIsZero", "0xg", 0},
    {"WrapsBeyond32Bits", "4294967297", 1},
    {"EmptyGivesDefault", "", -99},
    {"JunkGivesDefault", "abc", -99},
    {"DollarHexGivesDefault", "$10", -99},
    {"SignAloneGivesDefault", "-", -99},
    {"BlanksGiveDefault", "  ", -99},
};

class ProfileStrToIntTest : public testing::TestWithParam<ProfileIntCase> {};

TEST_P(ProfileStrToIntTest, ReadsLikeTheProfileReader) {
    // No row parses to -99, so getting it back shows that the default was used.
    EXPECT_EQ(ProfileStrToInt(GetParam().text, -99), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileStrToIntTest, testing::ValuesIn(ProfileIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
