// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/menu_mnemonic.h"

#include "platform/ascii.h"

namespace kalm {

// Picks a free letter in three tries: the preferred one where the caption holds it, the caption's
// first free letter, then one appended in brackets. Captions of one menu must share `taken`, which
// grows with each letter chosen, or two could get the same one.
std::string WithMnemonic(std::string_view caption, char preferred, std::string& taken) {
    auto free = [&](char c) {
        return IsAsciiLetter(c) && taken.find(AsciiLower(c)) == std::string::npos;
    };
    size_t mark = std::string_view::npos;
    if (free(preferred)) {
        for (size_t i = 0; i < caption.size() && mark == std::string_view::npos; ++i) {
            if (AsciiLower(caption[i]) == AsciiLower(preferred)) mark = i;
        }
    }
    for (size_t i = 0; i < caption.size() && mark == std::string_view::npos; ++i) {
        // With "o" taken, "Open" is marked at its second letter and becomes "O&pen".
        if (free(caption[i])) mark = i;
    }
    std::string result;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (i == mark) result += '&';
        result += caption[i];
        if (caption[i] == '&') result += '&';
    }
    if (mark != std::string_view::npos) {
        taken += AsciiLower(caption[mark]);
        return result;
    }
    char letter = free(preferred) ? AsciiUpper(preferred) : 0;
    for (char c = 'A'; letter == 0 && c <= 'Z'; ++c) {
        if (free(c)) letter = c;
    }
    // When all 26 letters are taken, the caption goes out without a mnemonic and `taken` stays
    // unchanged.
    if (letter == 0) return result;
    taken += AsciiLower(letter);
    return result + " (&" + letter + ")";
}

}  // namespace kalm
