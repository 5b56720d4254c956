// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/table_import.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "dictionary/loader.h"
#include "dictionary/record_codec.h"
#include "dictionary/record_collection.h"
#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace kalm {

namespace {

// Codes are held in 8 bits as signed values.
constexpr int MaxCode = 127;

// What a column holds, settled once from its header name; ReadCell then switches on it for each
// filled cell below. Level is the level of the whole row, LanguageLevel that of one language,
// which takes precedence in AddRecord.
enum class ColumnKind {
    Unnamed,
    Note,
    WordType,
    Categories,
    Level,
    Words,
    Gender,
    AuxVerb,
    Variant,
    PastTense,
    PastParticiple,
    Synonyms,
    Antonyms,
    LanguageLevel,
};

struct DetailColumn {
    std::string_view suffix;
    ColumnKind kind;
};

// The suffixes are written in lower case and without the dot, because ClassifyColumn lowers the
// header name and compares exactly what follows its first dot. A new suffix also needs a case in
// ReadCell and a place in the message about unknown columns.
constexpr std::array<DetailColumn, 8> DetailColumns{{
    {"gender", ColumnKind::Gender},
    {"aux", ColumnKind::AuxVerb},
    {"variant", ColumnKind::Variant},
    {"past_tense", ColumnKind::PastTense},
    {"past_participle", ColumnKind::PastParticiple},
    {"synonyms", ColumnKind::Synonyms},
    {"antonyms", ColumnKind::Antonyms},
    {"level", ColumnKind::LanguageLevel},
}};

// Kind and Slot together identify a column: ReadHeader refuses two columns that agree in both.
// Slot stays 0 for columns that belong to no language, such as the type or a note.
struct ColumnRole {
    ColumnKind Kind = ColumnKind::Unnamed;
    int Slot = 0;
    std::string Name;  // as written in the header, trimmed
};

// Where a text came from, for the problem it may cause.
struct Where {
    int Line;
    int Column;
    // Refers to the name inside m_columns, so a Where may be used only while that vector is left
    // unchanged, as it is once the header has been read.
    const std::string& Name;
};

// The words and details of one language in one row; texts already in the slot's code page.
struct LanguageEntry {
    std::vector<std::string> Words;
    std::vector<std::string> Synonyms;
    std::vector<std::string> Antonyms;
    std::string Variant;
    std::string PastTense;
    std::string PastParticiple;
    int Gender = 0;
    int AuxVerb = 0;
    // Empty means that no cell gave a level, which differs from a level of 0: only the empty one
    // falls back to the level of the row.
    std::optional<int> Level;
    int FirstDetailColumn = 0;  // the first detail cell that is filled, 0 when none
};

// All that one row says, filled cell by cell before it is known whether the row has a fault.
// Languages is indexed by slot; ReadCell refers to element 0 for columns of no language but stores
// nothing there.
struct RowData {
    int Line = 0;
    int WordType = 0;
    std::vector<int> Categories;
    int Level = 0;
    std::array<LanguageEntry, LanguageCount + 1> Languages;
};

// A row as kept until the records are built: only the languages it has words for, and the
// details of a language only where a cell gave some, so a large table costs what it holds.
struct KeptLanguage {
    int Slot = 0;
    std::vector<std::string> Words;
    std::unique_ptr<LanguageEntry> Details;  // null when the row gives only words
};

struct KeptRow {
    int Line = 0;
    int WordType = 0;
    std::vector<int> Categories;
    int Level = 0;
    std::vector<KeptLanguage> Languages;

    // Takes the contents out of `row`, which must not be read afterwards. Languages are added in
    // ascending slot order, and one without words is dropped with its details; ReadRow has already
    // reported details that lack a word.
    explicit KeptRow(RowData&& row)
        : Line(row.Line), WordType(row.WordType), Categories(std::move(row.Categories)),
          Level(row.Level) {
        size_t count = 0;
        // Counting first lets the vector be allocated once at the needed size, which matters when
        // every row of a large table is kept.
        for (const LanguageEntry& entry : row.Languages) count += entry.Words.empty() ? 0 : 1;
        Languages.reserve(count);
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            LanguageEntry& entry = row.Languages[static_cast<size_t>(slot)];
            if (entry.Words.empty()) continue;
            KeptLanguage& kept = Languages.emplace_back();
            kept.Slot = slot;
            kept.Words = std::move(entry.Words);
            if (entry.FirstDetailColumn != 0) {
                // The words have been moved out by now, so those inside Details are not to be
                // used; KeptLanguage::Words is the place to read them.
                kept.Details = std::make_unique<LanguageEntry>(std::move(entry));
            }
        }
    }

