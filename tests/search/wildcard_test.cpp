// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/wildcard.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "platform/ascii.h"

namespace {

using kalm::MatchWildcard;
using kalm::UpperAscii;
using kalm::WildcardPattern;

// Checks the wildcard matcher against hand-picked cases, against a pattern that punishes
// backtracking, and against a slow matcher that follows the rules step by step. That slow matcher,
// ReferenceMatch, gives the expected result for all short texts built by AllTexts and for longer
// random ones. MatchWildcard takes the pattern as text, while WildcardPattern reads it once and is
// then asked about many subjects, so both are compared with the reference. The comparing tests
// also count matches, so that they fail if nearly all inputs give the same answer.
struct Case {
    const char* subject;
    const char* pattern;
    bool expected;
    const char* name;
};

// The word list folds ASCII case before it calls the matcher, so subjects here are upper case.
const Case kCases[] = {
    {"HOUSE", "HOUSE", true, "PlainWordMatchesItself"},
    {"HOUSES", "HOUSE", false, "PlainWordNeedsWholeSubject"},
    {"HOUS", "HOUSE", false, "PlainWordLongerThanSubject"},
    {"house", "HOUSE", false, "BytesComparedExactly"},
    {"HOUSEBOAT", "HOUSE*", true, "TrailingStarPrefix"},
    {"HOUSE", "HOUSE*", true, "TrailingStarEmptyRest"},
    {"THEHOUSE", "HOUSE*", false, "TrailingStarNotAtStart"},
    {"GREENHOUSES", "*HOUSE*", true, "StarsAroundContains"},
    {"HOUSE", "*HOUSE*", true, "StarsAroundWholeSubject"},
    {"HOSE", "*HOUSE*", false, "StarsAroundMissing"},
    {"BAT", "?AT", true, "QuestionOneByte"},
    {"AT", "?AT", false, "QuestionNeedsAByte"},
    {"BOAT", "?AT", false, "QuestionOnlyOneByte"},
    {"BAT", "[BC]AT", true, "SetFirstMember"},
    {"CAT", "[BC]AT", true, "SetSecondMember"},
    {"HAT", "[BC]AT", false, "SetNotAMember"},
    {"CAT", "[^B]AT", true, "NegatedSetOther"},
    {"BAT", "[^B]AT", false, "NegatedSetMember"},
    {"AT", "[^B]AT", false, "NegatedSetNeedsAByte"},
    {"", "*", true, "StarMatchesEmpty"},
    {"ANYTHING", "*", true, "StarMatchesAll"},
    {"", "", true, "EmptyPatternEmptySubject"},
    {"A", "", false, "EmptyPatternNonEmptySubject"},
    {"", "?", false, "QuestionAgainstEmpty"},
    {"", "**", true, "TwoStarsEmpty"},
    {"AB", "A**B", true, "DoubleStarMiddle"},
    {"A", "[", false, "OpenBracketAtEnd"},
    {"[", "[", false, "OpenBracketAtEndEvenAgainstBracket"},
    {"A", "[[A]", false, "OpenBracketThenOpenBracket"},
    {"A", "[]A]", false, "OpenBracketThenCloseBracket"},
    {"A", "[AB", false, "SetWithoutClose"},
    {"XA", "*[AB", false, "SetWithoutCloseAfterStar"},
    {"A", "[A-C]", true, "RangeLow"},
    {"B", "[A-C]", true, "RangeMiddle"},
    {"C", "[A-C]", true, "RangeHigh"},
    {"D", "[A-C]", false, "RangeAbove"},
    {"D", "[^A-C]", true, "NegatedRangeOutside"},
    {"B", "[^A-C]", false, "NegatedRangeInside"},
    {"Q", "[^]", true, "NegatedEmptySetAnyByte"},
    {"", "[^]", false, "NegatedEmptySetNeedsAByte"},
    {"QR", "[^]R", true, "NegatedEmptySetThenLiteral"},
    {"\xE9", "[\xE0-\xEF]", true, "RangeUnsignedHighBytes"},
    {"A", "[\xE0-\xEF]", false, "RangeUnsignedBelow"},
    {"\xF0", "[\xE0-\xEF]", false, "RangeUnsignedAbove"},
    {"B", "[C-A]", false, "RangeBackwardsEmpty"},
    {"-", "[-A]", true, "DashFirstIsMember"},
    {"]", "[A-]]", true, "RangeEndMayBeCloseBracket"},
    {"A", "[A-]", false, "RangeEndCloseBracketLeavesSetOpen"},
    {"B^", "[AB]^", true, "CaretOutsideSetIsLiteral"},
    {"*X", "[*]X", true, "StarInsideSetIsLiteral"},
    {"?", "[?]", true, "QuestionInsideSetIsLiteral"},
    {"ABCABD", "*AB?", true, "BacktrackToLaterStart"},
    {"MISSISSIPPI", "M*ISS*P?", true, "TwoStarsBacktrack"},
    {"MISSISSIPPI", "M*ISS*X", false, "TwoStarsNoMatch"},
};

class MatchWildcardTable : public testing::TestWithParam<Case> {};

// The subject and pattern are printed on failure because the test's name alone does not show them.
TEST_P(MatchWildcardTable, GivesTheExpectedResult) {
    const Case& c = GetParam();
    EXPECT_EQ(MatchWildcard(c.subject, c.pattern), c.expected)
        << "subject '" << c.subject << "' pattern '" << c.pattern << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchWildcardTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// A pattern of many stars that cannot match a long subject: a backtracking matcher would try
// every way of splitting the subject among the stars and never finish.
TEST(MatchWildcardStress, ManyStarsAgainstLongSubject) {
    // The subject has no B, so the pattern ending in "*B" can never match, however its forty "*A"
    // pairs are spread over the 20000 bytes.
    std::string subject(20000, 'A');
    std::string failing;
    std::string matching;
    for (int i = 0; i < 40; ++i) {
        failing += "*A";
        matching += "*A";
    }
    failing += "*B";
    matching += "*";
    EXPECT_FALSE(MatchWildcard(subject, failing));
    EXPECT_TRUE(MatchWildcard(subject, matching));
    // With a B as last byte the same pattern matches: the forty A's are found early and the last
    // star takes the rest. This shows that the failure above came from the missing B and not from
    // the length.
    subject.back() = 'B';
    EXPECT_TRUE(MatchWildcard(subject, failing));
}

// The matcher as the rule reads, trying every subject position after a star in turn.
bool ReferenceMatch(std::string_view s, size_t si, std::string_view p, size_t pi) {
    // Each turn uses up one element of the pattern, that is a literal, a question mark or a whole
    // set. Only a star calls the function again.
    for (;;) {
        // The end of the pattern is a match only if the subject ends there too, which is why
        // "HOUSE" does not match "HOUSES".
        if (pi == p.size()) return si == s.size();
        const char c = p[pi];
        if (c == '*') {
            // A star at the end takes whatever is left, even nothing.
            if (pi + 1 == p.size()) return true;
            // The work multiplies with each further star, so this matcher suits only the short
            // texts of the tests below and not the stress case.
            for (size_t k = si; k < s.size(); ++k) {
                if (ReferenceMatch(s, k, p, pi + 1)) return true;
            }
            // The star may also take the whole rest. The loop stops before that position, and
            // without this call "**" would not match an empty subject.
            return ReferenceMatch(s, s.size(), p, pi + 1);
        }
        if (c == '?') {
            if (si == s.size()) return false;
            ++si;
            ++pi;
            continue;
        }
        if (c == '[') {
            size_t q = pi + 1;
            // A bracket at the end of the pattern, or one followed by "[" or "]", opens no set and
            // can match nothing, not even itself. "[^]" passes this test because the caret comes
            // first.
            if (q == p.size() || p[q] == '[' || p[q] == ']') return false;
            const bool negated = p[q] == '^';
            if (negated) ++q;
            // A negated set also needs a byte to look at, so "[^B]AT" does not match "AT".
            if (si == s.size()) return false;
            // Compared as unsigned, since with a signed char the byte E9 would be negative and a
            // range from A to E9 would be empty.
            const auto ch = static_cast<unsigned char>(s[si]);
            bool found = false;
            // Goes on to the closing bracket even after a member has matched, because the position
            // of that bracket is needed below.
            while (q < p.size() && p[q] != ']') {
                // The byte after the dash is taken as the range's end whatever it is. In "[A-]]"
                // the range runs from A to "]" and the second bracket closes the set; in "[A-]"
                // the only bracket is used up and the set stays open. A dash in first place, as in
                // "[-A]", is an ordinary member.
                if (q + 2 < p.size() && p[q + 1] == '-') {
                    const auto low = static_cast<unsigned char>(p[q]);
                    const auto high = static_cast<unsigned char>(p[q + 2]);
                    found = found || (low <= ch && ch <= high);
                    q += 3;
                } else {
                    found = found || static_cast<unsigned char>(p[q]) == ch;
                    ++q;
                }
            }
            // A set that is never closed matches nothing, even if one of its members fitted.
            if (q == p.size()) return false;
            // Covers both kinds of set: a plain one fails when nothing was found, a negated one
            // when something was. "[^]" has no members, so it accepts any one byte.
            if (found == negated) return false;
            ++si;
            pi = q + 1;
            continue;
        }
        // Outside a set "]", "^" and "-" are literals too, and case counts.
        if (si == s.size() || s[si] != c) return false;
        ++si;
        ++pi;
    }
}

// Every text of up to `maxLength` bytes over `alphabet`, shortest first.
std::vector<std::string> AllTexts(std::string_view alphabet, size_t maxLength) {
    std::vector<std::string> texts{""};
    size_t begin = 0;
    for (size_t length = 1; length <= maxLength; ++length) {
        // Fixed before the loop adds to the list. The texts from begin to end are those of the
        // previous length, and each is extended by every letter of the alphabet.
        const size_t end = texts.size();
        for (size_t i = begin; i < end; ++i) {
            for (char c : alphabet) texts.push_back(texts[i] + c);
        }
        begin = end;
    }
    return texts;
}

// Seven pattern characters up to length 5 give 19608 patterns, and four subject characters up to
// length 4 give 341 subjects, so about 6.7 million pairs are compared. The "b" occurs in no
// pattern, so no literal can match it.
TEST(MatchWildcardReference, AgreesOnAllShortInputs) {
    const auto patterns = AllTexts("a*?[]^-", 5);
    const auto subjects = AllTexts("ab-]", 4);
    size_t matches = 0;
    for (const auto& pattern : patterns) {
        for (const auto& subject : subjects) {
            const bool expected = ReferenceMatch(subject, 0, pattern, 0);
            // Stops at the first difference, which would otherwise be reported for a great many
            // pairs.
            ASSERT_EQ(MatchWildcard(subject, pattern), expected)
                << "subject '" << subject << "' pattern '" << pattern << "'";
            matches += expected;
        }
    }
    // Both results occur often enough for the comparison to mean something.
    EXPECT_GT(matches, patterns.size());
    EXPECT_LT(matches, patterns.size() * subjects.size() / 2);
}

// A pattern read once matches as the pattern text does, and its case-folding match is that of
// the upper-cased subject.
TEST(WildcardPatternReference, ReadOnceAgreesWithTheRules) {
    const auto patterns = AllTexts("A*?[]^-", 5);
    const auto subjects = AllTexts("aA-]", 4);
    size_t folded = 0;
    for (const auto& text : patterns) {
        // Built once for all subjects, so a match that left something behind in the pattern would
        // show in a later one.
        const WildcardPattern pattern(text);
        for (const auto& subject : subjects) {
            ASSERT_EQ(pattern.Matches(subject), ReferenceMatch(subject, 0, text, 0))
                << "subject '" << subject << "' pattern '" << text << "'";
            // Only the subject is folded, never the pattern: for subject "a" and pattern "A" the
            // plain match fails and the folding match succeeds.
            const std::string upper = UpperAscii(subject);
            const bool expected = ReferenceMatch(upper, 0, text, 0);
            ASSERT_EQ(pattern.MatchesUpperAscii(subject), expected)
                << "subject '" << subject << "' pattern '" << text << "'";
            // Counts only matches in which folding changed the subject, since the others say
            // nothing about folding.
            folded += expected && upper != subject;
        }
    }
    EXPECT_GT(folded, patterns.size());
}

// Longer random patterns and subjects with bytes beyond ASCII, where the upper-cased match
// leaves those bytes and the marks as they are.
TEST(WildcardPatternReference, RandomPatternsAgreeWithTheRules) {
    // The fixed seed repeats the same texts on each run with one standard library. Another library
    // may draw others, because the distributions are not fixed by the standard.
    std::mt19937 random(26);
    auto text = [&random](std::string_view alphabet, size_t maxLength) {
        // Lengths run from 0 to maxLength inclusive, so empty patterns and subjects occur too.
        std::string made(std::uniform_int_distribution<size_t>(0, maxLength)(random), ' ');
        for (char& c : made) {
            c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        }
        return made;
    };
    size_t matches = 0;
    size_t tried = 0;
    for (int p = 0; p < 400; ++p) {
        // E9 and C9 are the two cases of one letter in Latin-1, and folding that reached beyond
        // ASCII would wrongly make them equal.
        const std::string patternText = text("aZ\xE9\xC9*?[]^-", 9);
        const WildcardPattern pattern(patternText);
        for (int s = 0; s < 300; ++s) {
            const std::string subject = text("azAZ\xE9\xC9-]", 12);
            const bool expected = ReferenceMatch(subject, 0, patternText, 0);
            ASSERT_EQ(pattern.Matches(subject), expected)
                << "subject '" << subject << "' pattern '" << patternText << "'";
            const std::string upper = UpperAscii(subject);
            ASSERT_EQ(pattern.MatchesUpperAscii(subject), ReferenceMatch(upper, 0, patternText, 0))
                << "subject '" << subject << "' pattern '" << patternText << "'";
            matches += expected;
            ++tried;
        }
    }
    // Of the 120000 pairs more than 1200 and fewer than 60000 must match.
    EXPECT_GT(matches, tried / 100);
    EXPECT_LT(matches, tried / 2);
}

}  // namespace
