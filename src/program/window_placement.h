// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a stored window placement meets the screen it is shown on.

#include <cstdint>

#include "program/identity.h"

namespace kalm {

// `stored` with a width or height above the available one cut to the available one (a
// placement written on a larger screen, or edited by hand); left, top and a size that fits
// stay, and so does 0, which means "not stored". Pure.
Placement FitPlacementToScreen(const Placement& stored, int32_t availableWidth,
                               int32_t availableHeight);

}  // namespace kalm
