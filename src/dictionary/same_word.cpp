// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/same_word.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "ordering/record_layout.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"

namespace kalm {

void KeysOfLine(int slot, std::string_view line, std::string_view headword, std::string& identity,
                std::string& sort) {
    thread_local std::string fieldZero;
    IdentityKeyInto(slot, line, identity, fieldZero);
    // Field 0 is the headword itself unless a variant or mark follows it.
    const size_t headwordEnd = headword.size();
    if (headwordEnd == line.size() || line[headwordEnd] == FieldSeparator) {
        std::swap(sort, fieldZero);
    } else {
        SortKeyInto(slot, headword, sort);
    }
}

int CompareEntryKeys(std::string_view identityA, std::string_view sortA, std::string_view identityB,
                     std::string_view sortB) {
    if (const int c = identityA.compare(identityB); c != 0) return c;
    return sortA.compare(sortB);
}

int CompareForSort(std::string_view identityA, std::string_view sortA, std::string_view headwordA,
                   std::string_view identityB, std::string_view sortB, std::string_view headwordB) {
    if (const int c = CompareEntryKeys(identityA, sortA, identityB, sortB); c != 0) return c;
    return headwordA.compare(headwordB);
}

bool SameWord(std::string_view identityA, std::string_view headwordA, std::string_view identityB,
              std::string_view headwordB) {
    return identityA == identityB && headwordA == headwordB;
}

namespace {

// Whether `words` holds `word`, by the key of `slot` (a merge unites words by key).
template <size_t N>
bool HoldsByKey(int slot, const WordSlots<N>& words, const std::string& word) {
    const std::string key = SortKey(slot, word);
    return std::any_of(words.begin(), words.end(), [&](const std::string& held) {
        return IsPresent(held) && SortKey(slot, held) == key;
    });
}

// Whether the merged record holds every word and code of `record`, allowing for what the
// canonical form drops on purpose (a synonym equal to the headword, an antonym that is also
// a synonym, words with equal keys).
bool HoldsEverythingOf(int slot, const RecordFields& merged, const RecordFields& record) {
    for (const int8_t code : record.Categories) {
        if (code > 0 && std::find(merged.Categories.begin(), merged.Categories.end(), code) ==
                            merged.Categories.end()) {
            return false;
        }
    }
    for (const std::string& word : record.Synonyms) {
        if (IsPresent(word) && word != merged.Headword &&
            !HoldsByKey(slot, merged.Synonyms, word)) {
            return false;
        }
    }
    for (const std::string& word : record.Antonyms) {
        if (IsPresent(word) && !HoldsByKey(slot, merged.Antonyms, word) &&
            std::find(merged.Synonyms.begin(), merged.Synonyms.end(), word) ==
                merged.Synonyms.end()) {
            return false;
        }
    }
    const int groups = Store().Groups();
    for (int g = 1; g <= groups; ++g) {
        for (const std::string& word : record.Translations[g]) {
            const WordList& held = merged.Translations[g];
            if (IsPresent(word) && std::find(held.begin(), held.end(), word) == held.end()) {
                return false;
            }
        }
    }
    return true;
}

// A single value of the later record: a blank one takes the earlier value; two present values
// that differ leave the later one and are noted.
void TakeSingleValue(std::string& later, const std::string& earlier, bool& differ) {
    if (IsBlank(later)) {
        later = earlier;
    } else if (IsPresent(earlier) && earlier != later) {
        differ = true;
    }
}

void TakeSingleValue(int8_t& later, int8_t earlier, bool& differ) {
    if (later == 0) {
        later = earlier;
    } else if (earlier != 0 && earlier != later) {
        differ = true;
    }
}

// The codes of both as a set, the later record's first: a code stands once whatever its
// position. What more than five codes leave over is missed by HoldsEverythingOf.
void UniteCategories(std::array<int8_t, MaxCategories>& later,
                     const std::array<int8_t, MaxCategories>& earlier) {
    std::array<int8_t, MaxCategories> united{};
    size_t count = 0;
    const std::array<int8_t, MaxCategories>* const both[] = {&later, &earlier};
    for (const auto* codes : both) {
        for (const int8_t code : *codes) {
            if (code > 0 && count < united.size() &&
                std::find(united.begin(), united.begin() + count, code) == united.begin() + count) {
                united[count++] = code;
            }
        }
    }
    later = united;
}

}  // namespace

// The later record (in slot 0) takes in what the earlier one (in `slot`) adds: word type,
// blank single values, categories, synonyms, antonyms, translations.
RecordMerge MergeRecords(int slot, std::string_view earlierLine, std::string_view line) {
    DictionaryStore& store = Store();
    WordRecordBuffer& later = RecordBuffer(ScratchSlot);
    WordRecordBuffer& earlier = RecordBuffer(slot);
    later.RecordLine.assign(line);
    DecodeRecord(ScratchSlot);
    SortCategoryCodes(ScratchSlot);
    earlier.RecordLine.assign(earlierLine);
    DecodeRecord(slot);
    SortCategoryCodes(slot);
    const RecordFields laterAsRead = later;

    RecordMerge merge;
    if (later.WordType == 0) later.WordType = earlier.WordType;
    TakeSingleValue(later.Variant, earlier.Variant, merge.valuesDiffer);
    TakeSingleValue(later.AuxVerb, earlier.AuxVerb, merge.valuesDiffer);
    TakeSingleValue(later.PastTense, earlier.PastTense, merge.valuesDiffer);
    TakeSingleValue(later.PastParticiple, earlier.PastParticiple, merge.valuesDiffer);
    TakeSingleValue(later.Level, earlier.Level, merge.valuesDiffer);
    UniteCategories(later.Categories, earlier.Categories);
    SortCategoryCodes(ScratchSlot);

    // Blank positions go last whatever the order, so only the present words are sorted: the
    // same result without passes over up to 40 mostly empty positions.
    auto unite = [slot](auto& into, const auto& from) {
        std::array<std::string, MaxSynonyms + MaxAntonyms> both;
        size_t count = 0;
        for (auto& word : into) {
            if (IsPresent(word)) both[count++] = std::move(word);
        }
        for (const auto& word : from) {
            if (IsPresent(word)) both[count++] = word;
        }
        SortWordList(slot, std::span<std::string>(both.data(), count));
        for (size_t i = 0; i < into.size(); ++i) {
            if (i < count) {
                into[i] = std::move(both[i]);
            } else {
                into[i].clear();
            }
        }
    };
    unite(later.Synonyms, earlier.Synonyms);
    unite(later.Antonyms, earlier.Antonyms);

    // Every present word of both, also those after a blank position.
    const int groups = store.Groups();
    for (int g = 1; g <= groups; ++g) {
        CompactWordList(later.Translations[g]);
        for (const std::string& word : earlier.Translations[g]) {
            if (IsPresent(word)) AddTranslation(word, later.Translations[g]);
        }
    }
    // Keys of the merged words are those of their own language, not of the scratch slot.
    EncodeRecord(ScratchSlot, slot);
    merge.line = later.RecordLine;
    merge.holdsBoth =
        HoldsEverythingOf(slot, later, earlier) && HoldsEverythingOf(slot, later, laterAsRead);
    return merge;
}

std::string MergeRecordLines(int slot, std::string_view earlierLine, std::string_view laterLine) {
    return MergeRecords(slot, earlierLine, laterLine).line;
}

void CompactWordList(std::span<std::string> words) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (IsBlank(words[i])) continue;
        for (size_t k = i + 1; k < words.size(); ++k) {
            if (words[k] == words[i]) words[k].clear();
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (IsBlank(words[i])) continue;
        if (kept != i) words[kept] = std::move(words[i]);
        ++kept;
    }
    for (size_t i = kept; i < words.size(); ++i) words[i].clear();
}

void AddTranslation(const std::string& word, std::span<std::string> group) {
    CompactWordList(group);
    if (IsBlank(word)) return;
    for (std::string& held : group) {
        if (held == word) return;
        if (IsBlank(held)) {
            held = word;
            return;
        }
    }
}

}  // namespace kalm
