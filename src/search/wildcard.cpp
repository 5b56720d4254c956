#include "search/wildcard.h"

#include <cstddef>
#include <vector>

namespace kalm {

namespace {

// One step of a pattern. Every kind but Star matches exactly one subject byte (Never none),
// which is what lets the matcher below retry only from the most recent star.
struct Token {
    enum Kind { Literal, AnyOne, Set, Star, Never } kind = Literal;
    unsigned char byte = 0;    // Literal
    bool negated = false;      // Set
    std::string_view members;  // Set: the text between "[" (or "[^") and "]"
};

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
    const std::vector<Token> tokens = Tokenize(pattern);
    // Trying every position after a star is the same as resuming from the latest star only,
    // because every other token consumes exactly one byte: at most |subject| x |pattern| steps.
    size_t t = 0;
    size_t s = 0;
    size_t starToken = tokens.size();  // none yet
    size_t starSubject = 0;
    while (s < subject.size()) {
        if (t < tokens.size() && tokens[t].kind == Token::Star) {
            starToken = t++;
            starSubject = s;
        } else if (t < tokens.size() &&
                   TokenMatches(tokens[t], static_cast<unsigned char>(subject[s]))) {
            ++t;
            ++s;
        } else if (starToken < tokens.size()) {
            t = starToken + 1;
            s = ++starSubject;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == Token::Star) ++t;
    return t == tokens.size();
}

}  // namespace kalm
