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
    // `shared`: how many first bytes `key` has in common with the key asked about before it
    // (0 will always do).
    int Distance(std::string_view key, size_t shared) {
        const int beyond = m_limit + 1;
        // Rows 1 to m_validRows hold the first bytes of the key before; as many hold this
        // key's as the two share.
        m_validRows = std::min(m_validRows, shared);
        if (m_deadLength != 0) {
            if (m_validRows >= m_deadLength) return beyond;
            m_deadLength = 0;
        }
        if (key.size() + static_cast<size_t>(m_limit) < m_typed.size()) return beyond;
        const size_t last = std::min(key.size(), m_depth);
        for (size_t i = m_validRows + 1; i <= last; ++i) {
            if (FillRow(key, i) > m_limit) {
                // Keys that go on sharing these bytes are too far.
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
    size_t m_validRows = 0;
    size_t m_deadLength = 0;  // keys that share this many bytes with the one before are too far
};

uint64_t Zigzag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t Unzigzag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

}  // namespace

int OsaDistance(std::string_view a, std::string_view b, int limit) {
    AlignmentWalk walk(b, limit);
    return walk.Distance(a, 0);
}

SuggestionIndex::SuggestionIndex(int slot, const std::vector<int32_t>& rowMap, size_t threads,
                                 const std::atomic<bool>* cancel)
    : m_slot(slot) {
    const size_t n = rowMap.size();
    const EntryTable& lines = Store().EntryLines[slot];
    auto headwordOf = [&](size_t row) {
        const size_t entry = static_cast<size_t>(rowMap[row]) - 1;
        return entry < lines.size() ? HeadwordOf(lines[entry]) : std::string_view();
    };
    const size_t blocks = (n + SuggestionBlockRows - 1) / SuggestionBlockRows;
    auto rowsOf = [&](size_t block) {
        return std::pair(block * SuggestionBlockRows,
                         std::min(n, (block + 1) * SuggestionBlockRows));
    };
    auto room = [&](size_t block) {
        const auto [begin, end] = rowsOf(block);
        size_t bytes = 0;
        for (size_t row = begin; row < end; ++row)
            bytes += 3 * MaxVarintBytes + SortKeyRoom(headwordOf(row));
        return bytes;
    };
    auto write = [&](size_t block, char* out) {
        const auto [begin, end] = rowsOf(block);
        std::string key;
        std::string before;
        int64_t entryBefore = 0;
        for (size_t row = begin; row < end; ++row) {
            SortKeyInto(slot, headwordOf(row), key);
            size_t shared = 0;
            const size_t most = std::min(key.size(), before.size());
            while (shared < most && key[shared] == before[shared]) ++shared;
            out = PutVarint(out, shared);
            out = PutVarint(out, key.size() - shared);
            out = PutVarint(out, Zigzag(rowMap[row] - entryBefore));
            std::memcpy(out, key.data() + shared, key.size() - shared);
            out += key.size() - shared;
            entryBefore = rowMap[row];
            std::swap(key, before);
        }
        return out;
    };
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    m_records = WriteInPieces(blocks, room, write, &m_blockStarts, cancelled, threads);
    // Every row takes some bytes: none means the reading was cancelled.
    m_rows = m_records.size() == 0 ? 0 : n;
}

std::vector<Suggestion> SuggestionsFor(const SuggestionIndex& index, std::string_view key) {
    std::vector<Suggestion> chosen;
    if (key.empty() || index.size() == 0) return chosen;
    struct Match {
        int Distance;
        uint32_t Row;
        int32_t Entry;
    };
    std::vector<Match> matches;
    std::mutex lock;
    const size_t blocks = index.m_blockStarts.size() - 1;
    // Pieces of 1 << 15 rows: fewer and the threads cost more than they save.
    ParallelFor(blocks, (size_t{1} << 15) / SuggestionBlockRows, [&](size_t first, size_t last) {
        AlignmentWalk walk(key, SuggestionDistance);
        std::vector<Match> found;
        std::string rowKey;
        for (size_t block = first; block < last; ++block) {
            const char* p = index.m_records.data() + index.m_blockStarts[block];
            const char* const end = index.m_records.data() + index.m_blockStarts[block + 1];
            int64_t entry = 0;
            for (size_t row = block * SuggestionBlockRows; p < end; ++row) {
                const size_t shared = GetVarint(p);
                const size_t rest = GetVarint(p);
                entry += Unzigzag(GetVarint(p));
                rowKey.resize(shared);
                rowKey.append(p, rest);
                p += rest;
                const int distance = walk.Distance(rowKey, shared);
                if (distance <= SuggestionDistance) {
                    found.push_back(
                        {distance, static_cast<uint32_t>(row), static_cast<int32_t>(entry)});
                }
            }
        }
        const std::lock_guard<std::mutex> hold(lock);
        matches.insert(matches.end(), found.begin(), found.end());
    });
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Row < b.Row;
    });
    const EntryTable& lines = Store().EntryLines[index.Slot()];
    for (const Match& match : matches) {
        const size_t entry = static_cast<size_t>(match.Entry) - 1;
        const std::string_view headword =
            entry < lines.size() ? HeadwordOf(lines[entry]) : std::string_view();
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
