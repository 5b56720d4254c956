// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The zoom of the two word lists: a percentage of their normal size, taken in the steps a
// browser takes, and the point size it gives.

#include <span>

namespace kalm {

inline constexpr int NormalZoom = 100;
inline constexpr int DesignedListPointSize = 9;

// The zoom steps, smallest first.
std::span<const int> ZoomSteps();

// The stored zoom, or the normal size for a value that is not one of the steps (0 when the
// key is missing).
int ZoomFromSetting(int stored);

// The next step up (direction > 0), down (direction < 0), or the normal size (0); the first
// and last steps stay where they are.
int NextZoom(int percent, int direction);

// The lists' point size: their designed size or the system font's size when that is larger
// (a pixel-sized system font gives a negative size), scaled by `percent`.
int ListPointSize(int systemPointSize, int percent);

}  // namespace kalm
