// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/wildcard.h"

#include <cstddef>
#include <vector>

#include "platform/ascii.h"

namespace kalm {

namespace {

using Token = WildcardPattern::Token;

// Whether `c` is one of the members of a set: single bytes, or "x-y" inclusive ranges.
bool SetContains(std::string_view members, unsigned char c) {
    size_t i = 0;
    while (i < members.size()) {
        const auto low = static_cast<unsigned char>(members[i]);
        if (i + 2 < members.size() && members[i + 1] == '-') {
            const auto high = static_cast<unsigned char>(members[i + 2]);
            if (low <= c && c <= high) return true;
            i += 3;
        } else {
            if (low == c) return true;
            ++i;
        }
    }
    return false;
}

// Reads the set that starts at pattern[start] == '['; returns the index after it. A set that
// cannot match (nothing, "[" or "]" right after the "[", no closing "]") becomes Never and
// swallows the rest of the pattern, since nothing after it can be reached.
size_t ReadSet(std::string_view pattern, size_t start, Token& token) {
    size_t i = start + 1;
    if (i >= pattern.size() || pattern[i] == '[' || pattern[i] == ']') {
        token.kind = Token::Never;
        return pattern.size();
    }
    token.kind = Token::Set;
    if (pattern[i] == '^') {
        token.negated = true;
        ++i;
    }
    const size_t first = i;
    // A member followed by "-" takes the byte after the "-" as its range end, even a "]".
    while (i < pattern.size() && pattern[i] != ']') {
        i += (i + 2 < pattern.size() && pattern[i + 1] == '-') ? 3 : 1;
    }
    if (i >= pattern.size()) {
        token.kind = Token::Never;
        return pattern.size();
    }
    token.members = pattern.substr(first, i - first);
    return i + 1;
}

std::vector<Token> Tokenize(std::string_view pattern) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < pattern.size()) {
        Token token;
        const char c = pattern[i];
        if (c == '*') {
            token.kind = Token::Star;
            ++i;
        } else if (c == '?') {
            token.kind = Token::AnyOne;
            ++i;
        } else if (c == '[') {
            i = ReadSet(pattern, i, token);
        } else {
            token.byte = static_cast<unsigned char>(c);
            ++i;
        }
        tokens.push_back(token);
    }
    return tokens;
}

bool TokenMatches(const Token& token, unsigned char c) {
    switch (token.kind) {
        case Token::Literal:
            return token.byte == c;
        case Token::AnyOne:
            return true;
        case Token::Set:
            return SetContains(token.members, c) != token.negated;
        default:
            return false;
    }
}

}  // namespace

bool MatchWildcard(std::string_view subject, std::string_view pattern) {
    return WildcardPattern(pattern).Matches(subject);
}

WildcardPattern::WildcardPattern(std::string_view pattern)
    : m_pattern(pattern), m_tokens(Tokenize(m_pattern)) {
    m_accepts.assign(m_tokens.size(), ByteSet{});
    m_acceptsUpper.assign(m_tokens.size(), ByteSet{});
    for (size_t t = 0; t < m_tokens.size(); ++t) {
        if (m_tokens[t].kind == Token::Star) {
            if (m_firstStar == NoStar) m_firstStar = t;
            m_lastStar = t;
            continue;
        }
        // Each token asked once per byte value here, so that matching is a look-up per byte.
        for (unsigned c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            const uint64_t bit = uint64_t{1} << (c % 64);
            if (TokenMatches(m_tokens[t], byte)) m_accepts[t][c / 64] |= bit;
            const auto upper = static_cast<unsigned char>(AsciiUpper(static_cast<char>(byte)));
            if (TokenMatches(m_tokens[t], upper)) m_acceptsUpper[t][c / 64] |= bit;
        }
    }
}

bool WildcardPattern::Match(std::string_view subject, bool upperAscii) const {
    // Tokens [from, to), none of them a star, against the subject from byte `at` on.
    const ByteSet* accepts = upperAscii ? m_acceptsUpper.data() : m_accepts.data();
    auto runMatches = [&](size_t from, size_t to, size_t at) {
        for (size_t t = from; t < to; ++t, ++at) {
            const auto c = static_cast<unsigned char>(subject[at]);
            if ((accepts[t][c / 64] >> (c % 64) & 1) == 0) return false;
        }
        return true;
    };
    const size_t count = m_tokens.size();
    if (m_firstStar == NoStar) return subject.size() == count && runMatches(0, count, 0);

    // Every token but a star takes exactly one byte, so the tokens before the first star
    // match the subject's start, those after the last star its end, and each run between two
    // stars can take the first place where it fits: a later place leaves no more choices.
    const size_t head = m_firstStar;
    const size_t tail = count - 1 - m_lastStar;
    if (subject.size() < head + tail) return false;
    const size_t end = subject.size() - tail;
    if (!runMatches(0, head, 0) || !runMatches(m_lastStar + 1, count, end)) return false;
    size_t at = head;
    size_t t = m_firstStar + 1;
    while (t < m_lastStar) {
        if (m_tokens[t].kind == Token::Star) {
            ++t;
            continue;
        }
        size_t runEnd = t;
        while (m_tokens[runEnd].kind != Token::Star) ++runEnd;
        const size_t length = runEnd - t;
        while (at + length <= end && !runMatches(t, runEnd, at)) ++at;
        if (at + length > end) return false;
        at += length;
        t = runEnd;
    }
    return true;
}

}  // namespace kalm
