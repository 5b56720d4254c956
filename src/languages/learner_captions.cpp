#include "languages/learner_captions.h"

#include "languages/captions.h"

namespace kalm {

std::string LearnerText(const LanguageTables& tables, int n, int lang, const char* fallback) {
    const std::string& text = TableMessage(tables, n, lang);
    // A dash holds a number that a file does not use.
    if (IsPresent(text) && text != "-") return text;
    return fallback;
}

LearnerCaptions ComposeLearnerCaptions(const LanguageTables& tables, int lang) {
    auto M = [&](int n, const char* fallback) { return LearnerText(tables, n, lang, fallback); };
    LearnerCaptions c;
    c.LanguagesMenu = M(MsgLanguagesMenu, "Languages");
    c.LanguageAMenu = M(MsgLanguageAMenu, "Words on the left");
    c.LanguageBMenu = M(MsgLanguageBMenu, "Translations on the right");
    c.InterfaceMenu = M(MsgInterfaceMenu, "Interface language");
    c.ViewMenu = M(MsgViewMenu, "View");
    c.ZoomIn = M(MsgZoomIn, "Zoom in");
    c.ZoomOut = M(MsgZoomOut, "Zoom out");
    c.ZoomReset = M(MsgZoomReset, "Normal size");
    c.ShowGrammar = M(MsgShowGrammar, "Show grammar");
    c.GoMenu = M(MsgGoMenu, "Go");
    c.Back = M(MsgBack, "Back");
    c.Forward = M(MsgForward, "Forward");
    c.EmptyListHint =
        M(MsgEmptyListHint, "No words for this pair: choose a pair in the Languages menu.");
    c.SearchTitle = M(MsgSearchTitle, "Search the word list");
    return c;
}

}  // namespace kalm