    // Returns null when the row has no word for the slot, which AddRecord takes to mean that the
    // row makes no record there. The pointer is good only as long as the row.
    const KeptLanguage* Find(int slot) const {
        for (const KeptLanguage& language : Languages) {
            if (language.Slot == slot) return &language;
        }
        return nullptr;
    }
};

// Lower case for ASCII and for the capitals of Latin-1 written in UTF-8 (the "Ç" of FRANÇAIS).
std::string LowerLatin(std::string_view text) {
    std::string lower = LowerAscii(text);
    for (size_t i = 0; i + 1 < lower.size(); ++i) {
        const auto lead = static_cast<unsigned char>(lower[i]);
        const auto next = static_cast<unsigned char>(lower[i + 1]);
        // In UTF-8 these capitals are the byte C3 followed by 80 to 9E, and their small letters
        // lie 20 hex higher: C3 87 (Ç) becomes C3 A7 (ç). C3 97 is the multiplication sign, which
        // has no small form and must stay.
        if (lead == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            lower[i + 1] = static_cast<char>(next + 0x20);
        }
    }
    return lower;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "en nl de ...": the codes a language column may be named by.
std::string LanguageCodes() {
    std::string codes;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const std::string_view code = LanguageSlot(slot).code;
        if (!code.empty()) codes += (codes.empty() ? "" : " ") + std::string(code);
    }
    return codes;
}

std::string CodePointName(char32_t c) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    // Takes hex digits from the low end and puts each in front, going on with zeros until there
    // are four: 301 hex gives 1, 0, 3 and then a padding 0, so "U+0301".
    for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4)
        digits.insert(digits.begin(), Hex[v & 15]);
    return "U+" + digits;
}

std::string CodePageName(int codePage) { return "Windows-" + std::to_string(codePage); }

// Turns table rows into the records of each language slot, collecting faults instead of stopping
// at the first. Feed takes the first row that is not blank as the header and passes later rows to
// ReadRow, which checks a row whole and then keeps it, drops it or adds it to one slot, as
// SetRowUse chose before the first row. End must follow the last row, and FinishSlot sorts and
// merges a slot once its records are added. Run does all of this for a table in memory; CheckTable
// and BuildTableSlot drive the same steps from a row source.
class Importer {
public:
    // Prepares the names that cells may use in place of numbers. They come from column 1 of each
    // table and are decoded with the code page of slot 1, so that they can be compared with the
    // UTF-8 text of the cells.
    explicit Importer(char wordSeparator) : m_separator(wordSeparator) {
        const LanguageTables& t = Languages();
        const int englishPage = CodePageForCharset(t.FontCharset[1]);
        const auto names = [&](const auto& table, int rows) {
            // One element more than there are rows, so that the index of a name is its code;
            // element 0 stays empty and is never matched.
            std::vector<std::string> list(static_cast<size_t>(rows) + 1);
            for (int row = 1; row <= rows; ++row) {
                list[static_cast<size_t>(row)] = DecodeToUtf8(englishPage, table[row][1]);
            }
            return list;
        };
        m_wordTypeNames = names(t.WordTypeNames, WordTypeRows);
        m_categoryNames = names(t.CategoryNames, CategoryRows);
        m_genderNames = names(t.GenderNames, GenderRows);
        m_auxVerbNames = names(t.AuxVerbNames, AuxVerbRows);
    }

    // The whole table in memory: every row kept, then the records of every slot.
    ImportedDictionary Run(const std::vector<TableRow>& rows);

    // Row by row: what becomes of a row that has no fault.
    enum class RowUse { Keep, Check, BuildSlot };
    // To be called before the first Feed, since each row is dealt with as it arrives. `slot`
    // matters only for BuildSlot.
    void SetRowUse(RowUse use, int slot = 0) {
        m_rowUse = use;
        m_buildSlot = slot;
    }
    void Feed(const TableRow& row);
    void End();
    // After the rows of a BuildSlot pass: sorts and merges that slot's records.
    void FinishSlot(int slot);
    const std::array<bool, LanguageCount + 1>& SlotsWithWords() const { return m_slotsWithWords; }
    ImportedDictionary TakeResult();

    // Hands out the member itself, for the caller to move from after FinishSlot in a BuildSlot
    // pass; with Keep, FinishSlot has emptied it by then.
    std::optional<RecordCollection>& TakeCollection() { return m_collection; }

private:

