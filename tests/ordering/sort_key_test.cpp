// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordering/sort_key.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "platform/errors.h"

namespace kalm {
namespace {

// Bytes are Windows-1252; a hex escape is closed with "" where a hex digit follows it.
struct SortKeyCase {
    // Ends the generated test name, so it must be unique within the table and hold only letters
    // and digits, as GoogleTest requires of parameter names.
    const char* name;
    // May lie outside 1 to LanguageCount on purpose; such a case runs without any charset being
    // set.
    int slot;
    // Takes effect only when the slot is in range, see the guard in GivesKey.
    int charset;
    std::string text;
    std::string key;
};

// Shown by name in test listings instead of as raw bytes.
template <typename Case>
void PrintCase(const Case& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest finds this overload through the argument's type; it would not find the PrintCase
// template under its own name.
void PrintTo(const SortKeyCase& c, std::ostream* os) { PrintCase(c, os); }

// The count must not be negative, because the cast would turn it into a huge size and the string
// constructor would throw.
std::string Zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }

// The rows pin down edges that are easy to break. A leading remark goes only when at least two
// characters follow it: "(abc)de" gives DE, but "(abc)d" gives ABCD. One blank after the remark is
// skipped, so in "(a)  be x" the second blank hides the marker and the key is BEX. A marker stays
// when nothing follows it. Text made of digits alone is filled with zeros to 16 characters, while
// "12 34" and "2,5" lose their blank or comma and get no zeros. With charset 222, blanks, accents
// and markers remain, yet cutting and remark removal still apply.
const SortKeyCase SortKeyCases[] = {
    {"MarkerBeSlot1", 1, 0, "be able to", "ABLETO"},
    {"MarkerSichSlot3", 3, 0, "sich waschen", "WASCHEN"},
    {"MarkerSichAnyCase", 3, 0, "Sich waschen", "WASCHEN"},
    {"MarkerZichUpperSlot2", 2, 0, "ZICH schamen", "SCHAMEN"},
    {"MarkerSeSlot4", 4, 0, "se laver", "LAVER"},
    {"MarkerSApostropheSlot4", 4, 0, "s'asseoir", "ASSEOIR"},
    {"MarkerSApostropheShortWord", 4, 0, "s'il", "IL"},
    {"RemarkBeforeMarkerSlot2", 2, 0, "(zich) vergissen", "VERGISSEN"},
    {"RemarkTo", 1, 0, "(to) go", "GO"},
    {"RemarkInformal", 1, 0, "(informal) hi", "HI"},
    {"RemarkThenMarker", 1, 0, "(x) be able", "ABLE"},
    {"RemarkOneCharAfterStaysIn", 1, 0, "(abc)d", "ABCD"},
    {"RemarkTwoCharsAfterGoes", 1, 0, "(abc)de", "DE"},
    {"RemarkUnclosed", 1, 0, "(abc", "ABC"},
    {"RemarkOnlyOneBlankSkipped", 1, 0, "(a)  be x", "BEX"},
    {"MarkerNotAtStart", 1, 0, "'be x", "BEX"},
    {"MarkerOfOtherSlot", 3, 0, "be x", "BEX"},
    {"MarkerBeX", 1, 0, "be x", "X"},
    {"MarkerWordOnlyBe", 1, 0, "be", "BE"},
    {"MarkerWordNoLongerThanMarker", 1, 0, "be ", "BE"},
    {"MarkerZichNoLongerThanMarker", 2, 0, "zich ", "ZICH"},
    {"MarkerSeWithoutBlank", 4, 0, "SE", "SE"},
    {"MarkerSApostropheAlone", 4, 0, "s'", "S"},
    {"AccentsEleve", 4, 0, "\xE9l\xE8ve", "ELEVE"},
    {"AccentsMuller", 3, 0, "M\xFCller", "MULLER"},
    {"SharpSIsOneS", 3, 0,
     "Stra\xDF"
     "e",
     "STRASE"},
    {"AccentsSmallUmlaut", 3, 0, "\xE4rger", "ARGER"},
    {"AccentsCapitalUmlaut", 3, 0, "\xC4RGER", "ARGER"},
    {"AccentsCedilla", 1, 0,
     "\xC7"
     "a va",
     "CAVA"},
    {"FoldRowA", 1, 0, "\xC4\xC1\xC0\xC2\xC3\xE4\xE1\xE0\xE2\xE3", "AAAAAAAAAA"},
    {"FoldRowC", 1, 0, "\xC7\xE7", "CC"},
    {"FoldRowE", 1, 0, "\xCB\xC9\xC8\xCA\xEB\xE9\xE8\xEA", "EEEEEEEE"},
    {"FoldRowI", 1, 0, "\xCF\xCD\xCC\xCE\xEF\xED\xEC\xEE", "IIIIIIII"},
    {"FoldRowO", 1, 0, "\xD6\xD3\xD2\xD5\xD4\xF6\xF3\xF2\xF5\xF4", "OOOOOOOOOO"},
    {"FoldRowS", 1, 0, "\xDF", "S"},
    {"FoldRowU", 1, 0, "\xDC\xDA\xD9\xDB\xFC\xFA\xF9\xFB", "UUUUUUUU"},
    {"UnlistedLettersKeepByte", 1, 0,
     "\xC5\xC6\xD0\xD7\xD8\xDD\xDE\xE5\xE6\xF0\xF7\xF8\xFD\xFE\xFF",
     "\xC5\xC6\xD0\xD7\xD8\xDD\xDE\xE5\xE6\xF0\xF7\xF8\xFD\xFE\xFF"},
    {"HighPunctuationAndCaronsKept", 1, 0, "\x80\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xA9\xBF",
     "\x80\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xA9\xBF"},
    {"BracketsAndTildeKept", 1, 0, "[a]_{b}~\x7F\\|", "[A]_{B}~\x7F\\|"},
    {"SmallNTildeKeepsCase", 7, 0,
     "\xF1"
     "and\xFA",
     "\xF1"
     "ANDU"},
    {"CapitalNTildeKeepsCase", 7, 0,
     "\xD1"
     "and\xFA",
     "\xD1"
     "ANDU"},
    {"PunctuationAndSpacesVanish", 1, 0, "rock 'n' roll", "ROCKNROLL"},
    {"LeadingDots", 1, 0, "...oh", "OH"},
    {"ControlCharactersVanish", 1, 0,
     "a\tb\x01"
     "c",
     "ABC"},
    {"DigitsPadded", 1, 0, "42", Zeros(14) + "42"},
    {"DigitsLeadingZeros", 1, 0, "007", Zeros(15) + "7"},
    {"DigitsAfterRemark", 1, 0, "(2) 42", Zeros(14) + "42"},
    {"DigitsSixteen", 1, 0, "1234567890123456", "1234567890123456"},
    {"DigitsSeventeen", 1, 0, "12345678901234567", "12345678901234567"},
    {"DigitsInUnfoldedLanguage", 5, 222, "42", Zeros(14) + "42"},
    {"LetterAndDigit", 1, 0, "A4", "A4"},
    {"DigitsWithBlank", 1, 0, "12 34", "1234"},
    {"DigitsWithComma", 1, 0, "2,5", "25"},
    {"DigitsBeforeSeparator", 1, 0, "42^x", Zeros(14) + "42"},
    {"Empty", 1, 0, "", ""},
    {"OpeningParenthesisAlone", 1, 0, "(", ""},
    {"EmptyParentheses", 1, 0, "()", ""},
    {"OnlyPunctuation", 1, 0, "?!", ""},
    {"CutAtFieldSeparator", 1, 0, "x`y", "X"},
    {"CutAtItemAndGroupSeparator", 2, 0, "huis^vorm#1", "HUIS"},
    {"CutAtGroupSeparator", 2, 0, "huis#1", "HUIS"},
    {"RemarkCloseFoundPastSeparator", 1, 0, "(a`b)cd", "CD"},
    {"UnfoldedKeepsBlank", 5, 222, "abc def", "ABC DEF"},
    {"UnfoldedKeepsMarker", 1, 222, "be able", "BE ABLE"},
    {"UnfoldedKeepsAccentsAndPunctuation", 4, 222, "\xE9l\xE8ve-x", "\xE9L\xE8VE-X"},
    {"UnfoldedStillCutsAndDropsRemark", 5, 222, "(r) \xA1\xA2^x", "\xA1\xA2"},
    {"Charset100StillFolds", 1, 100, "be \xE9lan", "ELAN"},
    {"Charset101Unfolded", 1, 101, "be \xE9lan", "BE \xE9LAN"},
    {"ScratchSlotNoMarker", 0, 0, "be x", "BEX"},
    {"SlotAboveRangeNoMarker", 9, 0, "be \xE9lan", "BEELAN"},
    {"NegativeSlotNoMarker", -1, 0, "se laver", "SELAVER"},
};

class SortKeyTest : public testing::TestWithParam<SortKeyCase> {
protected:
    // The language settings are shared by the whole program, so each case starts from the reset
    // state rather than from what an earlier test set.
    void SetUp() override { ResetLanguages(); }
    // Drops the charset the case may have written, which would otherwise change the keys in later
    // tests.
    void TearDown() override { ResetLanguages(); }
};

TEST_P(SortKeyTest, GivesKey) {
    const SortKeyCase& c = GetParam();
    // Slots 0 and -1 are tested too, and -1 would index in front of the array.
    if (c.slot >= 1 && c.slot <= LanguageCount) Languages().FontCharset[c.slot] = c.charset;
    EXPECT_EQ(SortKey(c.slot, c.text), c.key);

    // The reusing form gives the same key over a longer earlier one.
    std::string key = "previous content that is longer than any key here";
    // The string starts out longer than the expected keys, so appending to it or overwriting only
    // its first characters would show up as a difference.
    SortKeyInto(c.slot, c.text, key);
    EXPECT_EQ(key, c.key);
}

// The lambda replaces GoogleTest's default numbering, so a failure names its row.
INSTANTIATE_TEST_SUITE_P(Cases, SortKeyTest, testing::ValuesIn(SortKeyCases),
                         [](const testing::TestParamInfo<SortKeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SortKeyOrderTest, ShorterPrefixFirstAndBytesUnsigned) {
    ResetLanguages();
    // HOU is a prefix of HOUSE, and string comparison puts the shorter of two such keys first.
    EXPECT_LT(SortKey(1, "hou"), SortKey(1, "house"));
    // A byte above 127 sorts after Z, as an unsigned value.
    EXPECT_LT(SortKey(1, "zz"), SortKey(1, "\xC5"));
    // The zero filling makes numbers sort by value: 9 becomes fifteen zeros and 9, 10 becomes
    // fourteen zeros and 10. They first differ at the fifteenth character, where 0 is less than 1.
    // Without the zeros, 10 would come before 9.
    EXPECT_LT(SortKey(1, "9"), SortKey(1, "10"));
}

// Tests the markers straight from the language table, so a marker added or changed there is
// covered without a new row here.
TEST(SortKeyOrderTest, EverySlotPassesOverItsOwnMarkersOnly) {
    ResetLanguages();
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        for (std::string_view marker : LanguageSlot(slot).markers) {
            // An empty marker would leave plain "walk", which gives WALK in slots that do not have
            // that marker, and the inequality below would fail.
            if (marker.empty()) continue;
            std::string lower(marker);
            // Lowers A to Z only, by adding 32; other characters such as a blank or an apostrophe
            // keep their value.
            for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            // The added word matters, since a marker with nothing after it stays in the key.
            EXPECT_EQ(SortKey(slot, lower + "walk"), "WALK") << slot << " " << marker;
            for (int other = 1; other <= LanguageCount; ++other) {
                // Slots may share a marker, and there WALK is the right answer. This also skips
                // the slot the marker was taken from.
                if (LanguageSlot(other).markers[0] == marker ||
                    LanguageSlot(other).markers[1] == marker)
                    continue;
                // Checks only for inequality, because the full key depends on the marker; "be x"
                // in slot 3, for instance, keeps its marker as BEX.
                EXPECT_NE(SortKey(other, lower + "walk"), "WALK") << other << " " << marker;
            }
        }
    }
}

TEST(SortKeyOrderTest, UnfoldedSlotReadsItsOwnCharset) {
    ResetLanguages();
    // Only slot 5 changes. Slot 6 keeps its reset charset and still drops the blank, which shows
    // that the charset is looked up per slot.
    Languages().FontCharset[5] = 222;
    EXPECT_EQ(SortKey(5, "a b"), "A B");
    EXPECT_EQ(SortKey(6, "a b"), "AB");
    // There is no fixture here to clean up. Failed EXPECT checks do not leave the function, so
    // this line still runs after them.
    ResetLanguages();
}

struct IdentityKeyCase {
    const char* name;
    int slot;
    // Fields are split by a backtick: headword, word type, categories, gender. Items inside a
    // field are split by a caret.
    std::string line;
    // The order differs from that of the line: headword, word type, gender, and then the
    // categories.
    std::string key;
};

void PrintTo(const IdentityKeyCase& c, std::ostream* os) { PrintCase(c, os); }

// The text must be at most 30 bytes, since the unsigned subtraction would wrap around for a longer
// one. "HUIS" gets 26 blanks.
std::string Pad(const std::string& text) {
    return text + std::string(static_cast<size_t>(30) - text.size(), ' ');
}

// For "huis`1`3^12`2" the key is HUIS padded to 30, then 001, gender 2, and five category places
// 03 12 00 00 00. The key has no fixed length: a word type of one character gets two zeros in
// front, but "12" stays two characters, and 300 or a gender of "12" is written in full. The line
// is split before the remark is looked for, so "(a`b)cd" has the headword A here, while SortKey
// gives CD for the same text.
const IdentityKeyCase IdentityKeyCases[] = {
    {"TwoCategories", 2, "huis`1`3^12`2", Pad("HUIS") + "001" + "2" + "0312000000"},
    {"EmptyFields", 2, "huis```", Pad("HUIS") + "000" + "0" + "0000000000"},
    {"HeadwordOnly", 2, "huis", Pad("HUIS") + "000" + "0" + "0000000000"},
    {"SixthCodeIgnored", 1, "be able to`12`1^2^3^4^5^6`",
     Pad("ABLETO") + "12" + "0" + "0102030405"},
    {"ItemsAfterFifthNotConverted", 1, "x`1`1^2^3^4^5^x^", Pad("X") + "001" + "0" + "0102030405"},
    {"WordTypeThreeCharsKept", 1, "x`123", Pad("X") + "123" + "0" + "0000000000"},
    {"WordTypeBlankPadded", 1, "x` ", Pad("X") + "00 " + "0" + "0000000000"},
    {"GenderSingleBlankKept", 1, "x`1`` ", Pad("X") + "001" + " " + "0000000000"},
    {"GenderControlCharacterIsZero", 1, "x`1``\t2", Pad("X") + "001" + "0" + "0000000000"},
    {"GenderWrittenAsItStands", 1, "x`1``12", Pad("X") + "001" + "12" + "0000000000"},
    {"CategoryBlankIsZeros", 1, "x`1` `2", Pad("X") + "001" + "2" + "0000000000"},
    {"CategoryControlCharacterIsZeros", 1, "x`1`\t3`2", Pad("X") + "001" + "2" + "0000000000"},
    {"CategoryWrittenAsItStands", 1, "x`1`300^-5^ 7", Pad("X") + "001" + "0" + "300-5 7" + "0000"},
    {"HeadwordCutTo30", 1, "abcdefghijklmnopqrstuvwxyzabcdefgh`1",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"
     "001"
     "0"
     "0000000000"},
    {"HeadwordUsesVariantlessField0", 3, "Haus^H\xE4user#1`1`4`3",
     Pad("HAUS") + "001" + "3" + "0400000000"},
    {"RemarkSearchedInField0Only", 1, "(a`b)cd", Pad("A") + "b)cd" + "0" + "0000000000"},
    {"FieldsPastThreeIgnored", 1, "x`1`2`3`4`5`6`7`8`9`10`11",
     Pad("X") + "001" + "3" + "0200000000"},
};

class IdentityKeyTest : public testing::TestWithParam<IdentityKeyCase> {
protected:
    void SetUp() override { ResetLanguages(); }
    void TearDown() override { ResetLanguages(); }
};

TEST_P(IdentityKeyTest, GivesKey) {
    const IdentityKeyCase& c = GetParam();
    EXPECT_EQ(IdentityKey(c.slot, c.line), c.key);
    // Replaced as a whole; if the function appended, this text would remain in front of the key.
    std::string key = "previous content";
    IdentityKeyInto(c.slot, c.line, key);
    EXPECT_EQ(key, c.key);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentityKeyTest, testing::ValuesIn(IdentityKeyCases),
                         [](const testing::TestParamInfo<IdentityKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// These tests write to the shared language settings themselves, so they need the reset on both
// sides.
class IdentityKeyConfigTest : public testing::Test {
protected:
    void SetUp() override { ResetLanguages(); }
    void TearDown() override { ResetLanguages(); }
};

TEST_F(IdentityKeyConfigTest, ExcludedCategoryGivesWayToNext) {
    // The first index is the category code, the second the language slot.
    Languages().CategoryExcluded[12][2] = 1;
    // Code 12 drops out and 7 moves up into its place, giving 03 07 and three empty places.
    EXPECT_EQ(IdentityKey(2, "huis`1`3^12^7`2"), Pad("HUIS") + "001" + "2" + "0307000000");
    // Exclusion belongs to its slot only.
    EXPECT_EQ(IdentityKey(1, "huis`1`3^12^7`2"), Pad("HUIS") + "001" + "2" + "0312070000");
    // Excluded codes do not count towards the five.
    EXPECT_EQ(IdentityKey(2, "x`1`12^1^12^2^3^4^12^5^6`"), Pad("X") + "001" + "0" + "0102030405");
}

TEST_F(IdentityKeyConfigTest, CodesOutsideTableNeverExcluded) {
    // The reference is needed; a copy of each row would leave the table unchanged.
    for (auto& row : Languages().CategoryExcluded) row.fill(1);
    // Only 5 lies inside the table and drops out. The other three fill three places, and the
    // remaining two become 0000.
    EXPECT_EQ(IdentityKey(1, "x`1`-1^100^300^5`"), Pad("X") + "001" + "0" + "-1100300" + "0000");
    // Here the slot is what lies outside the table, so even code 5 is kept.
    EXPECT_EQ(IdentityKey(9, "x`1`5`"), Pad("X") + "001" + "0" + "0500000000");
}

TEST_F(IdentityKeyConfigTest, UnfoldedHeadwordTrimmed) {
    Languages().FontCharset[5] = 222;
    // An unfolded sort key keeps its blanks, so the identity key trims both ends, the tab
    // included, before padding. The inner blank stays.
    EXPECT_EQ(IdentityKey(5, "  ab c \t`1"), Pad("AB C") + "001" + "0" + "0000000000");
}

TEST_F(IdentityKeyConfigTest, CaseAccentAndPunctuationGiveDuplicates) {
    // Both bytes fold to A, so the two headwords become ARGER.
    EXPECT_EQ(IdentityKey(3, "\xC4rger`1``2"), IdentityKey(3, "\xE4rger`1``2"));
    EXPECT_EQ(IdentityKey(1, "e-mail`1`4"), IdentityKey(1, "email`1`4"));
    EXPECT_NE(IdentityKey(1, "email`1`4"), IdentityKey(1, "email`2`4"));
    EXPECT_NE(IdentityKey(1, "email`1`4"), IdentityKey(1, "email`1`5"));
}

struct BadCategoryCase {
    const char* name;
    std::string line;
    // The whole error text, with the offending item in quotes exactly as it was read.
    std::string message;
};

// A caret at the end makes an empty last item, which is an error, although a wholly empty field is
// not. A blank after a number fails too, whereas the blank in front of " 7" is accepted in
// IdentityKeyCases.
const BadCategoryCase BadCategoryCases[] = {
    {"EmptyItemBetween", "x`1`3^^7", "'' is not a valid integer value"},
    {"TrailingSeparator", "x`1`3^", "'' is not a valid integer value"},
    {"Letters", "x`1`3^ab", "'ab' is not a valid integer value"},
    {"TrailingBlank", "x`1`3 ", "'3 ' is not a valid integer value"},
};

void PrintTo(const BadCategoryCase& c, std::ostream* os) { PrintCase(c, os); }

class IdentityKeyBadCategoryTest : public testing::TestWithParam<BadCategoryCase> {};

TEST_P(IdentityKeyBadCategoryTest, ThrowsConvertError) {
    ResetLanguages();
    const BadCategoryCase& c = GetParam();
    try {
        IdentityKey(1, c.line);
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and GoogleTest reports it as a failure.
        FAIL() << "no error for " << c.line;
    } catch (const ConvertError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentityKeyBadCategoryTest, testing::ValuesIn(BadCategoryCases),
                         [](const testing::TestParamInfo<BadCategoryCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kalm
