// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/grammar_lines.h"

#include <string>

#include "languages/captions.h"
#include "languages/learner_captions.h"

namespace kalm {

namespace {

// Turns an entry's grammar fields into display lines, appended in a fixed order after those
// already in `lines`. Word fields pass through `word` and carry the slot LangA, numbered fields
// pass through `named` and carry Lang, so that each value is paired with the slot its bytes belong
// to. Cell gives the empty text for a number outside its table, which makes `named` show the
// number: gender 7 is past the last row, 6, and reads "7".
template <typename Table>
const std::string& Cell(const Table& table, int row, int slot) {
    static const std::string empty;
    if (row < 0 || row >= static_cast<int>(table.size()) || slot < 0 || slot > LanguageCount)
        return empty;
    return table[row][slot];
}

}  // namespace

void AppendGrammarLines(const LanguageTables& tables, const RecordFields& entry, BlockSlots slots,
                        std::vector<DisplayLine>& lines) {
    const int lang = slots.Lang;
    auto label = [&](int n) { return "    " + ShownMessage(tables, n, lang) + ": "; };
    auto word = [&](int n, const std::string& value) {
        if (IsPresent(value)) lines.emplace_back(label(n), lang, value, slots.LangA);
    };
    auto named = [&](int n, int code, const std::string& name) {
        // Code 0 means the entry does not hold the field, so no line is added.
        if (code == 0) return;
        const std::string value = IsPresent(name) ? name : std::to_string(code);
        lines.emplace_back(label(n), lang, value, lang);
    };
    word(MsgVariant, entry.Variant);
    named(MsgGender, entry.Gender, Cell(tables.GenderNames, entry.Gender, lang));
    named(MsgAuxVerb, entry.AuxVerb, Cell(tables.AuxVerbNames, entry.AuxVerb, lang));
    word(MsgPastTense, entry.PastTense);
    word(MsgPastParticiple, entry.PastParticiple);
    // Levels have no name table; the empty name makes the number itself the value.
    named(MsgLevel, entry.Level, std::string());
}

}  // namespace kalm
