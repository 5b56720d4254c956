// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_cards.h"

#include <algorithm>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "lists/grammar_lines.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/codepage.h"
#include "study/study_rows.h"

namespace kalm {

namespace {

// Builds the two sides of a review card from the dictionary and compares a typed answer with the
// accepted ones. CardFaceOf walks the headword's entries and gathers their translations without
// duplicates; its Answers have the form CheckTypedAnswer accepts. That method decides by sort key
// whether the answer is right, but picks the nearest answer and marks the differences through the
// table of CommonTails, which Distance and Compare share.
void AddOnce(std::vector<std::string>& items, const std::string& item) {
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// The letters of `a` and `b` both have, as a table of common lengths of their tails.
std::vector<std::vector<int>> CommonTails(std::string_view a, std::string_view b) {
    // The extra row and column of zeros stand for an empty rest, so the loops need no edge cases.
    // They run backwards because a cell needs its neighbours at i + 1 and j + 1.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = AsciiLower(a[i]) == AsciiLower(b[j])
                               ? common[i + 1][j + 1] + 1
                               : std::max(common[i + 1][j], common[i][j + 1]);
    return common;
}

void Append(std::vector<AnswerPiece>& pieces, AnswerPieceKind kind, char c) {
    if (pieces.empty() || pieces.back().Kind != kind) pieces.push_back({kind, {}});
    pieces.back().Text += c;
}

std::vector<AnswerPiece> Compare(std::string_view typed, std::string_view answer) {
    const auto common = CommonTails(typed, answer);
    std::vector<AnswerPiece> pieces;
    size_t i = 0, j = 0;
    while (i < typed.size() || j < answer.size()) {
        if (i < typed.size() && j < answer.size() &&
            AsciiLower(typed[i]) == AsciiLower(answer[j])) {
            // The answer's letter is taken, so the piece shows the answer's case, not the typed
            // one.
            Append(pieces, AnswerPieceKind::Same, answer[j]);
            ++i, ++j;
        } else if (j < answer.size() &&
                   (i == typed.size() || common[i][j + 1] >= common[i + 1][j])) {
            Append(pieces, AnswerPieceKind::Missing, answer[j++]);
        } else {
            Append(pieces, AnswerPieceKind::Extra, typed[i++]);
        }
    }
    return pieces;
}

int Distance(std::string_view typed, std::string_view answer) {
    const int same = CommonTails(typed, answer)[0][0];
    // Counts letters to add or remove, so a replaced letter costs 2: "cat" and "cut" share 2
    // letters, and 3 + 3 - 4 = 2.
    return static_cast<int>(typed.size() + answer.size()) - 2 * same;
}

}  // namespace

CardFace CardFaceOf(const LanguageTables& tables, BlockSlots slots, const CardKey& card) {
    CardFace face;
    const bool ab = card.Direction == CardDirection::AB;
    face.PromptSlot = ab ? card.LangA : card.LangB;
    face.AnswerSlot = ab ? card.LangB : card.LangA;
    const std::string headword = EncodeFromUtf8(CodePageOfSlot(card.LangA), card.Headword);
    const int32_t first = FindHeadwordEntry(card.LangA, headword);
    // Entry numbers start at 1, and 0 means not found. LangB is checked because it indexes
    // Translations below.
    if (first == 0 || card.LangB < 1 || card.LangB > LanguageCount) {
        // The headword is in LangA's code page, so a B to A card must change its prompt slot too.
        face.PromptSlot = card.LangA;
        face.Prompt = headword;
        return face;
    }
    face.Found = true;
    slots.LangA = card.LangA;
    slots.LangB = card.LangB;
    face.AnswerLines = HeadwordGroupLines(tables, slots, first);
    const EntryTable& entries = Store().EntryLines[card.LangA];
    WordRecordBuffer& record = Store().WordRecord[card.LangA];
    std::vector<std::string> firsts;
    std::vector<std::string> all;
    for (size_t e = static_cast<size_t>(first); e <= entries.size(); ++e) {
        record.RecordLine = entries[e - 1];
        DecodeRecord(card.LangA);
        // Entries of one headword are read as a run, which ends at the first other headword.
        if (record.Headword != headword) break;
        const WordList& words = record.Translations[card.LangB];
        if (IsPresent(words[0])) AddOnce(firsts, words[0]);
        for (const std::string& word : words) {
            if (IsBlank(word)) break;
            AddOnce(all, word);
        }
        // For B to A the headword is the answer, so its grammar lines stay out of the prompt.
        if (ab && slots.ShowGrammar) AppendGrammarLines(tables, record, slots, face.PromptLines);
    }
    if (ab) {
        // If one entry has "Bank, Kreditinstitut" and the next "Ufer", A to B accepts all three
        // words, while B to A prompts with "Bank, Ufer".
        face.Prompt = headword;
        face.Answers = std::move(all);
    } else {
        face.Prompt = JoinWords(firsts, ", ");
        face.Answers = {headword};
    }
    return face;
}

AnswerCheck CheckTypedAnswer(int slot, std::string_view typed,
                             const std::vector<std::string>& accepted) {
    AnswerCheck check;
    // Without this return, accepted[check.Closest] would read past the end.
    if (accepted.empty()) {
        if (!typed.empty()) check.Pieces.push_back({AnswerPieceKind::Extra, std::string(typed)});
        return check;
    }
    const std::string typedKey = SortKey(slot, typed);
    int nearest = -1;
    for (size_t k = 0; k < accepted.size(); ++k) {
        // An empty key never matches, so input that leaves nothing to compare is not correct. A
        // match ends the search even if an earlier answer was nearer by letters.
        if (!typedKey.empty() && SortKey(slot, accepted[k]) == typedKey) {
            check.Correct = true;
            check.Closest = k;
            break;
        }
        const int distance = Distance(typed, accepted[k]);
        // The strict comparison keeps the earlier answer on a tie.
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            check.Closest = k;
        }
    }
    // Also done for a correct answer, where an accent ignored by the sort key can still show as a
    // difference.
    check.Pieces = Compare(typed, accepted[check.Closest]);
    return check;
}

}  // namespace kalm
