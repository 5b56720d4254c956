#include "lists/translation_index.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "ordering/sort_key.h"

namespace kalm {

namespace {

bool IsWildcard(char c) { return c == '*' || c == '?' || c == '['; }

// The key bytes a key must start with for a pattern to match it: its literal start.
std::string LiteralStart(std::string_view keyPattern) {
    size_t end = 0;
    while (end < keyPattern.size() && !IsWildcard(keyPattern[end])) ++end;
    return std::string(keyPattern.substr(0, end));
}

// One translation met while building: where its key lies and the row entry that shows it.
struct Filed {
    uint32_t start;
    uint32_t length;
    int32_t entry;
};

}  // namespace

size_t TranslationIndex::Bytes() const {
    return m_keyBytes.capacity() + m_keyStarts.capacity() * sizeof(uint32_t) +
           m_firstEntry.capacity() * sizeof(uint32_t) + m_entries.capacity() * sizeof(int32_t);
}

std::pair<size_t, size_t> TranslationIndex::PrefixRange(std::string_view prefix) const {
    // The keys that start with the prefix are those whose start, cut to its length, equals
    // it: one run of the ordered keys.
    auto cut = [&](size_t k) { return Key(k).substr(0, prefix.size()); };
    size_t low = 0;
    size_t high = KeyCount();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (cut(middle) < prefix) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    size_t end = low;
    high = KeyCount();
    while (end < high) {
        const size_t middle = end + (high - end) / 2;
        if (cut(middle) == prefix) {
            end = middle + 1;
        } else {
            high = middle;
        }
    }
    return {low, end};
}

std::vector<int32_t> TranslationIndex::Find(std::string_view prefixKey, bool whole,
                                            const std::vector<const WildcardPattern*>& keyPatterns,
                                            const std::vector<std::string>& patternPrefixes) const {
    std::vector<int32_t> found;
    auto [first, last] = PrefixRange(prefixKey);
    // Every pattern's literal start narrows the range further: the ranges of prefixes are
    // intervals of the ordered keys, so they meet in one interval.
    for (const std::string& start : patternPrefixes) {
        const auto [low, high] = PrefixRange(start);
        first = std::max(first, low);
        last = std::min(last, high);
    }
    if (first >= last) return found;
    for (size_t k = first; k < last; ++k) {
        if (whole && Key(k).size() != prefixKey.size()) continue;
        bool taken = true;
        for (const WildcardPattern* pattern : keyPatterns) {
            if (!pattern->Matches(Key(k))) {
                taken = false;
                break;
            }
        }
        if (!taken) continue;
        found.insert(found.end(), m_entries.begin() + m_firstEntry[k],
                     m_entries.begin() + m_firstEntry[k + 1]);
    }
    // A few are put in order directly; many are marked in a table of the entries, which gives
    // them in order in one pass.
    if (found.size() < static_cast<size_t>(m_lastEntry) / 16) {
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
    std::vector<uint8_t> marked(static_cast<size_t>(m_lastEntry) + 1, 0);
    for (const int32_t entry : found) marked[static_cast<size_t>(entry)] = 1;
    found.clear();
    for (size_t entry = 1; entry < marked.size(); ++entry) {
        if (marked[entry] != 0) found.push_back(static_cast<int32_t>(entry));
    }
    return found;
}

TranslationIndex BuildTranslationIndex(int langA, int langB, const std::atomic<bool>* cancel) {
    TranslationIndex index;
    if (!IsLanguageSlot(langA) || !IsLanguageSlot(langB)) return index;
    const EntryTable& lines = Store().EntryLines[langA];
    const unsigned groupBit = 1u << (langB - 1);
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };

    std::string keys;
    std::vector<Filed> filed;
    std::string key;
    std::array<std::string_view, MaxTranslations> words;
    // The rows as the unfiltered list makes them: a run of one headword gets a row at its first
    // entry with a translation, unless the row before has that very headword; the row shows
    // the entries from there to the end of the run.
    std::string_view lastAdded;
    std::string_view previous;
    int32_t showing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if ((i & 4095) == 0 && cancelled()) return {};
        const std::string_view line = lines[i];
        const std::string_view headword = HeadwordOf(line);
        if (i == 0 || headword != previous) showing = 0;
        previous = headword;
        if (headword != lastAdded && (PresentFirstTranslations(line) & groupBit) != 0) {
            showing = static_cast<int32_t>(i + 1);
            lastAdded = headword;
        }
        if (showing == 0) continue;
        const size_t count = TranslationsOf(line, langB, words);
        for (size_t w = 0; w < count; ++w) {
            SortKeyInto(langB, words[w], key);
            filed.push_back(
                {static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(key.size()), showing});
            keys += key;
        }
    }
    const std::string_view all = keys;
    auto keyOf = [all](const Filed& f) { return all.substr(f.start, f.length); };
    std::sort(filed.begin(), filed.end(), [&](const Filed& x, const Filed& y) {
        const int order = keyOf(x).compare(keyOf(y));
        return order != 0 ? order < 0 : x.entry < y.entry;
    });
    if (cancelled()) return {};

    index.m_langA = langA;
    index.m_langB = langB;
    index.m_lastEntry = static_cast<int32_t>(lines.size());
    index.m_entries.reserve(filed.size());
    std::optional<std::string_view> lastKey;
    for (const Filed& f : filed) {
        const std::string_view k = keyOf(f);
        if (!lastKey || k != *lastKey) {
            index.m_keyStarts.push_back(static_cast<uint32_t>(index.m_keyBytes.size()));
            index.m_firstEntry.push_back(static_cast<uint32_t>(index.m_entries.size()));
            index.m_keyBytes += k;
            lastKey = k;
        } else if (index.m_entries.back() == f.entry) {
            continue;  // the same word twice under one row
        }
        index.m_entries.push_back(f.entry);
    }
    index.m_keyStarts.push_back(static_cast<uint32_t>(index.m_keyBytes.size()));
    index.m_firstEntry.push_back(static_cast<uint32_t>(index.m_entries.size()));
    index.m_keyBytes.shrink_to_fit();
    index.m_keyStarts.shrink_to_fit();
    index.m_firstEntry.shrink_to_fit();
    index.m_entries.shrink_to_fit();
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
    std::vector<std::unique_ptr<WildcardPattern>> owned;
    std::vector<const WildcardPattern*> patterns;
    std::vector<std::string> starts;
    auto addPattern = [&](std::string_view text) {
        const std::string keyPattern = KeyPattern(slot, text);
        starts.push_back(LiteralStart(keyPattern));
        owned.push_back(std::make_unique<WildcardPattern>(keyPattern));
        patterns.push_back(owned.back().get());
    };
    const bool wordIsPattern = IsWildcardPattern(query.Word);
    if (wordIsPattern) {
        addPattern(query.Word);
    } else {
        prefix = SortKey(slot, query.Word);
    }
    if (IsPresent(query.Pattern)) addPattern(query.Pattern);
    return index.Find(prefix, query.Whole && !wordIsPattern, patterns, starts);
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
