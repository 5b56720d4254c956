// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own English wording of the messages it shows, for where the loaded text
// tables hold none (a broken or missing language configuration file), so that every caption
// and question stays readable.

#include <string>

namespace kalm {

// The built-in English text of message `n`; empty for a message the program does not show.
const std::string& BuiltInMessage(int n);

}  // namespace kalm
