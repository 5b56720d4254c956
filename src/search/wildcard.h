// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-text wildcard matching with "*", "?" and sets ("[abc]", "[a-c]", "[^a]").

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// True when the whole `subject` matches the whole `pattern`; bytes compared exactly.
// Runs in time linear in the subject's length times the pattern's, however many "*" it holds.
bool MatchWildcard(std::string_view subject, std::string_view pattern);

// A pattern read once, for matching many subjects.
class WildcardPattern {
public:
    explicit WildcardPattern(std::string_view pattern);
    // The tokens view the pattern's own copy.
    WildcardPattern(const WildcardPattern&) = delete;
    WildcardPattern& operator=(const WildcardPattern&) = delete;

    // MatchWildcard(subject, pattern).
    bool Matches(std::string_view subject) const { return Match(subject, false); }
    // MatchWildcard(UpperAscii(subject), pattern), without the copy.
    bool MatchesUpperAscii(std::string_view subject) const { return Match(subject, true); }

    // One step of a pattern. Every kind but Star matches exactly one subject byte (Never
    // none), which is what lets the matcher retry only from the most recent star.
    struct Token {
        enum Kind { Literal, AnyOne, Set, Star, Never } kind = Literal;
        unsigned char byte = 0;    // Literal
        bool negated = false;      // Set
        std::string_view members;  // Set: the text between "[" (or "[^") and "]"
    };

private:
    // The subject bytes one token accepts, a bit per byte value.
    using ByteSet = std::array<uint64_t, 4>;

    bool Match(std::string_view subject, bool upperAscii) const;

    static constexpr size_t NoStar = static_cast<size_t>(-1);

    std::string m_pattern;
    std::vector<Token> m_tokens;  // sets view m_pattern
    // Per token: the bytes it accepts as they are, and as they are once upper-cased; a star's
    // are empty and never asked.
    std::vector<ByteSet> m_accepts;
    std::vector<ByteSet> m_acceptsUpper;
    size_t m_firstStar = NoStar;
    size_t m_lastStar = NoStar;
};

}  // namespace kalm
