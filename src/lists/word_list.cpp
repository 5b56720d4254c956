// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_list.h"

#include <algorithm>
#include <atomic>

#include "dictionary/record_codec.h"
#include "languages/messages.h"
#include "lists/grammar_lines.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/parallel.h"
#include "search/wildcard.h"

namespace kalm {

namespace {

template <typename Table>
const std::string& Cell(const Table& table, int row, int slot) {
    static const std::string empty;
    const int rows = static_cast<int>(table.size());
    if (row < 0 || row >= rows || slot < 0 || slot > LanguageCount) return empty;
    return table[row][slot];
}

// A code's name, or its number when the table has no name for it.
std::string CodeName(const std::string& name, int code) {
    return IsPresent(name) ? name : std::to_string(code);
}

std::string Indented(std::string_view text) {
    std::string line = "    ";
    line += text;
    return line;
}

template <typename Keys>
std::optional<int32_t> FirstRowAtOrAfter(const Keys& rowKeys, std::string_view startKey) {
    for (size_t i = 0; i < rowKeys.size(); ++i) {
        const std::string& text = rowKeys[i];
        std::string_view key = text;
        if (key.size() > startKey.size()) key = key.substr(0, startKey.size());
        if (key >= startKey) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

}  // namespace

bool PassesSearch(std::string_view headword, std::string_view searchText) {
    if (IsBlank(searchText)) return true;
    return MatchWildcard(UpperAscii(headword), UpperAscii(searchText));
}

std::string RowTexts::operator[](size_t row) const {
    const EntryTable& lines = Store().EntryLines[m_slot];
    const uint32_t entry = m_entries[row];
    if (entry >= lines.size()) return std::string();
    const std::string_view headword = HeadwordOf(lines[entry]);
    return m_kind == Kind::Key ? SortKey(m_slot, headword) : std::string(headword);
}

EntryDigest& EntryDigestOf(int slot) {
    DictionaryStore& store = Store();
    EntryDigest& digest = store.EntryDigests[slot];
    const EntryTable& lines = store.EntryLines[slot];
    if (digest.size() != lines.size()) digest = DigestOfEntries(slot, lines);
    return digest;
}

namespace {

// Finds how far the headword keys of reordered entries ascend and which headwords repeat: in
// pieces on several threads, each piece also looking at the pair across its start.
void LearnKeyOrder(int slot, const EntryTable& lines, EntryDigest& digest) {
    digest.SameHeadword.assign(lines.size(), 0);
    std::atomic<size_t> orderedUpTo{SIZE_MAX};
    ParallelFor(lines.size(), 1 << 14, [&](size_t begin, size_t end) {
        std::string key;
        std::string previousKey;
        std::string_view previousHeadword;
        if (begin > 0) {
            previousHeadword = HeadwordOf(lines[begin - 1]);
            SortKeyInto(slot, previousHeadword, previousKey);
        }
        size_t cut = SIZE_MAX;
        for (size_t i = begin; i < end; ++i) {
            const std::string_view headword = HeadwordOf(lines[i]);
            SortKeyInto(slot, headword, key);
            if (i > 0) {
                cut = std::min(cut, OrderedCut(previousKey, key));
                digest.SameHeadword[i] = headword == previousHeadword;
            }
            std::swap(key, previousKey);
            previousHeadword = headword;
        }
        size_t known = orderedUpTo.load();
        while (cut < known && !orderedUpTo.compare_exchange_weak(known, cut)) {
        }
    });
    digest.KeysOrderedUpTo = orderedUpTo;
    digest.KeyOrderKnown = true;
}

}  // namespace

WordListRows BuildWordRows(int langA, int langB, const std::string& searchText) {
    WordListRows rows;
    if (!IsLanguageSlot(langA)) return rows;
    DictionaryStore& store = Store();
    const EntryTable& lines = store.EntryLines[langA];
    EntryDigest& digest = EntryDigestOf(langA);
    rows.Headwords = RowTexts(langA, RowTexts::Kind::Headword);
    rows.RowKeys = RowTexts(langA, RowTexts::Kind::Key);
    // Reordered entries: how far their keys ascend, and which headwords repeat, is found
    // first.
    if (!digest.KeyOrderKnown || digest.SameHeadword.size() != lines.size()) {
        LearnKeyOrder(langA, lines, digest);
    }
    const bool filtered = IsPresent(searchText);
    const WildcardPattern pattern(filtered ? UpperAscii(searchText) : std::string());
    // Group 0 and groups past GroupCount never hold a word.
    const unsigned groupBit = IsLanguageSlot(langB) ? 1u << (langB - 1) : 0u;
    if (!filtered) {
        rows.RowMap.reserve(lines.size());
        rows.Headwords.reserve(lines.size());
        rows.RowKeys.reserve(lines.size());
    }
    // A search matches every headword first, in pieces on several threads; the rows are then
    // taken in entry order as without one.
    std::vector<uint8_t> passes;
    if (filtered) {
        passes.assign(lines.size(), 0);
        ParallelFor(lines.size(), 1 << 14, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                passes[i] = pattern.MatchesUpperAscii(HeadwordOf(lines[i])) ? 1 : 0;
            }
        });
    }
    // A line is read only where its headword's hash agrees with that of the last added
    // headword in another run. The last added headword starts empty: entries without a
    // headword that come before the first row give no row.
    constexpr size_t NoEntry = SIZE_MAX;
    size_t lastEntry = NoEntry;
    uint32_t lastHash = HeadwordHash({});
    // The first entry of the run of equal headwords that entry i is in.
    size_t runStart = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (digest.SameHeadword[i] == 0) runStart = i;
        if (filtered && passes[i] == 0) continue;
        const uint32_t hash = digest.HeadwordHashes[i];
        if (hash == lastHash) {
            // The last row's entry in this run has this very headword.
            if (lastEntry != NoEntry && lastEntry >= runStart) continue;
            const std::string_view headword = HeadwordOf(lines[i]);
            const std::string_view lastHeadword =
                lastEntry == NoEntry ? std::string_view() : HeadwordOf(lines[lastEntry]);
            if (headword == lastHeadword) continue;
        }
        if ((digest.TranslatedGroups[i] & groupBit) == 0) continue;
        rows.RowMap.push_back(static_cast<int32_t>(i + 1));
        rows.Headwords.push_back(static_cast<uint32_t>(i));
        rows.RowKeys.push_back(static_cast<uint32_t>(i));
        lastEntry = i;
        lastHash = hash;
    }
    rows.KeysOrderedUpTo = digest.KeysOrderedUpTo;
    if (!lines.empty()) {
        store.WordRecord[langA].RecordLine = lines.back();
        DecodeRecord(langA);
    }
    return rows;
}

