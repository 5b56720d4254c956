#pragma once
// The runtime's integer conversion: optional leading spaces, an optional sign and decimal
// digits, or without a sign a hexadecimal number after "$", "x" or "0x" (x in either case).
// Nothing may follow the digits; the empty text is no integer; the value must fit 32 bits.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kalm {

// The value, or nothing when `text` is not a valid integer.
std::optional<int32_t> TryStrToInt(std::string_view text);

// The value; throws ConvertError("'text' is not a valid integer value") otherwise.
int32_t StrToInt(std::string_view text);

// The profile reader's integer: decimal with optional sign, or "0x"/"0X" hexadecimal; any
// other text (or nothing) gives `defaultValue`. Leading digits followed by junk give the digits.
int32_t ProfileStrToInt(std::string_view text, int32_t defaultValue);

}  // namespace kalm
