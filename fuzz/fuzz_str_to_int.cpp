// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Integer conversion: TryStrToInt and StrToInt against a reference written from the rules,
// ProfileStrToInt against its own reference; StrToInt raises only the conversion error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/int_conv.h"

namespace {

using kalm::fuzz::Quote;

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading spaces, then either a sign and decimal digits, or no sign and decimal digits, or no
// sign and "$", "x", "X", "0x", "0X" and hex digits; nothing after; decimal within 32-bit
// signed, hex up to FFFFFFFF (wrapping). Leading zeros are free.
std::optional<int32_t> ReferenceStrToInt(std::string_view t) {
    size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    t.remove_prefix(i);
    bool negative = false;
    bool signed_ = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        signed_ = true;
        t.remove_prefix(1);
    }
    int base = 10;
    if (!signed_) {
        if (t.starts_with("$") || t.starts_with("x") || t.starts_with("X")) {
            base = 16;
            t.remove_prefix(1);
        } else if (t.starts_with("0x") || t.starts_with("0X")) {
            base = 16;
            t.remove_prefix(2);
        }
    }
    if (t.empty()) return std::nullopt;
    // Strip leading zeros so the length alone bounds the value.
    std::string_view digits = t;
    for (char c : digits) {
        const int d = Hex(c);
        if (d < 0 || d >= base) return std::nullopt;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    if (digits.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits)
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(Hex(c));
    if (base == 16) {
        if (value > 0xFFFFFFFFull) return std::nullopt;
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    if (negative) {
        if (value > 2147483648ull) return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(value));
    }
    if (value > 2147483647ull) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Blanks (space, tab), a sign, then "0x" and at least one hex digit, or decimal digits;
// stops at the first other byte; wraps modulo 2^32; no digit gives the default.
int32_t ReferenceProfileStrToInt(std::string_view t, int32_t fallback) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    uint64_t value = 0;
    bool any = false;
    if (i + 2 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') &&
        Hex(t[i + 2]) >= 0) {
        for (i += 2; i < t.size() && Hex(t[i]) >= 0; ++i, any = true) {
            value = (value * 16 + static_cast<uint64_t>(Hex(t[i]))) & 0xFFFFFFFFull;
        }
    } else {
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, any = true) {
            value = (value * 10 + static_cast<uint64_t>(t[i] - '0')) & 0xFFFFFFFFull;
        }
    }
    if (!any) return fallback;
    const uint32_t v = static_cast<uint32_t>(value);
    return static_cast<int32_t>(negative ? 0u - v : v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<int32_t> expected = ReferenceStrToInt(text);
    const std::optional<int32_t> got = kalm::TryStrToInt(text);
    KALM_FUZZ_CHECK(got == expected, "TryStrToInt of " + Quote(text));

    std::string message;
    int32_t value = 0;
    const auto outcome = kalm::fuzz::RunAllowingCoreErrors(
        [&] { value = kalm::StrToInt(text); }, [&](std::string_view m) { message = m; });
    if (expected) {
        KALM_FUZZ_CHECK(outcome == kalm::fuzz::Outcome::Returned && value == *expected,
                        "StrToInt of " + Quote(text));
    } else {
        KALM_FUZZ_CHECK(outcome == kalm::fuzz::Outcome::ConvertError,
                        "StrToInt must raise the conversion error for " + Quote(text));
        KALM_FUZZ_CHECK(message == kalm::fuzz::ConvertErrorMessage(text),
                        "conversion error text " + Quote(message));
    }

    for (const int32_t fallback : {0, -7}) {
        KALM_FUZZ_CHECK(
            kalm::ProfileStrToInt(text, fallback) == ReferenceProfileStrToInt(text, fallback),
            "ProfileStrToInt of " + Quote(text));
    }
    return 0;
}
