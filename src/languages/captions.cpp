#include "languages/captions.h"

namespace kalm {

const std::string& TableMessage(const LanguageTables& tables, int n, int lang) {
    static const std::string empty;
    if (n < 1 || n > MessageRows || lang < 0 || lang > LanguageCount) return empty;
    return tables.Messages[n][lang];
}

const std::string& TableLanguageName(const LanguageTables& tables, int k, int lang) {
    static const std::string empty;
    if (!IsLanguageSlot(k) || lang < 0 || lang > LanguageCount) return empty;
    return tables.LanguageNames[k][lang];
}

std::string SearchLabelPrefix(const LanguageTables& tables, int lang) {
    return TableMessage(tables, 119, lang) + " " + TableMessage(tables, 118, lang) + ": ";
}

FormCaptions ComposeFormCaptions(const LanguageTables& tables, const CaptionInputs& in) {
    auto M = [&](int n) -> const std::string& { return TableMessage(tables, n, in.Lang); };
    auto N = [&](int k) -> const std::string& { return TableLanguageName(tables, k, in.Lang); };

    FormCaptions c;
    const int seqTarget = in.SeqLang == in.LangA ? in.LangB : in.LangA;
    c.SeqPictureSlot = IsLanguageSlot(seqTarget) ? seqTarget : 0;
    // btnLang shows the language it would switch the interface to.
    const int langTarget = in.Lang == in.LangA ? in.LangB : in.LangA;
    c.LangPictureSlot = IsLanguageSlot(langTarget) ? langTarget : 0;

    c.WindowCaption = in.AppName + " " + M(2) + " " + N(in.SeqLang) + "-" + M(11);
    c.StartHint = M(127);
    c.SwitchHint = ReplacePlaceholder(M(125), "<lang>", N(in.LangB));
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
    if (c.SearchLabelShown) c.SearchLabelPrefix = SearchLabelPrefix(tables, in.Lang);
    return c;
}

MenuCaptions ComposeMenuCaptions(const LanguageTables& tables, int lang) {
    MenuCaptions m;
    m.File = "&" + TableMessage(tables, 1, lang);
    m.Exit = TableMessage(tables, 28, lang);
    m.About = TableMessage(tables, 74, lang);
    m.Help = TableMessage(tables, 73, lang);
    m.CheckForUpdate = TableMessage(tables, 131, lang);
    return m;
}

SearchDialogTexts ComposeSearchDialogTexts(const LanguageTables& tables, int lang) {
    SearchDialogTexts t;
    t.ButtonCaption = TableMessage(tables, 119, lang);
    t.FieldCaption = TableMessage(tables, 119, lang) + " " + TableMessage(tables, 118, lang);
    t.Description = ExpandLineBreaks(TableMessage(tables, 128, lang));
    t.CancelCaption = TableMessage(tables, 136, lang);
    return t;
}

std::string AboutCaption(const LanguageTables& tables, std::string_view appName, int lang) {
    std::string caption(appName);
    caption += " ";
    caption += TableMessage(tables, 74, lang);
    return caption;
}

}  // namespace kalm
