// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/zoom.h"

#include <algorithm>
#include <array>

namespace kalm {

namespace {

// Moves a zoom percentage along one fixed table and scales the lists' point size by it; NextZoom's
// searches need the table ascending.
constexpr std::array<int, 12> Steps = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

}  // namespace

std::span<const int> ZoomSteps() { return Steps; }

int ZoomFromSetting(int stored) {
    return std::find(Steps.begin(), Steps.end(), stored) != Steps.end() ? stored : NormalZoom;
}

int NextZoom(int percent, int direction) {
    if (direction == 0) return NormalZoom;
    if (direction > 0) {
        // A percent between steps works too: 105 goes up to 110 or down to 100.
        for (int step : Steps) {
            if (step > percent) return step;
        }
        return Steps.back();
    }
    for (auto it = Steps.rbegin(); it != Steps.rend(); ++it) {
        if (*it < percent) return *it;
    }
    return Steps.front();
}

int ListPointSize(int systemPointSize, int percent) {
    const int base = std::max(DesignedListPointSize, systemPointSize);
    // Adding 50 rounds to nearest: 9 points at 50 percent give 500 / 100 = 5, not 4.
    return std::max(4, (base * percent + 50) / 100);
}

}  // namespace kalm