    void Problem(int line, int column, std::string message) {
        m_result.Problems.push_back({line, column, std::move(message)});
    }
    void Problem(const Where& where, const std::string& message) {
        Problem(where.Line, where.Column, where.Name + ": " + message);
    }

    bool ReadHeader(const TableRow& header);
    std::optional<ColumnRole> ClassifyColumn(std::string_view name, int line, int column);
    void ReadRow(const TableRow& row);
    void ReadCell(const ColumnRole& role, const Where& where, std::string_view text, RowData& data);
    std::optional<std::string> Encode(std::string_view utf8, int slot, std::string_view forbidden,
                                      const Where& where);
    bool EncodeList(std::string_view text, int slot, std::string_view forbidden, size_t limit,
                    const Where& where, std::vector<std::string>& out);
    std::optional<int> Code(std::string_view text, const std::vector<std::string>& names,
                            int lowest, int highest, std::string_view what, const Where& where);
    void BuildSlot(int slot);
    void AddRecord(int slot, const KeptRow& row);
    RecordCollection& Collection(int slot);

    char m_separator;
    RowUse m_rowUse = RowUse::Keep;
    int m_buildSlot = 0;
    bool m_headerRead = false;
    // While this is false the rows after the header are passed over, so a faulty header is
    // reported without a flood of faults from the rows below it.
    bool m_headerGood = false;
    std::array<bool, LanguageCount + 1> m_slotsWithWords{};
    // The records of one slot at a time; Collection replaces it when another slot is asked for.
    std::optional<RecordCollection> m_collection;
    std::vector<std::string> m_wordTypeNames;
    std::vector<std::string> m_categoryNames;
    std::vector<std::string> m_genderNames;
    std::vector<std::string> m_auxVerbNames;
    // Element i describes cell i of every row, so each header cell must add exactly one element,
    // even a faulty one.
    std::vector<ColumnRole> m_columns;
    std::vector<KeptRow> m_rows;
    ImportedDictionary m_result;
};

// Finds the role of a trimmed header name. A name that cannot be placed is reported here and gives
// nullopt, so callers need not report it again. An empty name is no fault yet: ReadCell complains
// only if a cell below it holds text.
std::optional<ColumnRole> Importer::ClassifyColumn(std::string_view name, int line, int column) {
    ColumnRole role;
    role.Name = std::string(name);
    if (name.empty()) return role;
    if (name.front() == '#') {
        role.Kind = ColumnKind::Note;
        return role;
    }
    const std::string lower = LowerLatin(name);
    if (lower == "type") {
        role.Kind = ColumnKind::WordType;
        return role;
    }
    if (lower == "categories") {
        role.Kind = ColumnKind::Categories;
        return role;
    }
    if (lower == "level") {
        role.Kind = ColumnKind::Level;
        return role;
    }
    // Splits at the first dot: "de.gender" gives the slot of "de" and the suffix "gender". Without
    // a dot substr takes the whole name, and the column holds words. A known language with an
    // unknown suffix falls through to the message below.
    const size_t dot = lower.find('.');
    const int slot = SlotForColumnName(std::string_view(lower).substr(0, dot));
    if (slot != 0) {
        role.Slot = slot;
        if (dot == std::string::npos) {
            role.Kind = ColumnKind::Words;
            return role;
        }
        const std::string_view suffix = std::string_view(lower).substr(dot + 1);
        for (const DetailColumn& detail : DetailColumns) {
            if (suffix == detail.suffix) {
                role.Kind = detail.kind;
                return role;
            }
        }
    }
    Problem(line, column,
            "unknown column " + Quoted(name) +
                ": the columns are type, categories, level, a language (its code " +
                LanguageCodes() +
                ", its English name or its own name: German or Deutsch), or a language "
                "followed by .gender .aux .variant .past_tense "
                ".past_participle .synonyms .antonyms or .level; a name that begins with # "
                "marks a column of notes");
    return std::nullopt;
}

