// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/window_placement.h"

#include <gtest/gtest.h>

namespace kalm {
namespace {

struct FitCase {
    const char* name;
    Placement stored;
    int32_t width;
    int32_t height;
    Placement expected;
};

class FitPlacementTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPlacementTest, SizeAtMostTheScreen) {
    const FitCase& c = GetParam();
    const Placement fitted = FitPlacementToScreen(c.stored, c.width, c.height);
    EXPECT_EQ(fitted.Left, c.expected.Left);
    EXPECT_EQ(fitted.Top, c.expected.Top);
    EXPECT_EQ(fitted.Width, c.expected.Width);
    EXPECT_EQ(fitted.Height, c.expected.Height);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, FitPlacementTest,
    testing::Values(
        FitCase{"Fits", {10, 20, 640, 600}, 1280, 900, {10, 20, 640, 600}},
        FitCase{"Huge", {10, 20, 99999999, 99999999}, 1280, 900, {10, 20, 1280, 900}},
        FitCase{"Largest", {10, 20, 2147483647, 2147483647}, 1280, 900, {10, 20, 1280, 900}},
        FitCase{"Short", {10, 20, 32767, 32767}, 1280, 900, {10, 20, 1280, 900}},
        FitCase{"LittleLarger", {0, 0, 1281, 901}, 1280, 900, {0, 0, 1280, 900}},
        FitCase{"OnlyWidth", {5, 5, 4000, 600}, 1280, 900, {5, 5, 1280, 600}},
        FitCase{"ExactlyTheScreen", {0, 0, 1280, 900}, 1280, 900, {0, 0, 1280, 900}},
        FitCase{"NotStoredStays", {0, 0, 0, 0}, 1280, 900, {0, 0, 0, 0}},
        FitCase{"NoScreenKnown", {1, 2, 5000, 5000}, 0, 0, {1, 2, 5000, 5000}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
