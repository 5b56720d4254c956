// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one FreeDict entry as the dictd packages hold it (UTF-8):
//
//   headword /pronunciation/ (past /../ <>, participle /../ <>) <part of speech, gender>
//   1. translation <tags> [note], translation; translation
//   2. translation
//      "an example"  - its translation
//            Note: a note
//      Synonyms: {word}, {word}
//    see: {word}
//
// The first line is the headword; lines at the left margin are translations, numbered when
// the entry has several senses; indented lines are examples, notes, synonyms and references.

#include <string>
#include <string_view>
#include <vector>

namespace kalm {

struct FreedictWord {
    std::string Text;               // trimmed, tags and bracketed notes taken out
    std::vector<std::string> Tags;  // the items of its "<...>" groups: "masc", "v", "trans"
};

struct FreedictEntry {
    FreedictWord Headword;
    std::vector<std::string> Forms;       // the words in parentheses after the pronunciation
    std::vector<FreedictWord> Translations;  // every sense in order, each word once
    std::vector<std::string> Synonyms;       // from "Synonym:" and "Synonyms:" lines
};

// Reads an entry. Never fails: text it does not recognise is passed over.
FreedictEntry ParseFreedictEntry(std::string_view text);

// Splits a list at commas and semicolons that are followed by a blank or end the text and that
// stand outside (), [], <> and {}; the items are trimmed and empty ones dropped.
std::vector<std::string_view> SplitFreedictList(std::string_view text);

}  // namespace kalm