bool Importer::ReadHeader(const TableRow& header) {
    bool good = true;
    bool anyLanguage = false;
    for (size_t i = 0; i < header.Cells.size(); ++i) {
        const TableCell& cell = header.Cells[i];
        const int column = static_cast<int>(i) + 1;
        std::optional<ColumnRole> role = ClassifyColumn(TrimBlanks(cell.Text), cell.Line, column);
        if (!role) {
            good = false;
            // An element without a role keeps m_columns in step with the cells; otherwise the
            // column numbers in later messages about repeats would be off by one.
            m_columns.emplace_back();
            continue;
        }
        if (role->Kind != ColumnKind::Unnamed && role->Kind != ColumnKind::Note) {
            for (size_t j = 0; j < m_columns.size(); ++j) {
                const ColumnRole& other = m_columns[j];
                // Compares roles and not names, so "de" and "German" count as the same column.
                // Unnamed and note columns may occur any number of times.
                if (other.Kind == role->Kind && other.Slot == role->Slot) {
                    Problem(cell.Line, column,
                            "column " + Quoted(role->Name) + " repeats column " +
                                std::to_string(j + 1) + " " + Quoted(other.Name));
                    good = false;
                }
            }
        }
        anyLanguage = anyLanguage || role->Kind == ColumnKind::Words;
        m_columns.push_back(std::move(*role));
    }
    // Only checked when the names themselves were good, because a misspelt language name would
    // otherwise cause a second, misleading message.
    if (good && !anyLanguage) {
        Problem(header.Line, 0, "the first row names no language column (en nl de fr th es it)");
        good = false;
    }
    return good;
}

// Converts one word or value to the code page of `slot`, character by character, so that a message
// can name the very character at fault. Stops at the first fault, having reported it, and returns
// nullopt; on success each character has become exactly one byte. `forbidden` lists the ASCII
// characters that would split the record at this place.
std::optional<std::string> Importer::Encode(std::string_view utf8, int slot,
                                            std::string_view forbidden, const Where& where) {
    const int codePage = CodePageForCharset(Languages().FontCharset[slot]);
    std::string bytes;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        const std::optional<char32_t> decoded = NextCodePoint(utf8, pos);
        if (!decoded) {
            Problem(where, Quoted(utf8) + " is not valid UTF-8 text");
            return std::nullopt;
        }
        const char32_t c = *decoded;
        const size_t length = pos - start;
        // Covers the control characters below 20 hex, DEL, and the range 80 to 9F hex. A line
        // break gets its own wording, as it would cut the record line in two.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            const std::string what = c == '\n' || c == '\r'
                                         ? "a line break"
                                         : "the control character " + CodePointName(c);
            Problem(where, "a word holds " + what + ", which a data file line cannot hold");
            return std::nullopt;
        }
        if (c < 0x80 && forbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            Problem(where, Quoted(utf8) + " holds " + Quoted(std::string(1, static_cast<char>(c))) +
                               ", which separates the parts of a record in the data files");
            return std::nullopt;
        }
        const std::string_view character = utf8.substr(start, length);
        const std::string encoded = EncodeFromUtf8(codePage, character);
        // A result of any other length than one byte, or the byte for unmappable characters, means
        // that the code page lacks the character; the row is refused instead of storing an altered
        // word.
        if (encoded.size() != 1 || encoded[0] == UnmappableByte) {
            std::string message =
                "the character " + Quoted(character) + " (" + CodePointName(c) + ") in " +
                Quoted(utf8) + " has no place in " + CodePageName(codePage) +
                ", the code page of " + std::string(LanguageSlot(slot).language) +
                " (FONTCHAR=" + std::to_string(Languages().FontCharset[slot]) + ")";
            if (c >= 0x300 && c <= 0x36F) {
                message += "; it is a combining accent: save the table with composed letters";
            }
            Problem(where, message);
            return std::nullopt;
        }
        bytes += encoded;
    }
    return bytes;
}

// Splits a cell at the separator and appends the distinct words to `out` in cell order. It goes on
// after a bad word so that every bad word of the cell is reported. A false result always comes
// with a problem, which makes ReadRow drop the row.
bool Importer::EncodeList(std::string_view text, int slot, std::string_view forbidden, size_t limit,
                          const Where& where, std::vector<std::string>& out) {
    bool good = true;
    size_t start = 0;
    // With ";" as separator, "Haus; ; Heim;" gives Haus and Heim: blank pieces are skipped, also
    // the one after a final separator. For the last piece `end` is the text size, so `start`
    // passes it and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(m_separator, start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (word.empty()) continue;
        std::optional<std::string> bytes = Encode(word, slot, forbidden, where);
        if (!bytes) {
            good = false;
            continue;
        }
        // Compares the encoded bytes, so a repeated word is dropped silently and does not count
        // towards the limit.
        if (std::find(out.begin(), out.end(), *bytes) == out.end())
            out.push_back(std::move(*bytes));
    }
    // AddRecord copies these lists into arrays of fixed size without a check of its own, so a list
    // that is too long has to be refused here.
    if (good && out.size() > limit) {
        Problem(where, "holds " + std::to_string(out.size()) + " words; a record keeps at most " +
                           std::to_string(limit));
        good = false;
    }
    return good;
}

