// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wording of the main window, its menu, the search dialog and the About box, composed
// from the text tables in the user-interface language. Every text is 8-bit in the code page
// of `Lang`, except where a member says otherwise.

#include <cstdint>
#include <string>
#include <string_view>

#include "languages/messages.h"
#include "languages/text_tables.h"

namespace kalm {

// What the main window's captions depend on.
struct CaptionInputs {
    int Lang = 0;
    int LangA = 0;
    int LangB = 0;
    int SeqLang = 0;
    std::string AppName;
    std::string SearchText;
    int32_t EntryCountA = 0;
    int32_t EntryCountB = 0;
};

struct FormCaptions {
    int SeqPictureSlot = 0;   // slot whose flag btnSeq takes; 0 keeps its picture
    int LangPictureSlot = 0;  // slot whose flag btnLang takes; 0 keeps its picture
    std::string WindowCaption;
    std::string StartHint;  // lblStart and edStart
    std::string SwitchHint;
    std::string LangHint;
    std::string StartCaption;
    std::string SearchCaption;
    std::string SearchHint;
    std::string LangCaption;
    std::string LangACaption;
    std::string LangBCaption;
    std::string RecACaption;
    std::string RecBCaption;
    // lblSearch: SearchLabelPrefix followed by the search text (in language A's code
    // page) when the search text is present, else empty.
    bool SearchLabelShown = false;
    std::string SearchLabelPrefix;
};

// Message n in column `lang` of `tables`, or the empty text outside the tables.
const std::string& TableMessage(const LanguageTables& tables, int n, int lang);

// The message n that the program shows in column `lang`: the table's text when it is present,
// else the built-in English one (BuiltInMessage).
const std::string& ShownMessage(const LanguageTables& tables, int n, int lang);

// The name of slot `k` in the language of `lang`, or the empty text outside the tables.
const std::string& TableLanguageName(const LanguageTables& tables, int k, int lang);

// The captions, hints and pictures of the main window for the given language choice.
FormCaptions ComposeFormCaptions(const LanguageTables& tables, const CaptionInputs& in);

// The search label's words before the search text: MsgSearch " " MsgFor ": ".
std::string SearchLabelPrefix(const LanguageTables& tables, int lang);

struct SearchDialogTexts {
    std::string ButtonCaption;  // btnSearch
    std::string FieldCaption;   // lbText
    std::string Description;    // lbDesc, with its line breaks
    std::string CancelCaption;  // BitBtn1; empty when the tables hold none
};

SearchDialogTexts ComposeSearchDialogTexts(const LanguageTables& tables, int lang);

// The search dialog's words before the characters it refuses: MsgRefusedCharacters with "<lang>"
// replaced by the name of language A (`langA`).
std::string SearchRefusalText(const LanguageTables& tables, int lang, int langA);

// The About box caption: AppName " " MsgAbout.
std::string AboutCaption(const LanguageTables& tables, std::string_view appName, int lang);

}  // namespace kalm
