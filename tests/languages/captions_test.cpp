// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/captions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kalm {
namespace {

// Holds a two-language set of tables that the tests read through the caption functions. Only the
// texts some test expects are filled in, and column 2 lacks several of them, so a new check in
// language 2 may first need its message added here.
class CaptionsTest : public testing::Test {
protected:
    // Runs before each test on newly made tables, so a test may overwrite messages in `t` without
    // affecting the others.
    void SetUp() override {
        t = std::make_unique<LanguageTables>();
        // The first index is the language being named, the second the language of the interface:
        // `LanguageNames[1][2]` is "Engels", the name of language 1 as shown in language 2.
        for (int u : {1, 2}) {
            t->LanguageNames[1][u] = u == 1 ? "English" : "Engels";
            t->LanguageNames[2][u] = u == 1 ? "Dutch" : "Nederlands";
        }
        // Indexed by message number, then by interface language.
        auto& m = t->Messages;
        m[2][1] = "List";
        m[9][1] = "Language:";
        m[11][1] = "Words";
        m[68][1] = "Start:";
        m[74][1] = "About";
        m[118][1] = "text";
        m[119][1] = "Search";
        m[125][1] = "Show <LANG> on the left";
        m[126][1] = "Texts in <lang>, <Lang>";
        m[127][1] = "Type a word";
        // The table holds a backslash and an n as two characters, not a line break; the captions
        // are expected to turn them into "\r\n".
        m[128][1] = "One\\ntwo";
        m[136][1] = "Cancel";
        m[2][2] = "Lijst";
        m[11][2] = "Woorden";
        m[126][2] = "Teksten in het <lang>";
        m[128][2] = "Zonder regelbreuk";
    }
    // Languages 1 and 2 are the pair A and B, and only the interface language varies. `SearchText`
    // keeps its default, for which the search label stays hidden.
    CaptionInputs Inputs(int lang) {
        CaptionInputs in;
        in.Lang = lang;
        in.LangA = 1;
        in.LangB = 2;
        in.SeqLang = 1;
        in.AppName = "Kalmviewennl";
        in.EntryCountA = 68;
        in.EntryCountB = 0;
        return in;
    }
    std::unique_ptr<LanguageTables> t;
};

TEST_F(CaptionsTest, InterfaceInLanguageA) {
    const FormCaptions c = ComposeFormCaptions(*t, Inputs(1));
    EXPECT_EQ(c.WindowCaption, "Kalmviewennl List English-Words");
    EXPECT_EQ(c.SeqPictureSlot, 2);
    // The picture and both hints point at the language to switch to, not the current one: with the
    // interface in 1 that is 2, so `<lang>` in message 126 and `<LANG>` in message 125 both become
    // "Dutch".
    EXPECT_EQ(c.LangPictureSlot, 2);
    EXPECT_EQ(c.LangHint, "Texts in Dutch, Dutch");
    EXPECT_EQ(c.SwitchHint, "Show Dutch on the left");
    EXPECT_EQ(c.StartHint, "Type a word");
    EXPECT_EQ(c.StartCaption, "Start:");
    EXPECT_EQ(c.SearchCaption, "Search");
    EXPECT_EQ(c.SearchHint, "One\r\ntwo");
    EXPECT_EQ(c.LangCaption, "Language:");
    EXPECT_EQ(c.LangACaption, "English");
    EXPECT_EQ(c.LangBCaption, "Dutch");
    // SetUp loads no text for "Records:", so the word comes from the built-in English.
    EXPECT_EQ(c.RecACaption, "Records:68");
    EXPECT_EQ(c.RecBCaption, "Records:0");
    EXPECT_FALSE(c.SearchLabelShown);
}

TEST_F(CaptionsTest, InterfaceInLanguageBPointsBackAtA) {
    const FormCaptions c = ComposeFormCaptions(*t, Inputs(2));
    EXPECT_EQ(c.WindowCaption, "Kalmviewennl Lijst Engels-Woorden");
    EXPECT_EQ(c.LangPictureSlot, 1);
    EXPECT_EQ(c.LangHint, "Teksten in het Engels");
    EXPECT_EQ(c.SearchHint, "Zonder regelbreuk");
    EXPECT_EQ(c.LangACaption, "Engels");
}

TEST_F(CaptionsTest, InterfaceInNeitherSwitchesToA) {
    CaptionInputs in = Inputs(3);
    const FormCaptions c = ComposeFormCaptions(*t, in);
    EXPECT_EQ(c.LangPictureSlot, 1);
    // `LanguageNames[1][3]` was never filled; a missing language name stays empty, with no
    // built-in name in its place.
    EXPECT_EQ(c.LangACaption, "");
}

TEST_F(CaptionsTest, SearchLabel) {
    // A single blank counts as no search, and a hidden label has an empty prefix too.
    struct Case {
        const char* name;
        std::string search;
        bool shown;
    } cases[] = {{"Empty", "", false}, {"SingleBlank", " ", false}, {"Present", "abc", true}};
    for (const Case& c : cases) {
        CaptionInputs in = Inputs(1);
        in.SearchText = c.search;
        const FormCaptions captions = ComposeFormCaptions(*t, in);
        EXPECT_EQ(captions.SearchLabelShown, c.shown) << c.name;
        EXPECT_EQ(captions.SearchLabelPrefix, c.shown ? "Search text: " : "") << c.name;
    }
    // Called directly, the prefix does not depend on a search text: messages 119 and 118 give
    // "Search" and "text", joined with a blank and closed with ": ".
    EXPECT_EQ(SearchLabelPrefix(*t, 1), "Search text: ");
}

TEST_F(CaptionsTest, SlotsOutsideTheTablesKeepPictures) {
    CaptionInputs in = Inputs(1);
    // With every language at 0 there is none to show, so both slots must be 0 even though `Lang`
    // equals `LangA`; the record count is still written.
    in.LangA = 0;
    in.LangB = 0;
    in.SeqLang = 0;
    in.Lang = 0;
    in.EntryCountA = 0;
    const FormCaptions c = ComposeFormCaptions(*t, in);
    EXPECT_EQ(c.SeqPictureSlot, 0);
    EXPECT_EQ(c.LangPictureSlot, 0);
    EXPECT_EQ(c.RecACaption, "Records:0");
}

TEST_F(CaptionsTest, SearchDialogAndAbout) {
    const SearchDialogTexts dialog = ComposeSearchDialogTexts(*t, 1);
    EXPECT_EQ(dialog.ButtonCaption, "Search");
    EXPECT_EQ(dialog.FieldCaption, "Search text");
    EXPECT_EQ(dialog.Description, "One\r\ntwo");
    EXPECT_EQ(dialog.CancelCaption, "Cancel");
    EXPECT_EQ(AboutCaption(*t, "Kalmviewennl", 1), "Kalmviewennl About");
    // `TableMessage` gives the bare table text, empty where none was loaded; the built-in English
    // comes in with `ShownMessage`.
    EXPECT_EQ(TableMessage(*t, 141, 1), "");
    EXPECT_EQ(TableMessage(*t, 1, 9), "");
}

// Where the tables hold no text (a column no file filled, a blank message), the captions are
// the built-in English ones; a loaded text always wins.
TEST_F(CaptionsTest, EmptyTablesGiveEnglishCaptions) {
    const LanguageTables empty;
    CaptionInputs in;
    in.AppName = "Kalmviewennl";
    in.Lang = 3;
    const FormCaptions c = ComposeFormCaptions(empty, in);
    // The empty language name leaves nothing between "List " and the hyphen.
    EXPECT_EQ(c.WindowCaption, "Kalmviewennl List -Words");
    EXPECT_EQ(c.StartCaption, "Word:");
    EXPECT_EQ(c.SearchCaption, "Search");
    EXPECT_EQ(c.LangCaption, "Language:");
    EXPECT_EQ(c.LangACaption, "");
    EXPECT_EQ(ComposeSearchDialogTexts(empty, 0).FieldCaption, "Search for");
    // Not every text has a built-in form: this caption, like message 120 below, stays empty.
    EXPECT_EQ(ComposeSearchDialogTexts(empty, 0).CancelCaption, "");
    EXPECT_EQ(ShownMessage(empty, 114, 0), "Exit the program?");
    EXPECT_EQ(ShownMessage(empty, 120, 1), "");
    t->Messages[114][2] = " ";
    t->Messages[114][1] = "Stop?";
    // The blank in column 2 gives way to the built-in text, not to "Stop?" from column 1: no other
    // language's column is tried.
    EXPECT_EQ(ShownMessage(*t, 114, 2), "Exit the program?");
    EXPECT_EQ(ShownMessage(*t, 114, 1), "Stop?");
    // A file that marks the number as not used yet (older than the program) shows the built-in text.
    t->Messages[114][3] = "-";
    EXPECT_EQ(ShownMessage(*t, 114, 3), "Exit the program?");
}

}  // namespace
}  // namespace kalm