// Reads a code given as a number or as a name from `names`, where the index is the code. A name
// may be shortened as long as only one row begins with it. An empty `names` allows numbers only.
// Returns nullopt after reporting the fault; `text` must not be empty, since it would pass as the
// number 0.
std::optional<int> Importer::Code(std::string_view text, const std::vector<std::string>& names,
                                  int lowest, int highest, std::string_view what,
                                  const Where& where) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int value = 0;
        for (char c : text) {
            value = value * 10 + (c - '0');
            // Stops as soon as the value is too large, so a long row of digits cannot overflow:
            // with a highest code of 127, "99999" ends at 999 and is reported as out of range.
            if (value > highest) break;
        }
        if (value >= lowest && value <= highest) return value;
        Problem(where, Quoted(text) + " is out of range: a " + std::string(what) +
                           " number runs from " + range);
        return std::nullopt;
    }
    const std::string lower = LowerAscii(text);
    std::vector<int> matches;
    for (size_t row = 1; row < names.size(); ++row) {
        const std::string name = LowerAscii(TrimBlanks(names[row]));
        if (name.empty()) continue;
        // An exact name wins at once, even if it also begins other names. With rows "verb" and
        // "verbal noun", "verb" gives the first, while "ver" fits both and is reported as
        // ambiguous.
        if (name == lower) return static_cast<int>(row);
        if (name.starts_with(lower)) matches.push_back(static_cast<int>(row));
    }
    if (matches.size() == 1) return matches.front();
    if (names.empty()) {
        Problem(where, Quoted(text) + " is not a number from " + range);
    } else if (matches.empty()) {
        Problem(where, Quoted(text) + " is neither a number from " + range + " nor the name of a " +
                           std::string(what) + " in Kalmoria.C01");
    } else {
        std::string list;
        for (int row : matches)
            list += (list.empty() ? "" : ", ") + names[static_cast<size_t>(row)];
        Problem(where, Quoted(text) + " could be the " + std::string(what) + " " + list +
                           ": write more of the name");
    }
    return std::nullopt;
}

// Stores one filled cell in `data` as the role of its column demands. It returns nothing: a fault
// is only added to the problems, and ReadRow notices it by their number. `text` is already trimmed
// and not empty.
void Importer::ReadCell(const ColumnRole& role, const Where& where, std::string_view text,
                        RowData& data) {
    LanguageEntry& entry = data.Languages[static_cast<size_t>(role.Slot)];
    // Noted before the value is read, so a detail counts as given even if its value is 0 or
    // faulty. ReadRow uses the column to point at details without a word, and KeptRow to decide
    // whether details are kept.
    if (role.Slot != 0 && role.Kind != ColumnKind::Words && entry.FirstDetailColumn == 0) {
        entry.FirstDetailColumn = where.Column;
    }
    switch (role.Kind) {
        case ColumnKind::Unnamed:
            Problem(where.Line, where.Column, "the cell holds text, but its column has no name");
            break;
        case ColumnKind::Note:
            break;
        case ColumnKind::WordType:
            // The upper limit is MaxCode and not the number of named rows, so a number without a
            // name is accepted as long as it fits the 8 bits of the record.
            if (auto code = Code(text, m_wordTypeNames, 0, MaxCode, "word type", where)) {
                data.WordType = *code;
            }
            break;
        case ColumnKind::Categories: {
            size_t start = 0;
            while (start <= text.size()) {
                size_t end = text.find(m_separator, start);
                if (end == std::string_view::npos) end = text.size();
                const std::string_view item = TrimBlanks(text.substr(start, end - start));
                start = end + 1;
                if (item.empty()) continue;
                // Categories run from 1, unlike the other codes: 0 is what an unused position of a
                // record holds. The highest is the last row of the category table.
                if (auto code = Code(item, m_categoryNames, 1, CategoryRows, "category", where)) {
                    if (std::find(data.Categories.begin(), data.Categories.end(), *code) ==
                        data.Categories.end()) {
                        data.Categories.push_back(*code);
                    }
                }
            }
            // Counted after repeats were dropped. AddRecord writes the codes into an array of
            // MaxCategories elements and relies on this refusal.
            if (data.Categories.size() > static_cast<size_t>(MaxCategories)) {
                Problem(where, "names " + std::to_string(data.Categories.size()) +
                                   " categories; a record keeps at most " +
                                   std::to_string(MaxCategories));
            }
            break;
        }
        case ColumnKind::Level:
            if (auto code = Code(text, {}, 0, MaxCode, "level", where)) data.Level = *code;
            break;
        case ColumnKind::LanguageLevel:
            if (auto code = Code(text, {}, 0, MaxCode, "level", where)) entry.Level = *code;
            break;
        case ColumnKind::Gender:
            if (auto code = Code(text, m_genderNames, 0, MaxCode, "gender", where)) {
                entry.Gender = *code;
            }
            break;
        case ColumnKind::AuxVerb:
            if (auto code = Code(text, m_auxVerbNames, 0, MaxCode, "auxiliary verb", where)) {
                entry.AuxVerb = *code;
            }
            break;
        case ColumnKind::Words:
            // The headword ends at "^" or "#" and translations are split at both.
            EncodeList(text, role.Slot, "`^#", MaxTranslations, where, entry.Words);
            break;
        case ColumnKind::Synonyms:
            EncodeList(text, role.Slot, "`^", MaxSynonyms, where, entry.Synonyms);
            break;
        case ColumnKind::Antonyms:
            EncodeList(text, role.Slot, "`^", MaxAntonyms, where, entry.Antonyms);
            break;
        case ColumnKind::Variant:
            // After the variant a "#" starts the mark.
            if (auto bytes = Encode(text, role.Slot, "`#", where)) entry.Variant = *bytes;
            break;
        case ColumnKind::PastTense:
            if (auto bytes = Encode(text, role.Slot, "`", where)) entry.PastTense = *bytes;
            break;
        case ColumnKind::PastParticiple:
            if (auto bytes = Encode(text, role.Slot, "`", where)) entry.PastParticiple = *bytes;
            break;
    }
}

