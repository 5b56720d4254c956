// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/word_suggestions.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "ordering/sort_key.h"
#include "platform/codepage.h"
#include "platform/parallel.h"

namespace kalm {

namespace {

// The rows of the alignment table of one key against the typed key, one row per byte of the
// key. Neighbouring keys of a sorted list share their first bytes, and with them the first
// rows, so a walk over the keys in order computes only the rows after the shared part; once
// a row's least value is above the limit no key with that prefix can come within it (every
// later row is at least as far), and the following keys that begin with it are passed over.
class AlignmentWalk {
public:
    AlignmentWalk(std::string_view typed, int limit)
        : m_typed(typed),
          m_limit(limit),
          m_width(typed.size() + 1),
          m_depth(typed.size() + static_cast<size_t>(limit) + 1),
          m_cells((m_depth + 1) * m_width) {
        for (size_t j = 0; j < m_width; ++j) m_cells[j] = static_cast<int>(j);
    }

    // The distance of `key` from the typed key, or limit + 1 when it is above the limit.
    int Distance(std::string_view key) {
        const int beyond = m_limit + 1;
        if (m_deadLength != 0 && key.size() >= m_deadLength &&
            std::memcmp(key.data(), m_dead.data(), m_deadLength) == 0) {
            return beyond;
        }
        if (key.size() + static_cast<size_t>(m_limit) < m_typed.size()) return beyond;
        size_t shared = 0;
        const size_t reusable = std::min(m_validRows, key.size());
        while (shared < reusable && key[shared] == m_previous[shared]) ++shared;
        m_previous = key;
        m_validRows = shared;
        const size_t last = std::min(key.size(), m_depth);
        for (size_t i = shared + 1; i <= last; ++i) {
            if (FillRow(key, i) > m_limit) {
                m_dead = key;
                m_deadLength = i;
                m_validRows = i;
                return beyond;
            }
            m_validRows = i;
        }
        if (key.size() > m_depth) return beyond;
        return std::min(m_cells[key.size() * m_width + m_typed.size()], beyond);
    }

private:
    // Fills row i (key byte i, counted from 1) and returns its least value.
    int FillRow(std::string_view key, size_t i) {
        int* row = &m_cells[i * m_width];
        const int* above = row - m_width;
        const int* twoAbove = i >= 2 ? above - m_width : nullptr;
        const char k = key[i - 1];
        row[0] = static_cast<int>(i);
        int least = row[0];
        for (size_t j = 1; j < m_width; ++j) {
            const char t = m_typed[j - 1];
            int value = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (k == t ? 0 : 1)});
            if (twoAbove != nullptr && j >= 2 && k == m_typed[j - 2] && key[i - 2] == t) {
                value = std::min(value, twoAbove[j - 2] + 1);
            }
            row[j] = value;
            least = std::min(least, value);
        }
        return least;
    }

    std::string_view m_typed;
    int m_limit;
    size_t m_width;
    size_t m_depth;  // no key longer than this comes within the limit
    std::vector<int> m_cells;
    std::string_view m_previous;
    size_t m_validRows = 0;  // rows 1 to this hold the first bytes of m_previous
    std::string_view m_dead;
    size_t m_deadLength = 0;  // keys beginning with these bytes of m_dead are too far
};

}  // namespace

int OsaDistance(std::string_view a, std::string_view b, int limit) {
    AlignmentWalk walk(b, limit);
    return walk.Distance(a);
}

