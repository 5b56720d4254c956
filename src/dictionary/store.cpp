#include "dictionary/store.h"

#include <algorithm>

namespace kalm {

namespace {

// The longest cut of `earlier` and `later` in ascending order: all of them when they are,
// else the length of the bytes they share before the first one where `later` is less.
size_t OrderedCut(std::string_view earlier, std::string_view later) {
    if (!(later < earlier)) return SIZE_MAX;
    return static_cast<size_t>(
        std::mismatch(later.begin(), later.end(), earlier.begin(), earlier.end()).first -
        later.begin());
}

// A headword and its key are about this long, and a file most often holds more room than
// its records need.
constexpr size_t TypicalTextBytes = 14;

}  // namespace

void EntryDigest::Reserve(size_t entries) {
    Headwords.reserve(entries, entries * TypicalTextBytes);
    Keys.reserve(entries, entries * TypicalTextBytes);
    TranslatedGroups.reserve(entries);
}

void EntryDigest::Append(std::string_view headword, std::string_view key,
                         uint8_t translatedGroups) {
    if (Keys.size() > 0)
        KeysOrderedUpTo = std::min(KeysOrderedUpTo, OrderedCut(Keys[Keys.size() - 1], key));
    Headwords.push_back(headword);
    Keys.push_back(key);
    TranslatedGroups.push_back(translatedGroups);
}

void EntryDigest::ReplaceLast(std::string_view headword, std::string_view key,
                              uint8_t translatedGroups) {
    // The bound the replaced key set stays: a lower bound only makes a search plainer.
    Headwords.pop_back();
    Keys.pop_back();
    TranslatedGroups.pop_back();
    Append(headword, key, translatedGroups);
}

void EntryDigest::Reorder(const std::vector<uint32_t>& from) {
    EntryDigest reordered;
    reordered.Headwords.reserve(from.size(), Headwords.bytes());
    reordered.Keys.reserve(from.size(), Keys.bytes());
    reordered.TranslatedGroups.reserve(from.size());
    for (const uint32_t i : from) reordered.Append(Headwords[i], Keys[i], TranslatedGroups[i]);
    *this = std::move(reordered);
}

void EntryDigest::Trim() {
    Headwords.shrink_to_fit();
    Keys.shrink_to_fit();
    TranslatedGroups.shrink_to_fit();
}

uint8_t GroupCount = LanguageCount;

DictionaryStore& Store() {
    static DictionaryStore store;
    return store;
}

void ResetStore() {
    Store() = DictionaryStore{};
    GroupCount = LanguageCount;
}

}  // namespace kalm
