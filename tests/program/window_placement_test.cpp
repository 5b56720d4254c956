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

// Width and height are limited separately: 4000 by 600 on a 1280 by 900 screen gives 1280 by 600.
// A size of 0, meaning nothing stored, is not enlarged, and a screen of 0 by 0 sets no limit, so
// 5000 by 5000 stays.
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

namespace kalm {
namespace {

// The main window as designed: 530 by 550 (menu included) with lists of 416, whose five rows
// take 100; a frame of 10 by 30.
FitRequest MainWindowOn(Placement screen, double scale, Placement window) {
    FitRequest request;
    request.Screen = screen;
    request.Scale = scale;
    request.Window = window;
    request.FrameWidth = 10;
    request.FrameHeight = 30;
    request.MinWidth = 530;
    request.MinHeight = 550;
    request.ListHeight = 416;
    request.ListFloor = 100;
    request.ListWidth = 235;
    request.ListWidthFloor = 120;
    request.ListCount = 2;
    return request;
}

struct ScreenFitCase {
    const char* name;
    FitRequest request;
    Placement window;
    int32_t minHeight;
    int32_t listMinHeight;
    int32_t minWidth = 530;
    int32_t listMinWidth = 235;
};

class ScreenFitTest : public testing::TestWithParam<ScreenFitCase> {};

TEST_P(ScreenFitTest, WindowInsideTheAvailableArea) {
    const ScreenFitCase& c = GetParam();
    const WindowFit fit = FitWindowToScreen(c.request);
    EXPECT_EQ(fit.Window.Left, c.window.Left);
    EXPECT_EQ(fit.Window.Top, c.window.Top);
    EXPECT_EQ(fit.Window.Width, c.window.Width);
    EXPECT_EQ(fit.Window.Height, c.window.Height);
    EXPECT_EQ(fit.MinHeight, c.minHeight);
    EXPECT_EQ(fit.ListMinHeight, c.listMinHeight);
    EXPECT_EQ(fit.MinWidth, c.minWidth);
    EXPECT_EQ(fit.ListMinWidth, c.listMinWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFitTest,
    testing::Values(
        // 1280x1024 at scale 1: the designed window, where it was.
        ScreenFitCase{"FitsAtScale1",
                      MainWindowOn({0, 0, 1280, 1024}, 1, {100, 50, 530, 550}),
                      {100, 50, 530, 550},
                      550,
                      416},
        // At scale 2 the screen is 640x512 window pixels: the lists give up 68, the window
        // is as tall as the area less its frame, and its top is on the screen.
        ScreenFitCase{"Scale2On1280x1024",
                      MainWindowOn({0, 0, 1280, 1024}, 2, {53, -12, 534, 536}),
                      {53, 0, 534, 482},
                      482,
                      348},
        // A panel at the top: the area starts below it.
        ScreenFitCase{"Scale2BelowAPanel",
                      MainWindowOn({0, 56, 1280, 968}, 2, {53, -12, 534, 536}),
                      {53, 28, 534, 454},
                      454,
                      320},
        ScreenFitCase{"Scale1.5On1366x768",
                      MainWindowOn({0, 0, 1366, 768}, 1.5, {0, 0, 530, 550}),
                      {0, 0, 530, 482},
                      482,
                      348},
        // A tiny screen: the lists keep their five rows, the window its top left on it.
        ScreenFitCase{"TinyScreenKeepsFiveRows",
                      MainWindowOn({0, 0, 640, 480}, 2, {10, 10, 530, 550}),
                      {0, 0, 310, 234},
                      234,
                      100,
                      310,
                      125},
        // Off to the right and below on a second screen: moved back inside.
        ScreenFitCase{"OffTheRightOfTheSecondScreen",
                      MainWindowOn({1920, 0, 1920, 1080}, 1, {3900, 900, 530, 550}),
                      {3300, 500, 530, 550},
                      550,
                      416},
        ScreenFitCase{"StoredLargerThanTheScreen",
                      MainWindowOn({0, 0, 1280, 1024}, 1, {0, 0, 3000, 3000}),
                      {0, 0, 1270, 994},
                      550,
                      416},
        // 1024x768 at scale 2 is 512 wide: each list gives up 14 of its width.
        ScreenFitCase{"Scale2On1024x768Narrower",
                      MainWindowOn({0, 0, 1024, 768}, 2, {0, 0, 530, 550}),
                      {0, 0, 502, 354},
                      354,
                      220,
                      502,
                      221},
        // Narrower still: the lists keep their floor, the window its left edge on the screen.
        ScreenFitCase{"TooNarrowKeepsTheFloor",
                      MainWindowOn({0, 0, 600, 800}, 2, {50, 0, 530, 550}),
                      {0, 0, 300, 370},
                      370,
                      236,
                      300,
                      120},
        // A dialog without lists: cut to the area, its minimum as it is.
        ScreenFitCase{"DialogCutToTheArea",
                      {{0, 0, 1280, 1024}, 2, {300, 300, 640, 560}, 10, 30, 200, 100},
                      {0, 0, 630, 482},
                      100,
                      0,
                      200,
                      0},
        ScreenFitCase{"ZeroScaleReadsAsOne",
                      {{0, 0, 800, 600}, 0, {10, 10, 300, 200}},
                      {10, 10, 300, 200},
                      0,
                      0,
                      0,
                      0}),
    [](const testing::TestParamInfo<ScreenFitCase>& info) {
        std::string name = info.param.name;
        std::erase(name, '.');
        return name;
    });

}  // namespace
}  // namespace kalm
