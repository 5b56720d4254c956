// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From FreeDict entries to records: the headword's record in the source language with the
// translations in the target language's group, and, for both directions, one record per
// translation in the target language with the headword as its translation. Words go into each
// slot's code page; a word the code page cannot hold is left out, never written with a
// substitute byte.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "import/freedict_entry.h"
#include "dictionary/record_collection.h"
#include "program/slots.h"

namespace kalm {

// The longest translation taken; a longer text is an explanation, not a word to learn.
inline constexpr size_t MaxTranslationLength = 60;

enum class LeftOutReason {
    OutsideCodePage,   // a character the slot's code page has no byte for
    Separator,         // holds ` ^ or #, which separate the parts of a record
    ControlCharacter,  // a control character or malformed UTF-8
    TooLong,           // a translation longer than MaxTranslationLength
    BeyondTwenty,      // a translation past the 20 that a record holds
    NoTranslation,     // an entry with no translation left
};
inline constexpr int LeftOutReasonCount = 6;

// The words of a reason, for the summary: "outside the code page", ...
std::string_view LeftOutReasonText(LeftOutReason reason);

struct LeftOutWord {
    LeftOutReason Reason;
    std::string Word;  // UTF-8, as the dictionary writes it
    int IndexLine;
};

struct LeftOutCounts {
    std::array<size_t, LeftOutReasonCount> Count{};
    std::vector<LeftOutWord> Examples;  // the first three of each reason, in the order met
    size_t Total() const;
    // Takes in the words left out of other entries (other index lines), as though the entries
    // of both had been read in the order of their index lines.
    void Add(const LeftOutCounts& other);
};

// A word in a slot's code page: the bytes, or why it cannot be written there. Keeps the
// letters that a code page lacks only as a ligature or hyphen of Unicode (ĳ, the hyphen
// U+2010) by writing them as their plain letters.
struct EncodedWord {
    std::string Bytes;
    bool Ok = false;
    LeftOutReason Reason = LeftOutReason::OutsideCodePage;
};
EncodedWord EncodeWordForSlot(std::string_view utf8, int codePage);

// The English name of the word type the tags give (Kalmoria.C01's names: "Noun", "Verb", ...),
// empty when they give none. `nIsNeuter`: "n" stands for the neuter gender (the tags of a
// translation into a language with genders) rather than for a noun.
std::string_view WordTypeNameOfTags(const std::vector<std::string>& tags, bool nIsNeuter);

// The English name of the gender the tags give ("masculine", "feminine", "neuter", "plural"),
// empty when none.
std::string_view GenderNameOfTags(const std::vector<std::string>& tags, bool nIsNeuter);

// The canonical line of a record that holds only a headword, its word type and gender, and one
// translation in `group`: what EncodeRecord makes of it, built without the record buffer, as
// a reverse record needs nothing more.
void ReverseRecordLine(std::string_view headword, int wordType, int gender, int group,
                       std::string_view translation, std::string& line);

// Turns entries of one dictionary into records of its two slots. Reads the code pages and the
// English names of word types and genders from the loaded language configuration, and uses
// the WordRecord buffer of both slots.
class FreedictMapper {
public:
    FreedictMapper(int sourceSlot, int targetSlot, bool bothDirections);

    // Entries may come in any order: the records of one word keep the order of their index
    // lines.
    void Add(const FreedictEntry& entry, int indexLine);

    RecordCollection& Source() { return m_source; }
    RecordCollection& Target() { return m_target; }
    const LeftOutCounts& LeftOut() const { return m_leftOut; }

private:
    struct Translation {
        std::string Bytes;
        const FreedictWord* Word;
    };

    bool Encode(std::string_view utf8, int slot, int indexLine, std::string& bytes);
    void Note(LeftOutReason reason, std::string_view word, int indexLine);
    int WordTypeCode(std::string_view name) const;
    int GenderCode(std::string_view name) const;

    int m_sourceSlot;
    int m_targetSlot;
    bool m_both;
    std::array<int, LanguageCount + 1> m_codePage{};
    bool m_targetGendered;
    std::vector<std::string> m_wordTypeNames;  // row r at index r, lower case
    std::vector<std::string> m_genderNames;
    RecordCollection m_source;
    RecordCollection m_target;
    LeftOutCounts m_leftOut;
    std::vector<Translation> m_translations;
};

}  // namespace kalm
