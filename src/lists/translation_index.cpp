// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/translation_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "ordering/sort_key.h"
#include "platform/parallel.h"

namespace kalm {

namespace {

bool IsWildcard(char c) { return c == '*' || c == '?' || c == '['; }

constexpr size_t LongestKey = 255;

// The row entry (from 1) that shows each entry of `lines` in the unfiltered list of the pair,
// 0 for none. A run of one headword gets its row at its first entry with a translation into
// `langB`, unless the row before has that very headword; the row shows the entries from there
// to the end of the run. Empty when cancelled.
std::vector<int32_t> RowOfEachEntry(int langA, const EntryTable& lines, int langB,
                                    const std::atomic<bool>* cancel) {
    const unsigned groupBit = 1u << (langB - 1);
    std::vector<int32_t> rowOf(lines.size(), 0);
    // Which entries have a translation: the entries' digest holds it once the list was
    // built (loading them anew stops the index first); else it is read on several threads,
    // into the table the rows end up in. Only the walk along the headwords is one pass.
    const std::vector<uint8_t>& groups = Store().EntryDigests[langA].TranslatedGroups;
    if (groups.size() == lines.size()) {
        for (size_t i = 0; i < lines.size(); ++i) rowOf[i] = (groups[i] & groupBit) != 0;
    } else {
        ParallelFor(lines.size(), 1 << 14, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                rowOf[i] = (PresentFirstTranslations(lines[i]) & groupBit) != 0;
            }
        });
    }
    std::string_view lastAdded;
    std::string_view previous;
    int32_t showing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if ((i & 4095) == 0 && cancel != nullptr && cancel->load()) return {};
        const std::string_view headword = HeadwordOf(lines[i]);
        if (i == 0 || headword != previous) showing = 0;
        previous = headword;
        if (rowOf[i] != 0 && headword != lastAdded) {
            showing = static_cast<int32_t>(i + 1);
            lastAdded = headword;
        }
        rowOf[i] = showing;
    }
    return rowOf;
}

}  // namespace

KeyMatcher::KeyMatcher(std::string keyPattern) : m_pattern(keyPattern) {
    size_t start = 0;
    while (start < keyPattern.size() && !IsWildcard(keyPattern[start])) ++start;
    m_start = keyPattern.substr(0, start);
    // The literal bytes after the last wildcard or set; a byte that may belong to a set ends
    // them early, which only makes the test weaker.
    size_t end = keyPattern.size();
    while (end > start &&
           std::string_view("*?[]^-").find(keyPattern[end - 1]) == std::string_view::npos) {
        --end;
    }
    if (end > start) m_end = keyPattern.substr(end);
}

bool KeyMatcher::Matches(std::string_view key) const {
    if (!key.starts_with(m_start) || !key.ends_with(m_end)) return false;
    return m_pattern.Matches(key);
}

std::vector<int32_t> TranslationIndex::Find(std::string_view prefixKey, bool whole,
                                            const std::vector<const KeyMatcher*>& matchers) const {
    std::vector<int32_t> found;
    const char* p = m_records.data();
    const char* const end = p + m_records.size();
    int32_t entry = 0;
    while (p < end) {
        // Nearly every step is 0 or 1: one byte.
        const uint8_t step = static_cast<uint8_t>(*p);
        if (step < 0x80) {
            entry += step;
            ++p;
        } else {
            entry += static_cast<int32_t>(GetVarint(p));
        }
        const std::string_view key(p + 1, static_cast<uint8_t>(*p));
        p += 1 + key.size();
        // A row's translations stand together: once it is found, the rest are passed over.
        if (!found.empty() && found.back() == entry) continue;
        if (whole ? key != prefixKey : !key.starts_with(prefixKey)) continue;
        bool taken = true;
        for (const KeyMatcher* matcher : matchers) {
            if (!matcher->Matches(key)) {
                taken = false;
                break;
            }
        }
        if (taken) found.push_back(entry);
    }
    return found;
}

