// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/about_text.h"

namespace kalm {

std::vector<std::string> AboutLines(std::string_view programVersion) {
    std::vector<std::string> lines = {
        "---------- Electronic Vocabulary List ----------",
        "    Written by the Kalmview makers",
        "    Please send all comments, suggestions,",
        "    complaints etc by Email to:-",
        "         comments@kalmview.example.org",
        " ",
        "Ideas, suggestions, checking, testing etc by",
        "  The Kalmview readers (https://kalmview.example.org/readers)",
        " ",
        "Thanks also to :-",
        "  The word list contributors (https://kalmview.example.org/lists)",
        "  The translators (https://kalmview.example.org/translations)",
        "Visit https://kalmview.example.org for new word lists",
        " ",
    };
    // For "2.0" this becomes "Version 2.0 -- (c) Kalmview", the last entry of the list.
    std::string version = "Version ";
    version += programVersion;
    version += " -- ";
    version += CopyrightText;
    lines.push_back(version);
    return lines;
}

}  // namespace kalm
