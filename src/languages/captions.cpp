// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/captions.h"

#include "languages/builtin_texts.h"

namespace kalm {

// Turns loaded language tables into finished texts for the main window, the search dialog and the
// About box. TableMessage and TableLanguageName check their indices and return a reference into
// the tables or to a shared empty string, and ShownMessage adds the built-in English fallback. The
// composing functions build on these three and keep nothing between calls, so a change of language
// or tables means composing again.
const std::string& TableMessage(const LanguageTables& tables, int n, int lang) {
    static const std::string empty;
    if (n < 1 || n > MessageRows || lang < 0 || lang > LanguageCount) return empty;
    return tables.Messages[n][lang];
}

// An index outside the tables ends in the fallback too, because TableMessage then returns the
// empty text.
const std::string& ShownMessage(const LanguageTables& tables, int n, int lang) {
    const std::string& loaded = TableMessage(tables, n, lang);
    // A dash marks a number the file does not use yet: a file older than the program shows the
    // built-in text there, not the dash.
    return IsPresent(loaded) && loaded != "-" ? loaded : BuiltInMessage(n);
}

const std::string& TableLanguageName(const LanguageTables& tables, int k, int lang) {
    static const std::string empty;
    if (!IsLanguageSlot(k) || lang < 0 || lang > LanguageCount) return empty;
    return tables.LanguageNames[k][lang];
}

std::string SearchLabelPrefix(const LanguageTables& tables, int lang) {
    return ShownMessage(tables, MsgSearch, lang) + " " + ShownMessage(tables, MsgFor, lang) + ": ";
}

FormCaptions ComposeFormCaptions(const LanguageTables& tables, const CaptionInputs& in) {
    auto M = [&](int n) -> const std::string& { return ShownMessage(tables, n, in.Lang); };
    auto N = [&](int k) -> const std::string& { return TableLanguageName(tables, k, in.Lang); };

    FormCaptions c;
    // The other language of the pair: with LangA 1 and LangB 3, a SeqLang of 1 gives 3, and 3
    // gives 1. A SeqLang that is neither also gives LangA.
    const int seqTarget = in.SeqLang == in.LangA ? in.LangB : in.LangA;
    c.SeqPictureSlot = IsLanguageSlot(seqTarget) ? seqTarget : 0;
    // btnLang shows the language it would switch the interface to.
    const int langTarget = in.Lang == in.LangA ? in.LangB : in.LangA;
    c.LangPictureSlot = IsLanguageSlot(langTarget) ? langTarget : 0;

    c.WindowCaption = in.AppName + " " + M(MsgList) + " " + N(in.SeqLang) + "-" + M(MsgWords);
    c.StartHint = M(MsgStartHint);
    c.SwitchHint = ReplacePlaceholder(M(MsgSwapHint), "<lang>", N(in.LangB));
    c.LangHint = ReplacePlaceholder(M(MsgInterfaceHint), "<lang>", N(langTarget));
    c.StartCaption = M(MsgWord);
    c.SearchCaption = M(MsgSearch);
    c.SearchHint = ExpandLineBreaks(M(MsgSearchHint));
    c.LangCaption = M(MsgLanguage);
    c.LangACaption = N(in.LangA);
    c.LangBCaption = N(in.LangB);
    c.RecACaption = "Records:" + std::to_string(in.EntryCountA);
    c.RecBCaption = "Records:" + std::to_string(in.EntryCountB);
    // Without a search text the prefix stays empty, so a caller has to look at SearchLabelShown
    // first.
    c.SearchLabelShown = IsPresent(in.SearchText);
    if (c.SearchLabelShown) c.SearchLabelPrefix = SearchLabelPrefix(tables, in.Lang);
    return c;
}

SearchDialogTexts ComposeSearchDialogTexts(const LanguageTables& tables, int lang) {
    SearchDialogTexts t;
    t.ButtonCaption = ShownMessage(tables, MsgSearch, lang);
    t.FieldCaption =
        ShownMessage(tables, MsgSearch, lang) + " " + ShownMessage(tables, MsgFor, lang);
    t.Description = ExpandLineBreaks(ShownMessage(tables, MsgSearchHint, lang));
    // Read from the tables alone, unlike the texts above: a missing caption stays empty instead of
    // turning into the built-in English one.
    t.CancelCaption = TableMessage(tables, MsgCancel, lang);
    return t;
}

// The language name has no built-in fallback, so a table without it leaves nothing where "<lang>"
// stood.
std::string SearchRefusalText(const LanguageTables& tables, int lang, int langA) {
    return ReplacePlaceholder(ShownMessage(tables, MsgRefusedCharacters, lang), "<lang>",
                              TableLanguageName(tables, langA, lang));
}

std::string AboutCaption(const LanguageTables& tables, std::string_view appName, int lang) {
    std::string caption(appName);
    caption += " ";
    caption += ShownMessage(tables, MsgAbout, lang);
    return caption;
}

}  // namespace kalm
