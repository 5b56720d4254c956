// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/window_placement.h"

#include <algorithm>

namespace kalm {

Placement FitPlacementToScreen(const Placement& stored, int32_t availableWidth,
                               int32_t availableHeight) {
    Placement fitted = stored;
    if (availableWidth > 0) fitted.Width = std::min(fitted.Width, availableWidth);
    if (availableHeight > 0) fitted.Height = std::min(fitted.Height, availableHeight);
    return fitted;
}

}  // namespace kalm
