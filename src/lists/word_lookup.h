// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A word looked up without a window: the rows of the left list whose headword is the word
// (by its SortKey) and the lines the right list shows for each, as UTF-8 text.

#include <string>
#include <string_view>

#include "languages/text_tables.h"
#include "lists/translation_index.h"
#include "lists/word_list.h"

namespace kalm {

// For each row of `rows` whose headword key equals the key of `word` (UTF-8, turned into the
// code page of `slots.LangA` first; a word that code page cannot hold matches nothing): the
// headword, then the lines of its entries without the "*****" that closes each, every line
// decoded to UTF-8 and ended by "\n", a blank line between rows. Empty when no row matches.
// Decodes into WordRecord[slots.LangA].
std::string LookedUpText(const LanguageTables& tables, const WordListRows& rows, BlockSlots slots,
                         std::string_view word);

// The same for the rows of `index` (of the pair slots.LangA, slots.LangB) with a translation
// whose key is the key of `word` (UTF-8, turned into the code page of `slots.LangB`), or, when
// the word holds wildcards, whose whole key the word matches as a pattern.
std::string LookedUpInTranslationsText(const LanguageTables& tables, const TranslationIndex& index,
                                       BlockSlots slots, std::string_view word);

}  // namespace kalm
