// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the identity key reads of a record line: its separators, the number of category
// positions and the width the headword's key is padded to. The identity key is the lowest
// layer that reads record lines, so they are declared here; the record codec builds on them.

namespace kalm {

inline constexpr char FieldSeparator = '`';
inline constexpr char ItemSeparator = '^';
inline constexpr char GroupSeparator = '#';

inline constexpr int MaxCategories = 5;
inline constexpr int IdentityKeyWidth = 30;

}  // namespace kalm