void AppendEntryBlock(const LanguageTables& tables, const RecordFields& entry, BlockSlots slots,
                      std::vector<DisplayLine>& lines) {
    const int lang = slots.Lang;
    auto message = [&](int n) -> const std::string& { return Cell(tables.Messages, n, lang); };

    const int wordType = entry.WordType;
    std::string typeName = Cell(tables.WordTypeNames, wordType, lang);
    // Code 0 means no word type: its empty name stands; any other code without a name
    // shows its number so the entry still says what it is.
    if (wordType != 0) typeName = CodeName(typeName, wordType);
    lines.push_back({typeName + ":-", lang});
    if (slots.ShowGrammar) AppendGrammarLines(tables, entry, slots, lines);

    const int group = IsLanguageSlot(slots.LangB) ? slots.LangB : 0;
    for (const std::string& word : entry.Translations[group]) {
        if (IsBlank(word)) break;
        lines.push_back({Indented(word), slots.LangB, LineRole::Translation});
    }

    lines.push_back({message(MsgCategories) + ":-", lang});
    for (int8_t code : entry.Categories) {
        if (code < 1) break;
        lines.push_back({Indented(CodeName(Cell(tables.CategoryNames, code, lang), code)), lang});
    }

    const std::string& languageName = Cell(tables.LanguageNames, slots.LangA, lang);
    auto appendList = [&](const auto& words, int messageNumber, LineRole role) {
        if (IsBlank(words[0])) return;
        lines.push_back({languageName + "-" + message(messageNumber) + ":-", lang});
        for (const std::string& word : words) {
            if (IsBlank(word)) break;
            lines.push_back({Indented(word), slots.LangA, role});
        }
    };
    appendList(entry.Synonyms, MsgSynonyms, LineRole::Synonym);
    appendList(entry.Antonyms, MsgAntonyms, LineRole::Antonym);

    lines.push_back({std::string(EntryEndLine), lang});
}

std::vector<DisplayLine> HeadwordGroupLines(const LanguageTables& tables, BlockSlots slots,
                                            int32_t firstEntry) {
    std::vector<DisplayLine> lines;
    if (!IsLanguageSlot(slots.LangA)) return lines;
    DictionaryStore& store = Store();
    const EntryTable& entries = store.EntryLines[slots.LangA];
    if (firstEntry < 1 || firstEntry > static_cast<int32_t>(entries.size())) return lines;
    WordRecordBuffer& record = store.WordRecord[slots.LangA];
    record.RecordLine = entries[firstEntry - 1];
    DecodeRecord(slots.LangA);
    const std::string groupHeadword = record.Headword;
    for (size_t e = static_cast<size_t>(firstEntry); e <= entries.size(); ++e) {
        record.RecordLine = entries[e - 1];
        DecodeRecord(slots.LangA);
        if (record.Headword != groupHeadword) break;
        AppendEntryBlock(tables, record, slots, lines);
    }
    return lines;
}

std::optional<int32_t> FindStartRow(const std::vector<std::string>& rowKeys,
                                    std::string_view startKey) {
    return FirstRowAtOrAfter(rowKeys, startKey);
}

std::optional<int32_t> StartRowOf(const WordListRows& rows, std::string_view startKey) {
    const RowTexts& keys = rows.RowKeys;
    if (startKey.size() > rows.KeysOrderedUpTo) return FirstRowAtOrAfter(keys, startKey);
    // The keys cut to the start key's length ascend, so the rows that qualify are a tail.
    size_t low = 0;
    size_t high = keys.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (std::string_view(keys[middle]).substr(0, startKey.size()) < startKey) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == keys.size()) return std::nullopt;
    return static_cast<int32_t>(low);
}

int32_t RowAfterPairChoice(const RowTexts& headwords, bool keptLanguageA,
                           const std::string& headword) {
    if (headwords.empty()) return -1;
    if (keptLanguageA) {
        for (size_t row = 0; row < headwords.size(); ++row) {
            if (headwords[row] == headword) return static_cast<int32_t>(row);
        }
    }
    return 0;
}

}  // namespace kalm
