// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// MatchWildcard against a plain recursive matcher written from the rules, on short inputs;
// on every input it must end (the run's per-input time-out catches a blow-up). The first
// input byte gives the subject's length (modulo 32), then come the subject and the pattern.

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "search/wildcard.h"

namespace {

// The rules, one branch each; tries every subject position after a "*".
bool Reference(std::string_view s, std::string_view p) {
    if (p.empty()) return s.empty();
    const char c = p[0];
    if (c == '*') {
        if (p.size() == 1) return true;
        for (size_t from = 0; from <= s.size(); ++from) {
            if (Reference(s.substr(from), p.substr(1))) return true;
        }
        return false;
    }
    if (c == '?') return !s.empty() && Reference(s.substr(1), p.substr(1));
    if (c == '[') {
        size_t i = 1;
        if (i == p.size() || p[i] == '[' || p[i] == ']') return false;
        const bool negated = p[i] == '^';
        if (negated) ++i;
        if (s.empty()) return false;
        const auto subject = static_cast<unsigned char>(s[0]);
        bool contained = false;
        // Members up to the closing "]": "x-y" is a range (its end may be any byte, even "]").
        while (i < p.size() && p[i] != ']') {
            const auto low = static_cast<unsigned char>(p[i]);
            if (i + 2 < p.size() && p[i + 1] == '-') {
                const auto high = static_cast<unsigned char>(p[i + 2]);
                if (!contained && low <= subject && subject <= high) contained = true;
                i += 3;
            } else {
                if (!contained && low == subject) contained = true;
                i += 1;
            }
        }
        if (i == p.size()) return false;  // no closing "]"
        if (contained == negated) return false;
        return Reference(s.substr(1), p.substr(i + 1));
    }
    return !s.empty() && s[0] == c && Reference(s.substr(1), p.substr(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t subjectLength = std::min<size_t>(data[0] % 32, rest.size());
    const std::string_view subject = rest.substr(0, subjectLength);
    const std::string_view pattern = rest.substr(subjectLength);

    const bool got = kalm::MatchWildcard(subject, pattern);
    const bool shortEnough = subject.size() <= 12 && pattern.size() <= 12 &&
                             std::count(pattern.begin(), pattern.end(), '*') <= 5;
    if (shortEnough) {
        KALM_FUZZ_CHECK(
            got == Reference(subject, pattern),
            "subject " + kalm::fuzz::Quote(subject) + " pattern " + kalm::fuzz::Quote(pattern));
    }
    return 0;
}
