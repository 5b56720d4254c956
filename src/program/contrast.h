// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well one colour reads on another: the relative luminance and contrast ratio of the
// Web Content Accessibility Guidelines, which ask 4.5:1 of text.

#include <cstdint>

namespace kalm {

struct Rgb {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};

// The contrast that text needs against its background.
inline constexpr double ReadableContrast = 4.5;

// 0 for black to 1 for white, from sRGB. Pure.
double RelativeLuminance(Rgb colour);

// From 1 (the same) to 21 (black on white), either way round. Pure.
double ContrastRatio(Rgb first, Rgb second);

}  // namespace kalm
