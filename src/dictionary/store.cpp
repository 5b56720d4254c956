// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/store.h"

#include <algorithm>

#include "program/program.h"

namespace kalm {

// Builds the per-entry digest of a slot and gives access to the one dictionary store. Append
// derives a hash, a cut and a same-as-before flag by comparing an entry with the one before, then
// passes them to AppendKnown, which can also be called directly when they are known. OrderedCut
// supplies the cut: for "abd" followed by "abc" it gives 2, since both keys cut to two bytes still
// ascend. The digest keeps the least cut met, and its three vectors grow and shrink together. Take
// ends the building by moving the digest out.
size_t OrderedCut(std::string_view earlier, std::string_view later) {
    if (!(later < earlier)) return SIZE_MAX;
    return static_cast<size_t>(
        std::mismatch(later.begin(), later.end(), earlier.begin(), earlier.end()).first -
        later.begin());
}

void EntryDigestBuilder::Reserve(size_t entries) {
    m_digest.TranslatedGroups.reserve(entries);
    m_digest.HeadwordHashes.reserve(entries);
    m_digest.SameHeadword.reserve(entries);
}

void EntryDigestBuilder::Append(std::string_view headword, std::string_view headwordKey,
                                uint8_t translatedGroups) {
    const bool first = m_digest.size() == 0;
    // Both comparisons need the key and headword of the entry before, so the members may be
    // overwritten only after this call. The first entry has nothing before it and passes SIZE_MAX,
    // which leaves the bound as it was.
    AppendKnown(HeadwordHash(headword), first ? SIZE_MAX : OrderedCut(m_lastKey, headwordKey),
                translatedGroups, !first && headword == m_lastHeadword);
    m_lastKey.assign(headwordKey);
    m_lastHeadword.assign(headword);
}

void EntryDigestBuilder::AppendKnown(uint32_t headwordHash, size_t cut, uint8_t translatedGroups,
                                     bool sameHeadword) {
    m_digest.KeysOrderedUpTo = std::min(m_digest.KeysOrderedUpTo, cut);
    m_digest.TranslatedGroups.push_back(translatedGroups);
    m_digest.HeadwordHashes.push_back(headwordHash);
    m_digest.SameHeadword.push_back(sameHeadword ? 1 : 0);
}

void EntryDigestBuilder::AppendPart(const EntryDigest& part, size_t from, size_t to,
                                    size_t cut) {
    m_digest.KeysOrderedUpTo = std::min(m_digest.KeysOrderedUpTo, cut);
    const auto append = [from, to](auto& into, const auto& all) {
        into.insert(into.end(), all.begin() + static_cast<std::ptrdiff_t>(from),
                    all.begin() + static_cast<std::ptrdiff_t>(to));
    };
    append(m_digest.TranslatedGroups, part.TranslatedGroups);
    append(m_digest.HeadwordHashes, part.HeadwordHashes);
    append(m_digest.SameHeadword, part.SameHeadword);
}

void EntryDigestBuilder::ReplaceLastKnown(uint32_t headwordHash, size_t cut,
                                          uint8_t translatedGroups, bool sameHeadword) {
    // The bound the replaced key set stays: a lower bound only makes a search plainer.
    m_digest.TranslatedGroups.pop_back();
    m_digest.HeadwordHashes.pop_back();
    m_digest.SameHeadword.pop_back();
    AppendKnown(headwordHash, cut, translatedGroups, sameHeadword);
}

EntryDigest EntryDigestBuilder::Take() {
    m_digest.TranslatedGroups.shrink_to_fit();
    m_digest.HeadwordHashes.shrink_to_fit();
    m_digest.SameHeadword.shrink_to_fit();
    return std::move(m_digest);
}

DictionaryStore& Store() {
    // A part keeps its address for the whole run, so the look-up is done once.
    static DictionaryStore& store = TheProgram().Store.Get();
    return store;
}

// Assigns an empty store over the old one in place, so the reference that Store() holds stays
// good.
void ResetStore() { Store() = DictionaryStore{}; }

}  // namespace kalm