TranslationIndex BuildTranslationIndex(int langA, int langB, const std::atomic<bool>* cancel) {
    TranslationIndex index;
    if (!IsLanguageSlot(langA) || !IsLanguageSlot(langB)) return index;
    const EntryTable& lines = Store().EntryLines[langA];
    const std::vector<int32_t> rowOf = RowOfEachEntry(langA, lines, langB, cancel);
    if (rowOf.size() != lines.size()) return {};

    // The entries in pieces, each measured first and then written in place on a thread of
    // its own, so that nothing grows by doubling: at a real dictionary's size the slack of a
    // grown buffer weighs as much as the index.
    constexpr size_t PieceLines = 1 << 14;
    const size_t pieces = (lines.size() + PieceLines - 1) / PieceLines;
    std::vector<size_t> countAt(pieces + 1, 0);
    auto linesOf = [&](size_t piece) {
        return std::pair(piece * PieceLines, std::min(lines.size(), (piece + 1) * PieceLines));
    };
    auto room = [&](size_t piece) {
        std::array<std::string_view, MaxTranslations> words;
        const auto [begin, end] = linesOf(piece);
        size_t bytes = 0;
        for (size_t i = begin; i < end; ++i) {
            if (rowOf[i] == 0) continue;
            const size_t n = TranslationsOf(lines[i], langB, words);
            countAt[piece + 1] += n;
            for (size_t w = 0; w < n; ++w)
                bytes +=
                    (w == 0 ? MaxVarintBytes : 1) + 1 + std::min(SortKeyRoom(words[w]), LongestKey);
        }
        return bytes;
    };
    // The row entry of the last translation before `begin`, which the first one of a piece
    // steps from.
    auto rowBefore = [&](size_t begin) {
        std::array<std::string_view, MaxTranslations> words;
        for (size_t i = begin; i-- > 0;) {
            if (rowOf[i] != 0 && TranslationsOf(lines[i], langB, words) != 0) return rowOf[i];
        }
        return int32_t{0};
    };
    auto write = [&](size_t piece, char* out) {
        std::array<std::string_view, MaxTranslations> words;
        std::string key;
        const auto [begin, end] = linesOf(piece);
        int32_t before = rowBefore(begin);
        for (size_t i = begin; i < end; ++i) {
            if (rowOf[i] == 0) continue;
            const size_t n = TranslationsOf(lines[i], langB, words);
            if (n == 0) continue;
            for (size_t w = 0; w < n; ++w) {
                out = PutVarint(out, static_cast<uint64_t>(rowOf[i] - before));
                before = rowOf[i];
                SortKeyInto(langB, words[w], key);
                if (key.size() > LongestKey) key.resize(LongestKey);
                *out++ = static_cast<char>(key.size());
                std::memcpy(out, key.data(), key.size());
                out += key.size();
            }
        }
        return out;
    };
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    index.m_records = WriteInPieces(pieces, room, write, nullptr, cancelled);
    if (cancelled()) return {};
    for (size_t piece = 0; piece < pieces; ++piece) countAt[piece + 1] += countAt[piece];
    index.m_count = countAt[pieces];
    index.m_langA = langA;
    index.m_langB = langB;
    return index;
}

bool IsWildcardPattern(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsWildcard);
}

std::string KeyPattern(int slot, std::string_view pattern) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c == '*' || c == '?') {
            out += c;
        } else if (c == '[') {
            // A set keeps its shape; its members are folded where folding keeps them, and a
            // member folding drops stays itself (it matches no key byte then).
            out += c;
            if (i < pattern.size() && pattern[i] == '^') out += pattern[i++];
            while (i < pattern.size() && pattern[i] != ']') {
                const char member = pattern[i++];
                const char folded = member == '-' ? member : KeyByteOf(slot, member);
                out += folded != 0 ? folded : member;
            }
            if (i < pattern.size()) out += pattern[i++];
        } else if (const char folded = KeyByteOf(slot, c); folded != 0) {
            out += folded;
        }
    }
    return out;
}

std::vector<int32_t> FindInTranslations(const TranslationIndex& index,
                                        const TranslationQuery& query) {
    const int slot = index.LangB();
    std::string prefix;
    std::vector<std::unique_ptr<KeyMatcher>> owned;
    std::vector<const KeyMatcher*> matchers;
    auto addPattern = [&](std::string_view text) {
        owned.push_back(std::make_unique<KeyMatcher>(KeyPattern(slot, text)));
        matchers.push_back(owned.back().get());
    };
    const bool wordIsPattern = IsWildcardPattern(query.Word);
    if (wordIsPattern) {
        addPattern(query.Word);
    } else {
        prefix = SortKey(slot, query.Word);
    }
    if (IsPresent(query.Pattern)) addPattern(query.Pattern);
    return index.Find(prefix, query.Whole && !wordIsPattern, matchers);
}

WordListRows RowsOfEntries(int langA, const std::vector<int32_t>& entries) {
    WordListRows rows;
    rows.Headwords = RowTexts(langA, RowTexts::Kind::Headword);
    rows.RowKeys = RowTexts(langA, RowTexts::Kind::Key);
    rows.RowMap = entries;
    rows.Headwords.reserve(entries.size());
    rows.RowKeys.reserve(entries.size());
    for (const int32_t entry : entries) {
        rows.Headwords.push_back(static_cast<uint32_t>(entry - 1));
        rows.RowKeys.push_back(static_cast<uint32_t>(entry - 1));
    }
    // Rows in entry order keep the order of the keys that the whole list has.
    const EntryDigest& digest = Store().EntryDigests[langA];
    const bool known = digest.KeyOrderKnown && digest.size() == Store().EntryLines[langA].size();
    rows.KeysOrderedUpTo = known ? digest.KeysOrderedUpTo : 0;
    return rows;
}

}  // namespace kalm
