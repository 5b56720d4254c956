// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grammar lines of an entry, shown below its word-type line when the learner asks for
// them: variant, gender, auxiliary verb, past tense, past participle and level, each only
// when the entry holds it.

#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "lists/word_list.h"

namespace kalm {

// Appends one line per grammar field present in `entry`: an indented label in the interface
// language `slots.Lang` and the field's value, a word in language A's code page or a name
// from the tables. A gender or auxiliary verb without a name shows its number.
void AppendGrammarLines(const LanguageTables& tables, const RecordFields& entry, BlockSlots slots,
                        std::vector<DisplayLine>& lines);

}  // namespace kalm
