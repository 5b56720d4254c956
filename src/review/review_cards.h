// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a review card shows and accepts, read from the dictionary, and the check of a typed
// answer. A starred word gives two cards: A to B shows the headword and accepts every
// translation into B of every entry of it; B to A shows the first translation into B of each
// entry, joined by ", ", and asks for the headword.

#include <string>
#include <string_view>
#include <vector>

#include "languages/text_tables.h"
#include "lists/word_list.h"
#include "review/review_types.h"

namespace kalm {

struct CardFace {
    bool Found = false;                    // the dictionary holds the headword for the pair
    int PromptSlot = 0;                    // the slot whose code page Prompt is in
    std::string Prompt;                    // 8-bit
    std::vector<DisplayLine> PromptLines;  // the grammar lines shown under it, when asked for
    int AnswerSlot = 0;
    std::vector<std::string> Answers;      // 8-bit, each accepted answer once, in entry order
    std::vector<DisplayLine> AnswerLines;  // the entry blocks of the headword
};

// The face of `card`, whose slots `slots` gives with the interface language and the grammar
// switch. Decodes into WordRecord[card.LangA]; a headword the dictionary does not hold gives a
// face that is not Found, showing the headword alone.
CardFace CardFaceOf(const LanguageTables& tables, BlockSlots slots, const CardKey& card);

// One piece of a checked answer: text both have, text typed that the answer does not have,
// or text of the answer that was not typed.
enum class AnswerPieceKind { Same, Extra, Missing };
struct AnswerPiece {
    AnswerPieceKind Kind = AnswerPieceKind::Same;
    std::string Text;  // 8-bit

    bool operator==(const AnswerPiece&) const = default;
};

struct AnswerCheck {
    bool Correct = false;
    size_t Closest = 0;               // the accepted answer compared with
    std::vector<AnswerPiece> Pieces;  // the typed text against it, in order
};

// Checks `typed` against each of `accepted` (8-bit, of `slot`) by SortKey, so that case,
// accents and a leading marker do not count. The pieces compare the typed text with the
// accepted answer it matched, or else the nearest one, letter by letter (case aside).
AnswerCheck CheckTypedAnswer(int slot, std::string_view typed,
                             const std::vector<std::string>& accepted);

}  // namespace kalm
