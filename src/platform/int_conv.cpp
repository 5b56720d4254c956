// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/int_conv.h"

#include <string>

#include "platform/errors.h"

namespace kalm {

namespace {

// Converts text to 32-bit integers under two sets of rules. TryStrToInt is strict: after leading
// spaces the whole text must be a number in range, and StrToInt turns its refusal into a
// ConvertError. ProfileStrToInt is lenient: it reads the digits it finds, ignores what follows and
// falls back to a default when there are none.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> TryStrToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    bool hasSign = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        hasSign = true;
        ++i;
    }
    bool hex = false;
    // A prefix is looked for only without a sign, so "-$10" fails at the "$" as a non-digit.
    if (!hasSign && i < text.size()) {
        if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
            hex = true;
            ++i;
        } else if (text[i] == '0' && i + 1 < text.size() &&
                   (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            hex = true;
            i += 2;
        }
    }
    if (i == text.size()) return std::nullopt;

    uint64_t value = 0;
    if (hex) {
        for (; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<uint64_t>(digit);
            // Tested after each digit, so value cannot overflow its 64 bits; eight digits may set
            // the top bit, and "$FFFFFFFF" gives -1.
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < text.size(); ++i) {
        if (!IsDecimalDigit(text[i])) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > limit) return std::nullopt;
    }
    if (negative) return static_cast<int32_t>(-static_cast<int64_t>(value));
    return static_cast<int32_t>(value);
}

int32_t StrToInt(std::string_view text) {
    // Nearly every text read is a few plain digits: those need none of the general rules.
    if (!text.empty() && text.size() <= 4) {
        // Four digits reach at most 9999, so no range check is needed; any other character, as in
        // "-5" or "$1F", ends the loop early and leaves the text to TryStrToInt.
        int32_t value = 0;
        size_t i = 0;
        for (; i < text.size() && IsDecimalDigit(text[i]); ++i)
            value = value * 10 + (text[i] - '0');
        if (i == text.size()) return value;
    }
    if (const auto value = TryStrToInt(text)) return *value;
    throw ConvertError(std::string(text));
}

int32_t ProfileStrToInt(std::string_view text, int32_t defaultValue) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    bool anyDigit = false;
    // Without a hex digit after it, "0x" is no prefix: "0xZ" takes the decimal branch and gives 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigitValue(text[i + 2]) >= 0) {
        for (i += 2; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
            value = value * 16u + static_cast<uint32_t>(HexDigitValue(text[i]));
            anyDigit = true;
        }
    } else {
        for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
            // Too many digits wrap modulo 2^32 instead of failing: "4294967297" gives 1.
            value = value * 10u + static_cast<uint32_t>(text[i] - '0');
            anyDigit = true;
        }
    }
    if (!anyDigit) return defaultValue;
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace kalm
