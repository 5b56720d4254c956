#include "lists/word_list.h"

#include <algorithm>

#include "dictionary/record_codec.h"
#include "lists/grammar_lines.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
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

}  // namespace

bool PassesSearch(std::string_view headword, std::string_view searchText) {
    if (IsBlank(searchText)) return true;
    return MatchWildcard(UpperAscii(headword), UpperAscii(searchText));
}

WordListRows BuildWordRows(int langA, int langB, const std::string& searchText) {
    WordListRows rows;
    if (!IsLanguageSlot(langA)) return rows;
    DictionaryStore& store = Store();
    const std::vector<std::string>& lines = store.EntryLines[langA];
    WordRecordBuffer& record = store.WordRecord[langA];
    const bool filtered = IsPresent(searchText);
    const std::string pattern = filtered ? UpperAscii(searchText) : std::string();
    const int group = IsLanguageSlot(langB) ? langB : 0;
    std::string upper;
    std::string lastHeadword;
    for (size_t i = 0; i < lines.size(); ++i) {
        record.RecordLine = lines[i];
        DecodeRecord(langA);
        if (filtered) {
            upper = UpperAscii(record.Headword);
            if (!MatchWildcard(upper, pattern)) continue;
        }
        // The last added headword starts empty: entries without a headword that come
        // before the first row give no row.
        if (record.Headword == lastHeadword) continue;
        if (IsBlank(record.Translations[group][0])) continue;
        rows.RowMap.push_back(static_cast<int32_t>(i + 1));
        rows.Headwords.push_back(record.Headword);
        rows.RowKeys.push_back(SortKey(langA, record.Headword));
        lastHeadword = record.Headword;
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

    lines.push_back({message(56) + ":-", lang});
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
    appendList(entry.Synonyms, 62, LineRole::Synonym);
    appendList(entry.Antonyms, 65, LineRole::Antonym);

    lines.push_back({"*****", lang});
}

std::vector<DisplayLine> HeadwordGroupLines(const LanguageTables& tables, BlockSlots slots,
                                            int32_t firstEntry) {
    std::vector<DisplayLine> lines;
    if (!IsLanguageSlot(slots.LangA)) return lines;
    DictionaryStore& store = Store();
    const std::vector<std::string>& entries = store.EntryLines[slots.LangA];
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
    for (size_t i = 0; i < rowKeys.size(); ++i) {
        std::string_view key = rowKeys[i];
        if (key.size() > startKey.size()) key = key.substr(0, startKey.size());
        if (key >= startKey) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

}  // namespace kalm
