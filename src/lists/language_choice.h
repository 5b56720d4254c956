// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner's choice of a language pair from the Languages menu, which slots that choice
// has to load, and the interface language a first start takes from the desktop's locale.

#include <array>
#include <string>
#include <string_view>

#include "program/slots.h"

namespace kalm {

enum class ListSide { A, B };

struct PairChange {
    int LangA = 0;
    int LangB = 0;
    bool Changed = false;
    bool Swapped = false;  // the two languages changed places: nothing is loaded
};

// The pair after choosing `slot` for one side: the language of the other side swaps the
// pair, the side's own language changes nothing, any other slot takes the side's place.
PairChange ChoosePairLanguage(int langA, int langB, ListSide side, int slot);

// How each slot's dictionary is held: NotLoaded, or loaded with nothing left out (0), or
// loaded as language A leaving out the records without a word for slot k (k).
inline constexpr int NotLoaded = -1;
using LoadedAgainst = std::array<int, LanguageCount + 1>;

// The slots to load, in order, before showing the pair `langA`, `langB` that was not reached
// by a swap: a slot not loaded yet, and language A when its records were left out for
// another language B. At most two; 0 ends the list.
std::array<int, 2> SlotsToLoad(int langA, int langB, const LoadedAgainst& loaded);

// The locale the desktop gives messages in: the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty.
std::string_view DesktopLocaleName(std::string_view lcAll, std::string_view lcMessages,
                                   std::string_view lang);

// The slot whose language the locale `localeName` ("nl_NL.UTF-8") names, when that slot has
// a language file; 0 otherwise ("C", "POSIX", a language without a slot).
int DesktopInterfaceSlot(std::string_view localeName,
                         const std::array<bool, LanguageCount + 1>& hasLanguageFile);

// Whether the text of a data file holds a record line: a line that is not blank and does not
// begin with "#", before the alternative index.
bool HoldsRecordLines(std::string_view fileBytes);

// HoldsRecordLines of the file at `path`; false for a missing or unreadable file, which is
// left as it is.
bool DataFileHoldsRecords(const std::string& path);

}  // namespace kalm
