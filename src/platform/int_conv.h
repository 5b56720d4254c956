// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runtime's integer conversion: optional leading spaces, an optional sign and decimal
// digits, or without a sign a hexadecimal number after "$", "x" or "0x" (x in either case).
// Nothing may follow the digits; the empty text is no integer; the value must fit 32 bits.
// Decimal values must lie in -2147483648..2147483647. Hexadecimal values may go up to
// FFFFFFFF and wrap into the negative range as the old runtime did ("$FFFFFFFF" is -1);
// leading zeros never count towards a limit.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kalm {

// The value, or nothing when `text` is not a valid integer.
std::optional<int32_t> TryStrToInt(std::string_view text);

// The value; throws ConvertError("'text' is not a valid integer value") otherwise.
int32_t StrToInt(std::string_view text);

// The profile reader's integer: optional leading blanks, an optional sign, then decimal digits
// or "0x"/"0X" and hexadecimal digits; reading stops at the first other byte, so leading digits
// followed by junk give the digits. A text without a digit gives `defaultValue`. Values beyond
// 32 bits wrap, as the platform's reader did.
int32_t ProfileStrToInt(std::string_view text, int32_t defaultValue);

}  // namespace kalm
