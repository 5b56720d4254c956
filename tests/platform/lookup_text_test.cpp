// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check of text another program hands in to be looked up: what passes as a word, trimmed,
// and why the rest is refused.

#include "platform/lookup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kalm {
namespace {

// Runs CheckLookupText over a table of named byte strings and compares what comes back, a verdict
// and a text, with the row's expectation. Each row becomes one run of the TEST_P body, and its
// name becomes the end of the test's name. Accepted text is expected back with the blanks around
// it removed, while a refused row expects an empty text beside its verdict. One row breaks two
// rules at once and so fixes which verdict wins.
struct LookupCase {
    const char* name;
    std::string text;
    LookupText expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class CheckLookupTextTest : public testing::TestWithParam<LookupCase> {};

TEST_P(CheckLookupTextTest, Verdict) {
    EXPECT_EQ(CheckLookupText(GetParam().text), GetParam().expected);
}

using enum LookupVerdict;

const std::string Longest(MaxLookupCharacters, 'a');
// 64 Thai letters: three bytes each, still 64 characters.
std::string ThaiLetters(std::size_t count) {
    std::string text;
    // One pass adds one letter, so 65 letters are 195 bytes. Together with the rows for 64 and 65
    // this shows that the limit counts characters, not bytes.
    for (std::size_t i = 0; i < count; ++i) text += "\xE0\xB8\x81";
    return text;
}

// LongestWithBlanks passes because the blanks are trimmed before the length is judged, and
// LineBreakInLongText shows that a line break is reported ahead of excess length. The separator
// literals are split before "b" because a hex escape would otherwise take that letter as another
// digit. The row Zero gives its length of 3, since a plain C string would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, CheckLookupTextTest,
    testing::Values(LookupCase{"Word", "bank", {Word, "bank"}},
                    LookupCase{"BlanksAroundTrimmed", " \t\xC2\xA0huis  ", {Word, "huis"}},
                    LookupCase{"BlanksInsideKept", "ice  cream", {Word, "ice  cream"}},
                    LookupCase{"Accented", "caf\xC3\xA9", {Word, "caf\xC3\xA9"}},
                    LookupCase{"Longest", Longest, {Word, Longest}},
                    LookupCase{"LongestWithBlanks", "  " + Longest + "  ", {Word, Longest}},
                    LookupCase{"ThaiLongest", ThaiLetters(64), {Word, ThaiLetters(64)}},
                    LookupCase{"OneTooMany", Longest + "a", {TooLong, ""}},
                    LookupCase{"ThaiOneTooMany", ThaiLetters(65), {TooLong, ""}},
                    LookupCase{"Huge", std::string(100000, 'a'), {TooLong, ""}},
                    LookupCase{"Empty", "", {Empty, ""}},
                    LookupCase{"OnlyBlanks", " \t ", {Empty, ""}},
                    LookupCase{"LineFeed", "bank\ncat", {LineBreak, ""}},
                    LookupCase{"TrailingLineFeed", "bank\n", {LineBreak, ""}},
                    LookupCase{"CarriageReturn", "bank\r", {LineBreak, ""}},
                    LookupCase{"NextLine", "bank\xC2\x85", {LineBreak, ""}},
                    LookupCase{"LineSeparator",
                               "a\xE2\x80\xA8"
                               "b",
                               {LineBreak, ""}},
                    LookupCase{"ParagraphSeparator",
                               "a\xE2\x80\xA9"
                               "b",
                               {LineBreak, ""}},
                    LookupCase{"LineBreakInLongText", Longest + "\n" + Longest, {LineBreak, ""}},
                    LookupCase{"Latin1Byte", "caf\xE9", {Malformed, ""}},
                    LookupCase{"Overlong", "\xC0\xAF", {Malformed, ""}},
                    LookupCase{"Escape", "a\x1B[2J", {Malformed, ""}},
                    LookupCase{"Zero", std::string("a\0b", 3), {Malformed, ""}},
                    LookupCase{"Delete", "a\x7F", {Malformed, ""}},
                    LookupCase{"C1Control", "a\xC2\x9B", {Malformed, ""}}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
