// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/entry_reading.h"

#include "ordering/sort_key.h"
#include "platform/ascii.h"

namespace kalm {

std::string SpokenEntryText(const std::vector<std::string>& lines) {
    std::string text;
    bool inSentence = false;  // a heading or an item has been said since the last full stop
    bool afterHeading = false;
    for (const std::string& line : lines) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed == EntryEndLine) {
            if (inSentence) text += ".";
            inSentence = false;
            afterHeading = false;
            continue;
        }
        if (trimmed.empty()) continue;
        if (trimmed.ends_with(":-")) {
            // A word type without a name has an empty heading: nothing to say.
            if (trimmed.size() == 2) continue;
            if (inSentence) text += ".";
            if (!text.empty()) text += " ";
            text += trimmed.substr(0, trimmed.size() - 2);
            text += ":";
            inSentence = true;
            afterHeading = true;
            continue;
        }
        if (afterHeading) {
            text += " ";
            afterHeading = false;
        } else if (inSentence) {
            text += ", ";
        } else if (!text.empty()) {
            text += " ";
        }
        text += trimmed;
        inSentence = true;
    }
    if (inSentence) text += ".";
    return text;
}

std::optional<FollowTarget> FollowTargetOf(const DisplayLine& line) {
    if (line.Role == LineRole::Text) return std::nullopt;
    const std::string_view word = TrimBlanks(line.Text);
    if (word.empty()) return std::nullopt;
    // Roles other than Text and Translation lead to language A. The word is copied, so the target
    // does not depend on the line's lifetime.
    return FollowTarget{line.Role == LineRole::Translation, std::string(word)};
}

std::optional<int32_t> FollowRowOf(const WordListRows& rows, int slot, std::string_view word) {
    const std::string key = SortKey(slot, word);
    if (key.empty()) return std::nullopt;
    std::optional<int32_t> found;
    // Takes row `r`, whose key is the word's, unless a row before it was already taken;
    // true when it is spelled as the word, which ends the search.
    auto take = [&](size_t r) {
        const bool spelled = rows.Headwords[r] == word;
        if (!found || spelled) found = static_cast<int32_t>(r);
        return spelled;
    };
    const size_t count = rows.RowKeys.size();
    if (key.size() > rows.KeysOrderedUpTo) {
        for (size_t r = 0; r < count; ++r) {
            if (rows.RowKeys[r] == key && take(r)) break;
        }
        return found;
    }
    // The keys cut to the key's length ascend: the rows with the key stand together where
    // the start-word search finds the first of them.
    const std::optional<int32_t> start = StartRowOf(rows, key);
    for (size_t r = start ? static_cast<size_t>(*start) : count; r < count; ++r) {
        const std::string rowKey = rows.RowKeys[r];
        if (!rowKey.starts_with(key)) break;
        if (rowKey == key && take(r)) break;
    }
    return found;
}

bool ListHoldsWord(int langA, int langB, const std::string& searchText, std::string_view word) {
    if (!IsLanguageSlot(langA)) return false;
    // Building the rows decodes entries into the slot's record, which the shown pair keeps.
    WordRecordBuffer& record = Store().WordRecord[langA];
    const WordRecordBuffer kept = record;
    const WordListRows rows = BuildWordRows(langA, langB, searchText);
    record = kept;
    return FollowRowOf(rows, langA, word).has_value();
}

}  // namespace kalm
