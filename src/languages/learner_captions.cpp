// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/learner_captions.h"

#include "languages/captions.h"

namespace kalm {

// Fills the captions from the message table, all read in the one language `lang`; NotInListText
// also puts a language name into its message.
LearnerCaptions ComposeLearnerCaptions(const LanguageTables& tables, int lang) {
    auto M = [&](int n) { return ShownMessage(tables, n, lang); };
    LearnerCaptions c;
    c.LanguagesMenu = M(MsgLanguagesMenu);
    c.LanguageAMenu = M(MsgLanguageAMenu);
    c.LanguageBMenu = M(MsgLanguageBMenu);
    c.InterfaceMenu = M(MsgInterfaceMenu);
    c.EmptyListHint = M(MsgEmptyListHint);
    c.SearchTitle = M(MsgSearchTitle);
    return c;
}

std::string NotInListText(const LanguageTables& tables, int lang, int listSlot) {
    // `listSlot` picks which language is named and `lang` the language the name is written in, so
    // message and name share a code page.
    return ReplacePlaceholder(ShownMessage(tables, MsgNotInList, lang), "<lang>",
                              TableLanguageName(tables, listSlot, lang));
}

}  // namespace kalm