// Checks a row completely before using any of it, so all its faults are reported together and a
// faulty row leaves no trace in the records or in m_slotsWithWords.
void Importer::ReadRow(const TableRow& row) {
    const bool blank = std::all_of(row.Cells.begin(), row.Cells.end(), [](const TableCell& cell) {
        return TrimBlanks(cell.Text).empty();
    });
    if (blank) return;
    if (row.Cells.size() != m_columns.size()) {
        // Points at the first cell that is missing or too many: with five columns, a row of three
        // cells gives column 4 and a row of seven gives column 6.
        const int column = static_cast<int>(std::min(row.Cells.size(), m_columns.size())) + 1;
        const auto cells = [](size_t n) {
            return std::to_string(n) + (n == 1 ? " cell" : " cells");
        };
        Problem(row.Line, column,
                "the row has " + cells(row.Cells.size()) + "; the first row has " +
                    cells(m_columns.size()));
        return;
    }
    const size_t problemsBefore = m_result.Problems.size();
    RowData data;
    data.Line = row.Line;
    for (size_t i = 0; i < row.Cells.size(); ++i) {
        const std::string_view text = TrimBlanks(row.Cells[i].Text);
        if (text.empty()) continue;
        // Takes the line from the cell and not from the row, because the two are recorded
        // separately and a message should point to the cell itself.
        const Where where{row.Cells[i].Line, static_cast<int>(i) + 1, m_columns[i].Name};
        ReadCell(m_columns[i], where, text, data);
    }
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageEntry& entry = data.Languages[static_cast<size_t>(slot)];
        // Details are kept only beside a word of the same language, so without this message they
        // would be lost unnoticed. One message per language is given, for its first filled detail.
        if (entry.Words.empty() && entry.FirstDetailColumn != 0) {
            const size_t index = static_cast<size_t>(entry.FirstDetailColumn) - 1;
            Problem(row.Cells[index].Line, entry.FirstDetailColumn,
                    m_columns[index].Name + ": a detail of " +
                        std::string(LanguageSlot(slot).language) + " in a row without an " +
                        std::string(LanguageSlot(slot).code) + " word");
        }
    }
    // Any problem added since the count was taken belongs to this row, so the comparison replaces
    // a result from every ReadCell.
    if (m_result.Problems.size() != problemsBefore) return;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (!data.Languages[static_cast<size_t>(slot)].Words.empty()) m_slotsWithWords[static_cast<size_t>(slot)] = true;
    }
    switch (m_rowUse) {
        case RowUse::Keep: m_rows.emplace_back(std::move(data)); break;
        case RowUse::Check: break;
        // Builds the record straight away and lets the row go, so a BuildSlot pass holds only the
        // records of its one slot and not the whole table.
        case RowUse::BuildSlot: AddRecord(m_buildSlot, KeptRow(std::move(data))); break;
    }
}

