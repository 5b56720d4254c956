// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mnemonics for menu captions that come from the language files, which carry no "&".

#include <string>
#include <string_view>

namespace kalm {

// `caption` (UTF-8) with a "&" before the first letter a to z (either case) not in `taken`,
// `preferred` first when the caption holds it; a caption without a free letter (Thai, for
// one) gets " (&X)" appended with the first free letter from `preferred` on. A "&" of the
// caption itself is doubled. The letter chosen is added to `taken` in lower case.
std::string WithMnemonic(std::string_view caption, char preferred, std::string& taken);

}  // namespace kalm
