// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language slots every part of the program indexes by. Slots index arrays directly
// (1..8, with 0 the scratch slot where it exists).

namespace kalm {

inline constexpr int LanguageCount = 8;
inline constexpr int ScratchSlot = 0;

// Whether `slot` is one of the eight language slots (1..8).
constexpr bool IsLanguageSlot(int slot) { return slot >= 1 && slot <= LanguageCount; }

}  // namespace kalm
