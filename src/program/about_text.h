// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed texts of the program: its copyright line and the lines of the About box.

#include <string>
#include <string_view>
#include <vector>

namespace kalm {

// The program's copyright text, shown on the main window, the splash and the About box.
inline constexpr std::string_view CopyrightText = "(c) Kalmview";

// The application title and hint set by the entry sequence.
inline constexpr std::string_view ApplicationTitle = "Kalmview List Words";
inline constexpr std::string_view ApplicationHint =
    "Kalmview Electronic Languages Dictionary - List";

// The lines of the About box for the given version text, in order.
std::vector<std::string> AboutLines(std::string_view programVersion);

}  // namespace kalm
