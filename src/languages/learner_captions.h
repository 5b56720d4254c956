// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wording of the learner's controls that the command table does not caption: the Languages
// menu and its three lists, the empty-list hint, the search dialog's title and what following a
// missing word says. Every text is 8-bit in the code page of `lang`.

#include <string>

#include "languages/messages.h"
#include "languages/text_tables.h"

namespace kalm {

struct LearnerCaptions {
    std::string LanguagesMenu;
    std::string LanguageAMenu;
    std::string LanguageBMenu;
    std::string InterfaceMenu;
    std::string EmptyListHint;
    std::string SearchTitle;
};

LearnerCaptions ComposeLearnerCaptions(const LanguageTables& tables, int lang);

// The status line's text when following a word that the list of `listSlot` lacks: its
// "<lang>" is that slot's name; its "<word>" stays for the word, whose bytes are in the
// list's code page.
std::string NotInListText(const LanguageTables& tables, int lang, int listSlot);

}  // namespace kalm
