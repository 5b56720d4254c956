// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzz targets found, kept as ordinary cases.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/int_conv.h"
#include "platform/profile.h"

namespace kalm {
namespace {

using namespace std::string_literals;

struct ConvertErrorCase {
    const char* name;
    std::string text;
    std::string message;  // what() of the error, read as the C string every caller reads
};

void PrintTo(const ConvertErrorCase& c, std::ostream* os) { *os << c.name; }

// what() is a C string: a NUL byte of the offending text used to end the message there, so the
// text and the file and line appended to it were lost. NUL bytes show as "\0".
const ConvertErrorCase ConvertErrorCases[] = {
    {"NulAfterDigit", "2\0\0\0"s, "'2\\0\\0\\0' is not a valid integer value"},
    {"NulFirst", "\0"s, "'\\0' is not a valid integer value"},
    {"NulBetweenOtherBytes", "\n s\x01\0x"s, "'\n s\x01\\0x' is not a valid integer value"},
    {"NoNulUnchanged", "12a", "'12a' is not a valid integer value"},
};

class ConvertErrorTextTest : public testing::TestWithParam<ConvertErrorCase> {};

TEST_P(ConvertErrorTextTest, MessageHoldsTheWholeText) {
    try {
        StrToInt(GetParam().text);
        FAIL() << "no conversion error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
        EXPECT_EQ(e.offendingText(), GetParam().text);
        const ConvertError located(e, "Kalmoria.D01, line 3");
        EXPECT_EQ(std::string(located.what()), GetParam().message + " (Kalmoria.D01, line 3)");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertErrorTextTest, testing::ValuesIn(ConvertErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProfileWriteCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

void PrintTo(const ProfileWriteCase& c, std::ostream* os) { *os << c.name; }

// A key added in a file whose first line end is a bare CR used to be followed by that CR even
// where a blank LF line came next: the two read as one CR LF and the blank line was gone.
const ProfileWriteCase ProfileWriteCases[] = {
    {"BareCrFileBlankLfLineAfterInsertKept", "a=1\r[S]\nb=2\n\n[T]\n", "S", "K", "v",
     "a=1\r[S]\nb=2\nK=v\r\n\n[T]\n"},
    {"BareCrFileBlankLfLineAfterHeaderKept", "a\r[ ]\n\n", "", "", "", "a\r[ ]\n=\r\n\n"},
    {"BareCrFileOtherLineAfterInsertKeepsCr", "a=1\r[S]\rb=2\r\r[T]\r", "S", "K", "v",
     "a=1\r[S]\rb=2\rK=v\r\r[T]\r"},
    // A file holding only a byte-order mark: the mark stays in front of the added section.
    {"OnlyAByteOrderMarkStaysInFront", "\xEF\xBB\xBF", "K!enn\tl", "S", "Bl",
     "\xEF\xBB\xBF[K!enn\tl]\r\nS=Bl\r\n"},
};

class ProfileWriteTest : public testing::TestWithParam<ProfileWriteCase> {};

TEST_P(ProfileWriteTest, OnlyTheKeysLineIsAdded) {
    const ProfileWriteCase& c = GetParam();
    EXPECT_EQ(SetProfileValue(c.before, c.section, c.key, c.value), c.after);
    EXPECT_EQ(FindProfileValue(c.after, c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteTest, testing::ValuesIn(ProfileWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
