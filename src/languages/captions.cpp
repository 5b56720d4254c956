/*
 * Composes interface captions from numbered messages and language names, looked up by row and
 * language column. ShownMessage puts the built-in English wording in place of an absent message,
 * while language names and the dialog's cancel caption come from the tables alone and may be
 * empty. The Compose functions return structures that own their strings, so the results outlive
 * the tables.
 */
#include "languages/captions.h"

#include "languages/builtin_texts.h"

namespace kalm {

// Rows count from 1, while column 0 is accepted beside the language slots. The reference points
// into `tables` or at a static empty string, so it must not be used once the tables are changed or
// destroyed.
const std::string& TableMessage(const LanguageTables& tables, int n, int lang) {
    static const std::string empty;
    if (n < 1 || n > MessageRows || lang < 0 || lang > LanguageCount) return empty;
    return tables.Messages[n][lang];
}

const std::string& ShownMessage(const LanguageTables& tables, int n, int lang) {
    const std::string& loaded = TableMessage(tables, n, lang);
    return IsPresent(loaded) ? loaded : BuiltInMessage(n);
}

const std::string& TableLanguageName(const LanguageTables& tables, int k, int lang) {
    static const std::string empty;
    if (!IsLanguageSlot(k) || lang < 0 || lang > LanguageCount) return empty;
    return tables.LanguageNames[k][lang];
}

std::string SearchLabelPrefix(const LanguageTables& tables, int lang) {
    return ShownMessage(tables, 119, lang) + " " + ShownMessage(tables, 118, lang) + ": ";
}

FormCaptions ComposeFormCaptions(const LanguageTables& tables, const CaptionInputs& in) {
    auto M = [&](int n) -> const std::string& { return ShownMessage(tables, n, in.Lang); };
    auto N = [&](int k) -> const std::string& { return TableLanguageName(tables, k, in.Lang); };

    FormCaptions c;
    // Any SeqLang other than LangA selects LangA: with LangA 1 and LangB 3, SeqLang 1 gives slot
    // 3, while 3 and 2 both give slot 1.
    const int seqTarget = in.SeqLang == in.LangA ? in.LangB : in.LangA;
    c.SeqPictureSlot = IsLanguageSlot(seqTarget) ? seqTarget : 0;
    // btnLang shows the language it would switch the interface to.
    const int langTarget = in.Lang == in.LangA ? in.LangB : in.LangA;
    c.LangPictureSlot = IsLanguageSlot(langTarget) ? langTarget : 0;

    c.WindowCaption = in.AppName + " " + M(2) + " " + N(in.SeqLang) + "-" + M(11);
    c.StartHint = M(127);
    c.SwitchHint = ReplacePlaceholder(M(125), "<lang>", N(in.LangB));
    // Uses the same target as the picture, so the hint and the flag stand for one language.
    c.LangHint = ReplacePlaceholder(M(126), "<lang>", N(langTarget));
    c.StartCaption = M(68);
    c.SearchCaption = M(119);
    c.SearchHint = ExpandLineBreaks(M(128));
    c.LangCaption = M(9);
    c.LangACaption = N(in.LangA);
    c.LangBCaption = N(in.LangB);
    c.RecACaption = "Records:" + std::to_string(in.EntryCountA);
    c.RecBCaption = "Records:" + std::to_string(in.EntryCountB);
    c.SearchLabelShown = IsPresent(in.SearchText);
    // Only the prefix is composed: the search text can be in another code page, and joining them
    // would mix two encodings in one string.
    if (c.SearchLabelShown) c.SearchLabelPrefix = SearchLabelPrefix(tables, in.Lang);
    return c;
}

MenuCaptions ComposeMenuCaptions(const LanguageTables& tables, int lang) {
    MenuCaptions m;
    m.File = "&" + ShownMessage(tables, 1, lang);
    m.Exit = ShownMessage(tables, 28, lang);
    m.About = ShownMessage(tables, 74, lang);
    m.Help = ShownMessage(tables, 73, lang);
    m.CheckForUpdate = ShownMessage(tables, 131, lang);
    return m;
}

SearchDialogTexts ComposeSearchDialogTexts(const LanguageTables& tables, int lang) {
    SearchDialogTexts t;
    t.ButtonCaption = ShownMessage(tables, 119, lang);
    t.FieldCaption = ShownMessage(tables, 119, lang) + " " + ShownMessage(tables, 118, lang);
    t.Description = ExpandLineBreaks(ShownMessage(tables, 128, lang));
    // Reads the table directly, so an absent text stays empty instead of becoming the built-in
    // wording.
    t.CancelCaption = TableMessage(tables, 136, lang);
    return t;
}

std::string SearchRefusalText(const LanguageTables& tables, int lang, int langA) {
    // The name is taken from column `lang`, not `langA`, which keeps the whole sentence in the
    // interface language.
    return ReplacePlaceholder(ShownMessage(tables, 140, lang), "<lang>",
                              TableLanguageName(tables, langA, lang));
}

std::string AboutCaption(const LanguageTables& tables, std::string_view appName, int lang) {
    std::string caption(appName);
    caption += " ";
    caption += ShownMessage(tables, 74, lang);
    return caption;
}

}  // namespace kalm
