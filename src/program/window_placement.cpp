// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/window_placement.h"

#include <algorithm>

namespace kalm {

// Fits windows to a screen in two independent ways. FitPlacementToScreen only cuts a stored size,
// while FitWindowToScreen also handles scale, frame, list minimums and position. The latter works
// in a fixed order: the lists give up space first, which settles the window's minimum size, then
// the size is chosen, and from that the position. An available size of 0 or less cuts nothing.
Placement FitPlacementToScreen(const Placement& stored, int32_t availableWidth,
                               int32_t availableHeight) {
    Placement fitted = stored;
    if (availableWidth > 0) fitted.Width = std::min(fitted.Width, availableWidth);
    if (availableHeight > 0) fitted.Height = std::min(fitted.Height, availableHeight);
    return fitted;
}

namespace {

// `value` within [low, high]; `low` when the range is empty.
int32_t Within(int32_t value, int32_t low, int32_t high) {
    // The outer max lets `low` win, which callers rely on when a minimum exceeds the room.
    return std::max(low, std::min(value, high));
}

int32_t ToWindowPixels(int32_t devicePixels, double scale) {
    return static_cast<int32_t>(static_cast<double>(devicePixels) / scale);
}

}  // namespace

WindowFit FitWindowToScreen(const FitRequest& request) {
    const double scale = request.Scale > 0 ? request.Scale : 1;
    // From here on everything is in window pixels: a screen 1920 wide at scale 1.5 counts as 1280.
    const Placement area{
        ToWindowPixels(request.Screen.Left, scale), ToWindowPixels(request.Screen.Top, scale),
        ToWindowPixels(request.Screen.Width, scale), ToWindowPixels(request.Screen.Height, scale)};
    const int32_t roomWidth = area.Width - request.FrameWidth;
    const int32_t roomHeight = area.Height - request.FrameHeight;

    WindowFit fit;
    fit.ListMinHeight = request.ListHeight;
    fit.MinHeight = request.MinHeight;
    if (request.ListHeight > 0 && request.MinHeight > roomHeight) {
        // A floor above the designed height must not make the lists taller than designed.
        const int32_t floor = std::min(request.ListFloor, request.ListHeight);
        // With a minimum of 900, room for 800 and lists of 300, the lists drop to 200 and the
        // minimum to 800. With room for 600 and a floor of 120, they stop at 120 and the minimum
        // stays at 720, above the room.
        fit.ListMinHeight = std::max(floor, request.ListHeight - (request.MinHeight - roomHeight));
        fit.MinHeight = request.MinHeight - (request.ListHeight - fit.ListMinHeight);
    }

    fit.ListMinWidth = request.ListWidth;
    fit.MinWidth = request.MinWidth;
    if (request.ListWidth > 0 && request.ListCount > 0 && request.MinWidth > roomWidth) {
        const int32_t floor = std::min(request.ListWidthFloor, request.ListWidth);
        // Rounded up so that the lists together give up enough: 100 too many over 3 lists is 34
        // each, which frees 102.
        const int32_t each =
            (request.MinWidth - roomWidth + request.ListCount - 1) / request.ListCount;
        fit.ListMinWidth = std::max(floor, request.ListWidth - each);
        fit.MinWidth =
            request.MinWidth - request.ListCount * (request.ListWidth - fit.ListMinWidth);
    }

    // Where the minimum is larger than the room, the minimum wins and the window exceeds the area.
    fit.Window.Width = Within(request.Window.Width, fit.MinWidth, roomWidth);
    fit.Window.Height = Within(request.Window.Height, fit.MinHeight, roomHeight);
    const int32_t outerWidth = fit.Window.Width + request.FrameWidth;
    const int32_t outerHeight = fit.Window.Height + request.FrameHeight;
    // The frame's top left stays on the area even when the window is larger than it, so the
    // title bar and the menu can always be reached.
    fit.Window.Left = Within(request.Window.Left, area.Left, area.Left + area.Width - outerWidth);
    fit.Window.Top = Within(request.Window.Top, area.Top, area.Top + area.Height - outerHeight);
    return fit;
}

}  // namespace kalm
