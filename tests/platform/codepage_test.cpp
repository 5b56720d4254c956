// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kalm {
namespace {

using namespace std::string_literals;

// A separate encoder for the expected text, so that DecodeToUtf8 is not checked against itself. It
// covers code points up to U+FFFF in one to three bytes, which is the range it must serve here.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // For the euro sign, U+20AC, the top four bits give E2, the middle six 82 and the lowest
        // six AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The 256 code points of a golden table written from an independent reference.
std::vector<char32_t> GoldenTable(int codePage) {
    const std::string path =
        std::string(KALM_TEST_DATA_DIR) + "/platform/cp" + std::to_string(codePage) + ".tsv";
    // A file that cannot be opened yields no lines and so an empty table, which the size check in
    // the test reports.
    std::ifstream in(path);
    std::vector<char32_t> table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string byteHex, codeHex;
        fields >> byteHex >> codeHex;
        // The rows must run from byte 00 upwards without gaps or repeats, because the position in
        // the table stands for the byte. A row out of order empties the result, so the caller's
        // size check fails.
        if (std::stoul(byteHex, nullptr, 16) != table.size()) return {};
        table.push_back(static_cast<char32_t>(std::stoul(codeHex, nullptr, 16)));
    }
    return table;
}

class CodePageTest : public testing::TestWithParam<int> {};

TEST_P(CodePageTest, DecodesEveryByteAsTheGoldenTable) {
    const int codePage = GetParam();
    const std::vector<char32_t> golden = GoldenTable(codePage);
    // Must be an ASSERT: going on with a shorter table would read past its end in the loop.
    ASSERT_EQ(golden.size(), 256u) << "golden table of " << codePage;
    std::string allBytes;
    std::string expectedUtf8;
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(CodePageToUnicode(codePage, static_cast<unsigned char>(b)), golden[b])
            << "byte " << b;
        allBytes += static_cast<char>(b);
        expectedUtf8 += Utf8Of(golden[b]);
    }
    // Decoding all 256 bytes in one call also shows that the zero byte does not end the text and
    // that neighbouring bytes do not affect each other.
    EXPECT_EQ(DecodeToUtf8(codePage, allBytes), expectedUtf8);
}

// Needs no golden table: what a byte decodes to must encode back to that byte, unless the byte is
// undefined in the code page.
TEST_P(CodePageTest, DefinedBytesEncodeBackAndTheRestBecomeUnmappable) {
    const int codePage = GetParam();
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string decoded = DecodeToUtf8(codePage, byte);
        // U+FFFD marks an undefined byte. Several bytes can share it, so there is no way back to
        // the original one.
        if (CodePageToUnicode(codePage, static_cast<unsigned char>(b)) == 0xFFFD) {
            EXPECT_EQ(EncodeFromUtf8(codePage, decoded), std::string(1, UnmappableByte))
                << "byte " << b;
        } else {
            EXPECT_EQ(EncodeFromUtf8(codePage, decoded), byte) << "byte " << b;
        }
    }
}

// The parameter is the code page itself, and the test names become Cp874, Cp1250 and so on.
INSTANTIATE_TEST_SUITE_P(WindowsCodePages, CodePageTest,
                         testing::Values(874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258),
                         [](const auto& info) { return "Cp" + std::to_string(info.param); });

TEST(CodePageForCharsetTest, MapsFontCharsets) {
    struct Case {
        int charset;
        int codePage;
    };
    // Only the low eight bits of a charset count: 256 + 222 acts as 222 and gives 874, while 256
    // acts as 0 and -1 as 255. Values without a code page of their own, such as 100, 128 and 255,
    // give 1252.
    const Case cases[] = {
        {0, 1252},         {1, 1252},   {2, 1252},   {222, 874},  {238, 1250},
        {204, 1251},       {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
        {186, 1257},       {163, 1258}, {128, 1252}, {255, 1252}, {256 + 222, 874},
        {512 + 204, 1251}, {256, 1252}, {-1, 1252},  {100, 1252},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageForCharset(c.charset), c.codePage) << "charset " << c.charset;
    }
}

