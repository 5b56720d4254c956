// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/language_choice.h"

#include <fstream>
#include <iterator>

#include "languages/language_slots.h"
#include "platform/ascii.h"

namespace kalm {

// Works out the language pair after a menu choice, the slots that pair needs loaded, and a first
// interface slot from locale variables. The functions share no state. SlotsToLoad expects a pair
// not reached by a swap, and DesktopInterfaceSlot parses a name of the form DesktopLocaleName
// returns. Valid slots run from 1 to LanguageCount, so 0 can mean none in the results.
PairChange ChoosePairLanguage(int langA, int langB, ListSide side, int slot) {
    PairChange change{langA, langB, false, false};
    const int own = side == ListSide::A ? langA : langB;
    const int other = side == ListSide::A ? langB : langA;
    if (slot < 1 || slot > LanguageCount || slot == own) return change;
    change.Changed = true;
    if (slot == other) {
        change.LangA = langB;
        change.LangB = langA;
        change.Swapped = true;
    } else if (side == ListSide::A) {
        change.LangA = slot;
    } else {
        change.LangB = slot;
    }
    return change;
}

std::array<int, 2> SlotsToLoad(int langA, int langB, const LoadedAgainst& loaded) {
    std::array<int, 2> slots{};
    size_t n = 0;
    auto valid = [](int slot) { return slot >= 1 && slot <= LanguageCount; };
    if (valid(langA)) {
        const int held = loaded[static_cast<size_t>(langA)];
        // With langB 5, a slot held against 3 is loaded again, while one held against 0 or 5
        // stays.
        if (held == NotLoaded || (held > 0 && held != langB)) slots[n++] = langA;
    }
    // For language B being loaded in some form is enough. The test against langA keeps one slot
    // from being listed twice.
    if (valid(langB) && langB != langA && loaded[static_cast<size_t>(langB)] == NotLoaded) {
        slots[n++] = langB;
    }
    return slots;
}

std::string_view DesktopLocaleName(std::string_view lcAll, std::string_view lcMessages,
                                   std::string_view lang) {
    for (std::string_view name : {lcAll, lcMessages, lang}) {
        if (!name.empty()) return name;
    }
    return {};
}

int DesktopInterfaceSlot(std::string_view localeName,
                         const std::array<bool, LanguageCount + 1>& hasLanguageFile) {
    // "ll", "ll_CC", "ll_CC.charset@modifier": the language is what comes before "_", ".", "@".
    const size_t end = localeName.find_first_of("_.@");
    // Without a separator `end` is npos and the whole name is taken: "C" then fails the length
    // test, while "nl_NL.UTF-8" gives "nl".
    const std::string code = LowerAscii(localeName.substr(0, end));
    if (code.size() != 2) return 0;
    const int slot = SlotForCode(code);
    return slot != 0 && hasLanguageFile[static_cast<size_t>(slot)] ? slot : 0;
}

bool HoldsRecordLines(std::string_view fileBytes) {
    size_t start = 0;
    while (start < fileBytes.size()) {
        size_t end = fileBytes.find('\n', start);
        if (end == std::string_view::npos) end = fileBytes.size();
        const std::string_view line = fileBytes.substr(start, end - start);
        // Tested before the "#" check below, which would pass over this line as a comment and read
        // on into the index.
        if (UpperAscii(line.substr(0, 9)) == "#ALTINDEX") return false;
        // The end-of-text byte ends the data.
        if (!line.empty() && line.front() == '\x1A') return false;
        if (IsPresent(line) && line.front() != '#') return true;
        start = end + 1;
    }
    return false;
}

bool DataFileHoldsRecords(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return HoldsRecordLines(bytes);
}

}  // namespace kalm
