#pragma once
// The dictionary store: per language slot the record lines read from its data file, the
// alternative-index lines, the flags of a load, and one decoded-record buffer per slot.
//
// Conventions of the whole core: language slots index arrays directly (program/slots.h);
// entry numbers start at 1 (entry n is EntryLines[s][n - 1]);
// positions inside a list (categories, synonyms, translations of one group) start at 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ordering/record_layout.h"
#include "platform/ascii.h"
#include "program/slots.h"

namespace kalm {

inline constexpr int MaxEntries = 16000;  // the original design's table size; ours grow past it
inline constexpr int MaxSynonyms = 20;
inline constexpr int MaxAntonyms = 20;
inline constexpr int MaxTranslations = 20;
inline constexpr int MaxFields = 20;

using WordList = std::array<std::string, MaxTranslations>;

// Every group of Translations counted as possibly filled (see RecordFields::TranslationsUsed).
constexpr std::array<uint8_t, LanguageCount + 1> FullTranslationBounds() {
    std::array<uint8_t, LanguageCount + 1> bounds{};
    for (uint8_t& bound : bounds) bound = MaxTranslations;
    return bounds;
}

// The decoded members of a record, without its line (also the element of SavedRecords).
struct RecordFields {
    std::string Headword;
    std::string Variant;
    uint8_t Marked = 0;
    int8_t WordType = 0;
    std::array<int8_t, MaxCategories> Categories{};
    int8_t Gender = 0;
    int8_t AuxVerb = 0;
    std::string PastTense;
    std::string PastParticiple;
    int8_t Level = 0;
    std::array<std::string, MaxSynonyms> Synonyms;
    std::array<std::string, MaxAntonyms> Antonyms;
    // Translations[g] holds the words in language slot g (1..8); index 0 is unused.
    std::array<WordList, LanguageCount + 1> Translations;

    // How many leading positions of Synonyms, Antonyms and each group of Translations may
    // hold a word; every position past them is empty. Decoding sets them so that clearing
    // touches only what the last decode filled. They start at the whole lists; code that puts
    // a word past one of them must raise it (MarkListsFull).
    uint8_t SynonymsUsed = MaxSynonyms;
    uint8_t AntonymsUsed = MaxAntonyms;
    std::array<uint8_t, LanguageCount + 1> TranslationsUsed = FullTranslationBounds();

    void MarkListsFull() {
        SynonymsUsed = MaxSynonyms;
        AntonymsUsed = MaxAntonyms;
        TranslationsUsed = FullTranslationBounds();
    }
};

// One decoded-record buffer: the line and its members.
struct WordRecordBuffer : RecordFields {
    std::string RecordLine;
};

struct DictionaryStore {
    std::array<std::string, LanguageCount + 1> DataFileName;
    std::array<std::vector<std::string>, LanguageCount + 1> EntryLines;  // EntryCount = size()
    std::array<std::vector<std::string>, LanguageCount + 1> AltIndexLines;
    // The "#ALTINDEX" marker line as read, so a rewrite can keep the alternative index.
    std::array<std::string, LanguageCount + 1> AltIndexMarker;
    std::array<std::vector<std::string>, LanguageCount + 1> CommentLines;  // kept for the rewrite
    std::array<std::vector<std::string>, LanguageCount + 1> LeftOutLines;  // kept for the rewrite
    std::array<uint8_t, LanguageCount + 1> Loading{};
    std::array<uint8_t, LanguageCount + 1> OutOfOrder{};
    std::array<WordRecordBuffer, LanguageCount + 1> WordRecord;  // 0 is the scratch slot
    std::array<RecordFields, LanguageCount + 1> SavedRecords;    // 0 unused
    int32_t ProgressMax = 0;
    int32_t ProgressMin = 0;
    // Number of translation groups per record; the configuration loader leaves it at 8.
    uint8_t GroupCount = LanguageCount;

    int32_t EntryCount(int slot) const { return static_cast<int32_t>(EntryLines[slot].size()); }
    int32_t AltIndexCount(int slot) const {
        return static_cast<int32_t>(AltIndexLines[slot].size());
    }
    // The translation groups a record has: GroupCount, at most one per language slot.
    int Groups() const { return GroupCount < LanguageCount ? GroupCount : LanguageCount; }
};

// The process-wide store, kept by the program root.
DictionaryStore& Store();

// Empties the whole store (program start; tests).
void ResetStore();

}  // namespace kalm
