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

// What a window on the screen asks of its fit. Sizes are of the client area and positions of
// the frame's top left, in the window's own pixels, except the screen's area, which is in
// the screen's device pixels with `Scale` device pixels to a window pixel.
struct FitRequest {
    Placement Screen;  // the screen's available area, device pixels
    double Scale = 1;
    Placement Window;  // where the window is and how large it would be
    int32_t FrameWidth = 0;
    int32_t FrameHeight = 0;
    int32_t MinWidth = 0;  // the window's minimum client size as designed
    int32_t MinHeight = 0;
    // A window with lists that grow with it: their designed minimum height and the least
    // they may have (five rows); both 0 for a window without.
    int32_t ListHeight = 0;
    int32_t ListFloor = 0;
    // The same for their width, shared by `ListCount` lists side by side.
    int32_t ListWidth = 0;
    int32_t ListWidthFloor = 0;
    int32_t ListCount = 0;
};

struct WindowFit {
    Placement Window;           // within the screen's area, frame and all, when it can be
    int32_t MinHeight = 0;      // the window's minimum client height after the lists' share
    int32_t ListMinHeight = 0;  // the lists' minimum height
    int32_t MinWidth = 0;       // the window's minimum client width after the lists' share
    int32_t ListMinWidth = 0;   // the widest list's minimum width
};

// The place and size that keep a window inside the screen's available area: the size cut to
// the area (but not below the minimum), the lists' minimum height lowered towards five rows
// and their width towards their floor when the designed ones do not fit, the frame moved
// inside the area. Pure.
WindowFit FitWindowToScreen(const FitRequest& request);

}  // namespace kalm