struct EncodeCase {
    const char* name;
    int codePage;
    std::string utf8;
    std::string bytes;
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// The malformed rows fix how many bytes 7F come out. A sequence that starts correctly but breaks
// off counts once, so E0 B8 before "a" gives a single 7F. Where the first two bytes can never
// belong together, as in C0 AF, ED A0 80 or F4 90 80 80, each byte counts by itself, giving two,
// three and four. The row for 1258 shows that a letter and its combining accent stay two bytes and
// are not joined.
const EncodeCase EncodeCases[] = {
    {"AsciiUnchanged", 1252, "Huis?*", "Huis?*"},
    {"EuroSign1252", 1252, "\xE2\x82\xAC", "\x80"},
    {"AccentedLatin1252", 1252, "caf\xC3\xA9", "caf\xE9"},
    {"ThaiLetterIn874", 874, "\xE0\xB8\x81", "\xA1"},
    {"ThaiLetterIn1252IsUnmappable", 1252, "\xE0\xB8\x81", "\x7F"},
    {"CyrillicIn1251", 1251, "\xD0\x94\xD0\xB0", "\xC4\xE0"},
    {"CyrillicIn1250IsUnmappable", 1250, "\xD0\x94", "\x7F"},
    {"CombiningGraveIn1258", 1258, "a\xCC\x80", "a\xCC"},
    {"ReplacementCharacterIsUnmappable", 1252, "\xEF\xBF\xBD", "\x7F"},
    {"CharacterBeyondBmpIsUnmappable", 1252,
     "a\xF0\x9F\x98\x80"
     "b",
     "a\x7F"
     "b"},
    {"UndefinedC1ControlIsUnmappable", 1252, "\xC2\x81", "\x7F"},
    {"StrayContinuationByte", 1252,
     "a\x80"
     "b",
     "a\x7F"
     "b"},
    {"TruncatedSequenceCountsOnce", 874,
     "\xE0\xB8"
     "a",
     "\x7F"
     "a"},
    {"TruncatedAtEnd", 1252, "a\xE2\x82", "a\x7F"},
    {"OverlongTwoByteIsTwoBadBytes", 1252, "\xC0\xAF", "\x7F\x7F"},
    {"SurrogateIsThreeBadBytes", 1252, "\xED\xA0\x80", "\x7F\x7F\x7F"},
    {"BeyondUnicodeIsFourBadBytes", 1252, "\xF4\x90\x80\x80", "\x7F\x7F\x7F\x7F"},
    {"InvalidLeadByte", 1252,
     "\xFF"
     "a",
     "\x7F"
     "a"},
    {"UnknownCodePageActsAs1252", 437, "\xE2\x82\xAC", "\x80"},
};

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, EncodesTypedText) {
    EXPECT_EQ(EncodeFromUtf8(GetParam().codePage, GetParam().utf8), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeTest, testing::ValuesIn(EncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeTest, UnknownCodePageActsAs1252AndNothingFails) {
    // Byte 81 is undefined in 1252 and decodes to U+FFFD instead of failing.
    EXPECT_EQ(DecodeToUtf8(437, "\x80\x81"), "\xE2\x82\xAC\xEF\xBF\xBD");
    // The s suffix keeps the leading zero byte. As plain literals both sides would end there, and
    // the check would compare two empty strings.
    EXPECT_EQ(DecodeToUtf8(874, "\0\xA1\xFF"s), "\0\xE0\xB8\x81\xEF\xBF\xBD"s);
}

}  // namespace
}  // namespace kalm

namespace kalm {
namespace {

struct OutsideCase {
    const char* name;
    int codePage;
    std::string utf8;
    // The characters that do not fit, as UTF-8, each listed once in the order of first appearance.
    std::string expected;
};

class OutsideTest : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideTest, ListsEachCharacterTheCodePageCannotHold) {
    EXPECT_EQ(CharactersOutsideCodePage(GetParam().codePage, GetParam().utf8), GetParam().expected);
}

// In EachOnceInOrder the first character comes back at the end of the text but is listed once. A
// malformed byte is listed as U+FFFD, not as the byte itself. 7F counts as held by the code page,
// although encoding also writes it for characters that do not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideTest,
    testing::Values(
        OutsideCase{"Ascii", 1252, "ho*[a-c]?", ""},
        OutsideCase{"WesternAccents", 1252, "caf\xC3\xA9 \xC5\xA0", ""},
        OutsideCase{"Cyrillic", 1252, "ho\xD0\xB6*", "\xD0\xB6"},
        OutsideCase{"EachOnceInOrder", 1252, "\xC5\x9F?\xD0\xB6\xC5\x9F", "\xC5\x9F\xD0\xB6"},
        OutsideCase{"ThaiHoldsThai", 874, "\xE0\xB8\xAB*", ""},
        OutsideCase{"ThaiLacksAccents", 874, "\xC3\xA9", "\xC3\xA9"},
        OutsideCase{"CyrillicInItsOwnPage", 1251, "\xD0\xB6", ""},
        OutsideCase{"BeyondTheBasicPlane", 1252, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        OutsideCase{"MalformedIsReplacement", 1252, "a\xFF", "\xEF\xBF\xBD"},
        OutsideCase{"DeleteIsHeld", 1252, "\x7F", ""}, OutsideCase{"Empty", 1252, "", ""}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