SuggestionIndex::SuggestionIndex(int slot, std::vector<int32_t> rowMap, size_t threads)
    : m_slot(slot), m_rowMap(std::move(rowMap)) {
    const size_t n = m_rowMap.size();
    const size_t piece = std::max<size_t>(1 << 14, threads == 0 ? 0 : n / threads + 1);
    const EntryTable& lines = Store().EntryLines[slot];
    auto keyOf = [&](size_t row, std::string& key) {
        const size_t entry = static_cast<size_t>(m_rowMap[row]) - 1;
        key.clear();
        if (entry < lines.size()) SortKeyInto(slot, HeadwordOf(lines[entry]), key);
    };
    // Two passes, the lengths and then the bytes in their place: the keys are held once,
    // with no copy of them in pieces that the memory's peak would count as well.
    m_keyEnds.resize(n);
    ParallelFor(n, piece, [&](size_t begin, size_t end) {
        std::string key;
        for (size_t row = begin; row < end; ++row) {
            keyOf(row, key);
            m_keyEnds[row] = static_cast<uint32_t>(key.size());
        }
    });
    uint32_t keyEnd = 0;
    for (uint32_t& length : m_keyEnds) length = keyEnd += length;
    m_keys.resize(keyEnd);
    ParallelFor(n, piece, [&](size_t begin, size_t end) {
        std::string key;
        for (size_t row = begin; row < end; ++row) {
            keyOf(row, key);
            std::memcpy(m_keys.data() + (row == 0 ? 0 : m_keyEnds[row - 1]), key.data(),
                        key.size());
        }
    });
}

std::string_view SuggestionIndex::Headword(size_t row) const {
    const EntryTable& lines = Store().EntryLines[m_slot];
    const size_t entry = static_cast<size_t>(m_rowMap[row]) - 1;
    return entry < lines.size() ? HeadwordOf(lines[entry]) : std::string_view();
}

std::vector<Suggestion> SuggestionsFor(const SuggestionIndex& index, std::string_view key) {
    std::vector<Suggestion> chosen;
    if (key.empty()) return chosen;
    struct Match {
        int Distance;
        uint32_t Row;
    };
    std::vector<Match> matches;
    std::mutex lock;
    ParallelFor(index.size(), 1 << 15, [&](size_t begin, size_t end) {
        AlignmentWalk walk(key, SuggestionDistance);
        std::vector<Match> found;
        for (size_t row = begin; row < end; ++row) {
            const int distance = walk.Distance(index.Key(row));
            if (distance <= SuggestionDistance)
                found.push_back({distance, static_cast<uint32_t>(row)});
        }
        const std::lock_guard<std::mutex> hold(lock);
        matches.insert(matches.end(), found.begin(), found.end());
    });
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Row < b.Row;
    });
    for (const Match& match : matches) {
        const std::string_view headword = index.Headword(match.Row);
        const bool offered = std::any_of(chosen.begin(), chosen.end(), [&](const Suggestion& s) {
            return s.Headword == headword;
        });
        if (offered) continue;
        chosen.push_back({static_cast<int32_t>(match.Row), std::string(headword), match.Distance});
        if (chosen.size() == MaxSuggestions) break;
    }
    return chosen;
}

bool HasPrefixRow(const WordListRows& rows, std::string_view startKey) {
    if (startKey.size() <= rows.KeysOrderedUpTo) {
        // The rows at or after the start key form a tail, and the first of them is the one
        // that begins with it if any does.
        const std::optional<int32_t> row = StartRowOf(rows, startKey);
        return row && rows.RowKeys[static_cast<size_t>(*row)].starts_with(startKey);
    }
    for (size_t row = 0; row < rows.RowKeys.size(); ++row) {
        if (rows.RowKeys[row].starts_with(startKey)) return true;
    }
    return false;
}

std::vector<Suggestion> SuggestionsForWord(const WordListRows& rows, int slot,
                                           std::string_view word) {
    const std::string key = SortKey(slot, word);
    if (HasPrefixRow(rows, key)) return {};
    return SuggestionsFor(SuggestionIndex(slot, rows.RowMap), key);
}

std::string SuggestedText(const WordListRows& rows, int slot, std::string_view word) {
    const int codePage = CodePageOfSlot(slot);
    std::string text;
    for (const Suggestion& s : SuggestionsForWord(rows, slot, EncodeFromUtf8(codePage, word)))
        text += DecodeToUtf8(codePage, s.Headword) + '\n';
    return text;
}

std::string WordOfPattern(std::string_view pattern) {
    std::string word;
    for (const char c : pattern) {
        // "^" negates a set, and would also end the key as the separator of a record line.
        if (c != '*' && c != '?' && c != '[' && c != ']' && c != '^') word += c;
    }
    return word;
}

std::string PatternOfHeadword(std::string_view headword) {
    std::string pattern;
    for (const char c : headword) {
        if (c == '*' || c == '?') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else if (c == '[') {
            pattern += '?';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

}  // namespace kalm