// Makes the record of `row` for one slot and adds it to the collection; a row without a word there
// adds nothing. It works in the store's record buffer of that slot, so whatever was decoded there
// before is lost. The limits checked while reading guarantee that every list fits and every code
// survives the cast to 8 bits.
void Importer::AddRecord(int slot, const KeptRow& row) {
    WordRecordBuffer& record = Store().WordRecord[static_cast<size_t>(slot)];
    const KeptLanguage* found = row.Find(slot);
    if (found == nullptr) return;
    static const LanguageEntry NoDetails;
    const LanguageEntry& entry = found->Details ? *found->Details : NoDetails;
    // Needed before filling: the copies below write only as many positions as the row has words,
    // and the rest would keep those of the record before.
    ClearRecord(slot);
    // The first word of the slot's own cell is the headword. Further words in that cell do not
    // enter this record; they appear as translations in the records of the other languages.
    record.Headword = found->Words.front();
    record.Variant = entry.Variant;
    record.WordType = static_cast<int8_t>(row.WordType);
    for (size_t k = 0; k < row.Categories.size(); ++k) {
        record.Categories[k] = static_cast<int8_t>(row.Categories[k]);
    }
    record.Gender = static_cast<int8_t>(entry.Gender);
    record.AuxVerb = static_cast<int8_t>(entry.AuxVerb);
    record.PastTense = entry.PastTense;
    record.PastParticiple = entry.PastParticiple;
    // A row level of 3 holds for each language without its own level cell, while a language level
    // of 0 stands as 0.
    record.Level = static_cast<int8_t>(entry.Level.value_or(row.Level));
    std::copy(entry.Synonyms.begin(), entry.Synonyms.end(), record.Synonyms.begin());
    std::copy(entry.Antonyms.begin(), entry.Antonyms.end(), record.Antonyms.begin());
    for (const KeptLanguage& other : row.Languages) {
        if (other.Slot == slot) continue;
        std::copy(other.Words.begin(), other.Words.end(),
                  record.Translations[static_cast<size_t>(other.Slot)].begin());
    }
    // Must come after all members are set, as it produces the RecordLine that is added next. The
    // table line goes along so that later messages can name the row.
    EncodeRecord(slot);
    Collection(slot).Add(record.RecordLine, static_cast<uint32_t>(row.Line));
}

void Importer::BuildSlot(int slot) {
    for (const KeptRow& row : m_rows) AddRecord(slot, row);
    FinishSlot(slot);
}

// Returns the collection of `slot`, starting an empty one if there is none or if it belongs to
// another slot. Switching slots discards the earlier records, so a slot has to be finished before
// the next one begins.
RecordCollection& Importer::Collection(int slot) {
    if (!m_collection || m_collection->Slot() != slot) {
        // Rows that loading would merge are merged here: one word (SameWord).
        m_collection.emplace(slot);
    }
    return *m_collection;
}

// Sorts and merges the records of one slot, checks the order that loading expects and, for a table
// in memory, copies the lines into the result. A slot without records passes through with an empty
// collection.
void Importer::FinishSlot(int slot) {
    RecordCollection& records = Collection(slot);
    SlotRecords& out = m_result.Slots[static_cast<size_t>(slot)];
    out.MergedRows = static_cast<int>(records.SortAndMerge());

    // Loading also wants the headwords' own keys in order; two headwords whose keys agree in
    // the first 30 characters that the identity key keeps could break it.
    std::string before;
    std::string after;
    uint32_t beforeLine = 0;
    bool first = true;
    records.ForEachRecord([&](std::string_view line, uint32_t rowLine) {
        SortKeyInto(slot, HeadwordOf(line), after);
        // Keys are compared with the record just before, which is enough to find any descent in
        // the list. The first record has no neighbour and is skipped.
        if (!first && before > after) {
            Problem(static_cast<int>(rowLine), 0,
                    std::string(LanguageSlot(slot).code) + ": this headword and the one of line " +
                        std::to_string(beforeLine) + " agree in their first " +
                        std::to_string(IdentityKeyWidth) +
                        " sorting letters but not after them, so loading would find them out of "
                        "order: shorten one of them");
        }
        first = false;
        // Makes this key the one to compare with next; the old string is reused as the buffer for
        // the following key, which avoids a copy per record.
        std::swap(before, after);
        beforeLine = rowLine;
    });
    if (m_rowUse == RowUse::BuildSlot) return;  // the caller takes the collection
    // Lines and RowLines grow together: the same index gives a record and the table line it came
    // from. The views are copied because the collection is emptied right after.
    records.ForEachRecord([&out](std::string_view line, uint32_t rowLine) {
        out.Lines.emplace_back(line);
        out.RowLines.push_back(static_cast<int>(rowLine));
    });
    m_collection.reset();
}

