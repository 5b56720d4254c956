#pragma once
// The decisions behind the two word lists of the main window: which entries become rows of
// the left list, which lines describe the selected headword in the right list, and which row
// a start word selects. Texts stay 8-bit; each line says whose code page decodes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"

namespace kalm {

// The rows of the left list.
struct WordListRows {
    std::vector<int32_t> RowMap;         // row r shows entry RowMap[r] (entries from 1)
    std::vector<std::string> Headwords;  // the row texts, as stored
    std::vector<std::string> RowKeys;    // SortKey of each row text, for the start-word lookup

    int32_t RowCount() const { return static_cast<int32_t>(RowMap.size()); }
};

// Whether a headword passes the search filter; a blank search text lets every word pass.
bool PassesSearch(std::string_view headword, std::string_view searchText);

// The rows of language A's list: one per run of neighbouring entries with the same
// headword that passes the search filter and has a first translation into language B.
// Decodes every entry of `langA`, so WordRecord[langA] holds the last entry afterwards.
WordListRows BuildWordRows(int langA, int langB, const std::string& searchText);

// What a line of the right list stands for: following a translation line shows that word
// in language B, a synonym or antonym line shows it in language A.
enum class LineRole { Text, Translation, Synonym, Antonym };

// One line of the right list and the slot whose code page its bytes are in; a line may end
// with a value in another slot's code page (a grammar line's word).
struct DisplayLine {
    DisplayLine() = default;
    DisplayLine(std::string text, int slot, LineRole role = LineRole::Text)
        : Text(std::move(text)), Slot(slot), Role(role) {}
    DisplayLine(std::string text, int slot, std::string value, int valueSlot)
        : Text(std::move(text)), Slot(slot), Value(std::move(value)), ValueSlot(valueSlot) {}

    std::string Text;
    int Slot = 0;
    LineRole Role = LineRole::Text;
    std::string Value;
    int ValueSlot = 0;

    // Lines are equal when they show the same; the role only says what following does.
    bool operator==(const DisplayLine& other) const {
        return Text == other.Text && Slot == other.Slot && Value == other.Value &&
               ValueSlot == other.ValueSlot;
    }
};

// The slots a block of lines refers to, and whether the block shows the grammar lines.
struct BlockSlots {
    int LangA = 0;
    int LangB = 0;
    int Lang = 0;
    bool ShowGrammar = false;
};

// The block of one decoded entry: word type, translations, categories, synonyms, antonyms
// and the closing "*****". A code without a name shows its number in decimal.
void AppendEntryBlock(const LanguageTables& tables, const RecordFields& entry, BlockSlots slots,
                      std::vector<DisplayLine>& lines);

// The blocks of the headword group that starts at entry `firstEntry` of `slots.LangA`: that
// entry and the following ones with exactly the same headword. Decodes into WordRecord[LangA].
std::vector<DisplayLine> HeadwordGroupLines(const LanguageTables& tables, BlockSlots slots,
                                            int32_t firstEntry);

// The row a start key selects: the first row whose key, cut to the start key's length, is
// at or after it; nothing when no row qualifies.
std::optional<int32_t> FindStartRow(const std::vector<std::string>& rowKeys,
                                    std::string_view startKey);

// The top row that makes `row` the sixth visible row.
inline int32_t StartTopRow(int32_t row) { return row < 5 ? 0 : row - 5; }

}  // namespace kalm