// Blank rows before the header are skipped. The first other row is taken as the header whatever it
// holds, and is never read as data.
void Importer::Feed(const TableRow& row) {
    if (!m_headerRead) {
        const bool blank = std::none_of(row.Cells.begin(), row.Cells.end(), [](const TableCell& cell) {
            return !TrimBlanks(cell.Text).empty();
        });
        if (blank) return;
        m_headerRead = true;
        m_headerGood = ReadHeader(row);
        return;
    }
    if (m_headerGood) ReadRow(row);
}

// Reports a table without a single filled row, which Feed alone cannot know. To be called once,
// after the last row.
void Importer::End() {
    if (!m_headerRead) Problem(0, 0, "the table is empty: its first row must name the columns");
}

// Builds nothing if reading found a fault, so the records never come from a part of the table.
// Faults of order found by FinishSlot appear only during the building; the result then holds both
// lines and problems, and callers have to look at Problems first.
ImportedDictionary Importer::Run(const std::vector<TableRow>& rows) {
    for (const TableRow& row : rows) Feed(row);
    End();
    if (!m_result.Problems.empty()) return std::move(m_result);
    for (int slot = 1; slot <= LanguageCount; ++slot) BuildSlot(slot);
    return std::move(m_result);
}

ImportedDictionary Importer::TakeResult() { return std::move(m_result); }

}  // namespace

// Tries the language code first, then the English and the own name of each slot, without regard to
// case. Returns 0 if nothing fits. Slots without a code are passed over, so an unused slot cannot
// be matched by an empty name.
int SlotForColumnName(std::string_view name) {
    const std::string lower = LowerLatin(name);
    if (const int slot = SlotForCode(lower)) return slot;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageSlotInfo& info = LanguageSlot(slot);
        if (info.code.empty()) continue;
        if (lower == LowerLatin(info.language) || lower == LowerLatin(info.ownName)) return slot;
    }
    return 0;
}

std::string FormatProblem(const std::string& fileName, const ImportProblem& problem) {
    std::string text = fileName;
    if (problem.Line > 0) {
        text += ":" + std::to_string(problem.Line);
        if (problem.Column > 0) text += ":" + std::to_string(problem.Column);
    }
    return text + ": " + problem.Message;
}

ImportedDictionary BuildDictionary(const std::vector<TableRow>& rows, char wordSeparator) {
    return Importer(wordSeparator).Run(rows);
}

// Reads the whole table once for its faults and for the slots that have words, without keeping a
// row. Clashes in the order of headwords are not among these faults, since they show only when the
// records of a slot are sorted in BuildTableSlot.
TablePassResult CheckTable(const TableRowSource& rows, char wordSeparator) {
    Importer importer(wordSeparator);
    importer.SetRowUse(Importer::RowUse::Check);
    rows([&importer](const TableRow& row) { importer.Feed(row); });
    importer.End();
    TablePassResult result;
    result.SlotsWithWords = importer.SlotsWithWords();
    result.Problems = importer.TakeResult().Problems;
    return result;
}

// Goes through the whole table for the records of a single slot, so several slots take one pass
// each. Faulty rows are left out and reported again in Problems.
TablePassResult BuildTableSlot(const TableRowSource& rows, char wordSeparator, int slot) {
    Importer importer(wordSeparator);
    importer.SetRowUse(Importer::RowUse::BuildSlot, slot);
    rows([&importer](const TableRow& row) { importer.Feed(row); });
    importer.End();
    // Has to run before anything is taken: it sorts the collection and writes the number of merged
    // rows and any faults of order into the result that is moved out below.
    importer.FinishSlot(slot);
    TablePassResult result;
    result.Records = std::move(importer.TakeCollection());
    if (!result.Records) result.Records.emplace(slot);
    ImportedDictionary built = importer.TakeResult();
    result.MergedRows = built.Slots[static_cast<size_t>(slot)].MergedRows;
    result.Problems = std::move(built.Problems);
    return result;
}

// Joins record lines to the bytes of a data file: a first line with their number, then each line,
// all ended by CR LF. Two lines begin with "#R:2", and an empty list gives "#R:0" alone. The lines
// are written as they are, already in the code page of their slot.
std::string DataFileBytes(const std::vector<std::string>& lines) {
    std::string bytes = "#R:" + std::to_string(lines.size()) + "\r\n";
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace kalm
