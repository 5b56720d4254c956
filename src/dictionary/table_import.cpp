#include "dictionary/table_import.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <utility>

#include "dictionary/loader.h"
#include "dictionary/record_codec.h"
#include "languages/language_config.h"
#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/file_name.h"
#include "platform/text_file.h"
#include "program/app_files.h"

namespace kalm {

namespace {

// Codes are held in 8 bits as signed values.
constexpr int MaxCode = 127;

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

struct ColumnRole {
    ColumnKind Kind = ColumnKind::Unnamed;
    int Slot = 0;
    std::string Name;  // as written in the header, trimmed
};

// Where a text came from, for the problem it may cause.
struct Where {
    int Line;
    int Column;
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
    std::optional<int> Level;
    int FirstDetailColumn = 0;  // the first detail cell that is filled, 0 when none
};

struct RowData {
    int Line = 0;
    int WordType = 0;
    std::vector<int> Categories;
    int Level = 0;
    std::array<LanguageEntry, LanguageCount + 1> Languages;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string CodePointName(char32_t c) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4)
        digits.insert(digits.begin(), Hex[v & 15]);
    return "U+" + digits;
}

// Decodes one UTF-8 sequence at `pos`; false for a malformed one (pos then stays).
bool NextCodePoint(std::string_view text, size_t& pos, char32_t& c, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        c = b0;
        length = 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        c = b0 & 0x1F;
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        c = b0 & 0x0F;
        length = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        c = b0 & 0x07;
        length = 4;
    } else {
        return false;
    }
    if (pos + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    pos += length;
    return true;
}

std::string CodePageName(int codePage) { return "Windows-" + std::to_string(codePage); }

class Importer {
public:
    explicit Importer(char wordSeparator) : m_separator(wordSeparator) {
        const LanguageTables& t = Languages();
        const int englishPage = CodePageForCharset(t.FontCharset[1]);
        const auto names = [&](const auto& table, int rows) {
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

    ImportedDictionary Run(const std::vector<TableRow>& rows);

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

    char m_separator;
    std::vector<std::string> m_wordTypeNames;
    std::vector<std::string> m_categoryNames;
    std::vector<std::string> m_genderNames;
    std::vector<std::string> m_auxVerbNames;
    std::vector<ColumnRole> m_columns;
    std::vector<RowData> m_rows;
    ImportedDictionary m_result;
};

std::optional<ColumnRole> Importer::ClassifyColumn(std::string_view name, int line, int column) {
    ColumnRole role;
    role.Name = std::string(name);
    if (name.empty()) return role;
    if (name.front() == '#') {
        role.Kind = ColumnKind::Note;
        return role;
    }
    const std::string lower = LowerAscii(name);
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
    const size_t dot = lower.find('.');
    const int slot = SlotForCode(std::string_view(lower).substr(0, dot));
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
                ": the columns are type, categories, level, a language code (en nl de fr th es "
                "it), or a language code followed by .gender .aux .variant .past_tense "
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
            m_columns.emplace_back();
            continue;
        }
        if (role->Kind != ColumnKind::Unnamed && role->Kind != ColumnKind::Note) {
            for (size_t j = 0; j < m_columns.size(); ++j) {
                const ColumnRole& other = m_columns[j];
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
    if (good && !anyLanguage) {
        Problem(header.Line, 0, "the first row names no language column (en nl de fr th es it)");
        good = false;
    }
    return good;
}

std::optional<std::string> Importer::Encode(std::string_view utf8, int slot,
                                            std::string_view forbidden, const Where& where) {
    const int codePage = CodePageForCharset(Languages().FontCharset[slot]);
    std::string bytes;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        char32_t c = 0;
        size_t length = 0;
        if (!NextCodePoint(utf8, pos, c, length)) {
            Problem(where, Quoted(utf8) + " is not valid UTF-8 text");
            return std::nullopt;
        }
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

bool Importer::EncodeList(std::string_view text, int slot, std::string_view forbidden, size_t limit,
                          const Where& where, std::vector<std::string>& out) {
    bool good = true;
    size_t start = 0;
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
        if (std::find(out.begin(), out.end(), *bytes) == out.end())
            out.push_back(std::move(*bytes));
    }
    if (good && out.size() > limit) {
        Problem(where, "holds " + std::to_string(out.size()) + " words; a record keeps at most " +
                           std::to_string(limit));
        good = false;
    }
    return good;
}

std::optional<int> Importer::Code(std::string_view text, const std::vector<std::string>& names,
                                  int lowest, int highest, std::string_view what,
                                  const Where& where) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int value = 0;
        for (char c : text) {
            value = value * 10 + (c - '0');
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

void Importer::ReadCell(const ColumnRole& role, const Where& where, std::string_view text,
                        RowData& data) {
    LanguageEntry& entry = data.Languages[static_cast<size_t>(role.Slot)];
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
                if (auto code = Code(item, m_categoryNames, 1, CategoryRows, "category", where)) {
                    if (std::find(data.Categories.begin(), data.Categories.end(), *code) ==
                        data.Categories.end()) {
                        data.Categories.push_back(*code);
                    }
                }
            }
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

void Importer::ReadRow(const TableRow& row) {
    const bool blank = std::all_of(row.Cells.begin(), row.Cells.end(), [](const TableCell& cell) {
        return TrimBlanks(cell.Text).empty();
    });
    if (blank) return;
    if (row.Cells.size() != m_columns.size()) {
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
        const Where where{row.Cells[i].Line, static_cast<int>(i) + 1, m_columns[i].Name};
        ReadCell(m_columns[i], where, text, data);
    }
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const LanguageEntry& entry = data.Languages[static_cast<size_t>(slot)];
        if (entry.Words.empty() && entry.FirstDetailColumn != 0) {
            const size_t index = static_cast<size_t>(entry.FirstDetailColumn) - 1;
            Problem(row.Cells[index].Line, entry.FirstDetailColumn,
                    m_columns[index].Name + ": a detail of " +
                        std::string(LanguageSlot(slot).language) + " in a row without an " +
                        std::string(LanguageSlot(slot).code) + " word");
        }
    }
    if (m_result.Problems.size() == problemsBefore) m_rows.push_back(std::move(data));
}

void Importer::BuildSlot(int slot) {
    struct Built {
        std::string Line;
        std::string Key;
        int RowLine;
    };
    std::vector<Built> built;
    WordRecordBuffer& record = Store().WordRecord[static_cast<size_t>(slot)];
    for (const RowData& row : m_rows) {
        const LanguageEntry& entry = row.Languages[static_cast<size_t>(slot)];
        if (entry.Words.empty()) continue;
        ClearRecord(slot);
        record.Headword = entry.Words.front();
        record.Variant = entry.Variant;
        record.WordType = static_cast<int8_t>(row.WordType);
        for (size_t k = 0; k < row.Categories.size(); ++k) {
            record.Categories[k] = static_cast<int8_t>(row.Categories[k]);
        }
        record.Gender = static_cast<int8_t>(entry.Gender);
        record.AuxVerb = static_cast<int8_t>(entry.AuxVerb);
        record.PastTense = entry.PastTense;
        record.PastParticiple = entry.PastParticiple;
        record.Level = static_cast<int8_t>(entry.Level.value_or(row.Level));
        std::copy(entry.Synonyms.begin(), entry.Synonyms.end(), record.Synonyms.begin());
        std::copy(entry.Antonyms.begin(), entry.Antonyms.end(), record.Antonyms.begin());
        for (int group = 1; group <= LanguageCount; ++group) {
            if (group == slot) continue;
            const std::vector<std::string>& words = row.Languages[static_cast<size_t>(group)].Words;
            std::copy(words.begin(), words.end(),
                      record.Translations[static_cast<size_t>(group)].begin());
        }
        EncodeRecord(slot);
        built.push_back({record.RecordLine, IdentityKey(slot, record.RecordLine), row.Line});
    }
    std::stable_sort(built.begin(), built.end(),
                     [](const Built& a, const Built& b) { return a.Key < b.Key; });

    SlotRecords& out = m_result.Slots[static_cast<size_t>(slot)];
    std::string previousKey;
    for (Built& item : built) {
        if (!out.Lines.empty() && item.Key == previousKey) {
            out.Lines.back() = MergeRecordLines(slot, out.Lines.back(), item.Line);
            ++out.MergedRows;
            continue;
        }
        out.Lines.push_back(std::move(item.Line));
        out.RowLines.push_back(item.RowLine);
        previousKey = std::move(item.Key);
    }

    // Loading also wants the headwords' own keys in order; two headwords whose keys agree in
    // the first 30 characters that the identity key keeps could break it.
    for (size_t i = 1; i < out.Lines.size(); ++i) {
        const std::string before = SortKey(slot, out.Lines[i - 1]);
        const std::string after = SortKey(slot, out.Lines[i]);
        if (before > after) {
            Problem(out.RowLines[i], 0,
                    std::string(LanguageSlot(slot).code) + ": this headword and the one of line " +
                        std::to_string(out.RowLines[i - 1]) + " agree in their first " +
                        std::to_string(IdentityKeyWidth) +
                        " sorting letters but not after them, so loading would find them out of "
                        "order: shorten one of them");
        }
    }
}

ImportedDictionary Importer::Run(const std::vector<TableRow>& rows) {
    auto header = std::find_if(rows.begin(), rows.end(), [](const TableRow& row) {
        return std::any_of(row.Cells.begin(), row.Cells.end(),
                           [](const TableCell& cell) { return !TrimBlanks(cell.Text).empty(); });
    });
    if (header == rows.end()) {
        Problem(0, 0, "the table is empty: its first row must name the columns");
        return std::move(m_result);
    }
    if (!ReadHeader(*header)) return std::move(m_result);
    for (auto row = header + 1; row != rows.end(); ++row) ReadRow(*row);
    if (!m_result.Problems.empty()) return std::move(m_result);
    for (int slot = 1; slot <= LanguageCount; ++slot) BuildSlot(slot);
    return std::move(m_result);
}

char DelimiterFor(const ImportOptions& options) {
    if (options.Format == TableFormat::Csv) return ',';
    if (options.Format == TableFormat::Tsv) return '\t';
    const std::string lower = LowerAscii(options.TablePath);
    return lower.ends_with(".csv") ? ',' : '\t';
}

std::string FolderWithSlash(std::string folder) {
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace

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

std::string DataFileBytes(const std::vector<std::string>& lines) {
    std::string bytes = "#R:" + std::to_string(lines.size()) + "\r\n";
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

ImportReport ImportTable(const ImportOptions& options) {
    const std::string folder = FolderWithSlash(options.Folder);
    if (!std::filesystem::is_directory(folder)) throw InOutError("Path not found", folder);
    ResetLanguages();
    LoadLanguageConfig(folder, Store().GroupCount);

    ImportReport report;
    const std::string bytes = ReadFileBytes(options.TablePath);
    DelimitedTable table = ParseDelimitedText(bytes, DelimiterFor(options));
    for (const DelimitedTextFault& fault : table.Faults) {
        report.Problems.push_back({fault.Line, fault.Column, fault.Message});
    }
    report.Dictionary = BuildDictionary(table.Rows, options.WordSeparator);
    report.Problems.insert(report.Problems.end(), report.Dictionary.Problems.begin(),
                           report.Dictionary.Problems.end());
    std::stable_sort(report.Problems.begin(), report.Problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) {
                         return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
                     });
    if (!report.Problems.empty() || options.CheckOnly) return report;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const SlotRecords& records = report.Dictionary.Slots[static_cast<size_t>(slot)];
        if (records.Lines.empty()) continue;
        const std::string path = DataFilePath(folder, slot);
        try {
            ReplaceFileBytes(path, DataFileBytes(records.Lines));
        } catch (const InOutError& e) {
            // Each file is replaced whole or not at all; say which ones are new already.
            if (report.WrittenFiles.empty()) throw;
            std::string written;
            for (const std::string& file : report.WrittenFiles) {
                written += (written.empty() ? "" : ", ") + BaseName(file);
            }
            throw InOutError(e, "already replaced: " + written);
        }
        report.WrittenFiles.push_back(path);
    }
    return report;
}

std::string ImportHelpText() {
    return R"(Usage: kalmimport [OPTIONS] TABLE FOLDER

Builds the dictionary data files Kalmoria.D01 to Kalmoria.D08 in FOLDER from TABLE, a UTF-8
spreadsheet table saved as TSV (tab between cells) or CSV (comma between cells, RFC 4180
quoting; a cell that begins with a double quote may hold separators and line breaks, and
writes a quote as two). FOLDER must hold the language configuration files Kalmoria.C01 to
Kalmoria.C08: their FONTCHAR= lines give each language's code page (222 is Windows-874,
Thai; otherwise Windows-1252), and Kalmoria.C01 gives the English names of word types (WT),
categories (C), genders (G) and auxiliary verbs (A).

The first row names the columns; every further row is one concept. Columns:
  en nl de fr th es it   the words of that language, separated by ";": the first is the
                         headword of the language's record, all are translations of the
                         concept in the records of the other languages
  type                   word type: a number, or an English name such as noun
  categories             up to 5 categories, numbers or English names, separated by ";"
  level                  level code, a number
  XX.gender XX.aux       gender and auxiliary verb of language XX: number or English name
  XX.variant             variant of the headword (a plural, for instance)
  XX.past_tense XX.past_participle   the verb forms
  XX.synonyms XX.antonyms            words of language XX, separated by ";"
  XX.level               level code of language XX's record, instead of level
  #anything              notes, not read
A name may be shortened to a beginning that fits no other name ("m" for masculine). Empty
rows are passed over; any other column name is an error.

Example (TSV; cells separated by tabs):
  type	categories	en	nl	nl.gender	de	de.gender	fr	fr.gender
  noun	house	house	huis	n	Haus	n	maison	f
  noun	money	bank	bank	c	Bank	f	banque	f
  noun	nature	bank	oever	c	Ufer	n	rive;berge	f
  verb	travel	(to) go	gaan		gehen		aller

Every language with words gets one record per row, in canonical form, sorted by identity
key, behind a "#R:" header; rows whose records of one language would be duplicates (the
same headword key, word type, gender and categories) become one merged record, as loading
merges them. A word may not hold the characters ` ^ # that separate the parts of a record,
nor a character outside its language's code page; a bad number, an unknown name or a row
with more or fewer cells than the first one is an error too. Every error is reported with
its line and cell number, and no file is written while there is one.

Options:
  --separator C   the character between the words of a cell (default ";")
  --csv, --tsv    the table's format (default: CSV for a name ending in .csv, else TSV)
  --check         check the table only; write nothing
  --help          show this text

Exit codes: 0 files written (or the table checked), 1 errors in the table or in reading and
writing files, 2 wrong command line.
)";
}

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ImportOptions options;
    std::vector<std::string> positional;
    std::string usageError;
    bool optionsEnded = false;
    bool separatorGiven = false;
    for (size_t i = 0; i < args.size() && usageError.empty(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            out << ImportHelpText();
            return 0;
        } else if (arg == "--csv") {
            options.Format = TableFormat::Csv;
        } else if (arg == "--tsv") {
            options.Format = TableFormat::Tsv;
        } else if (arg == "--check") {
            options.CheckOnly = true;
        } else if (arg == "--separator" || arg.starts_with("--separator=")) {
            std::string value;
            if (arg == "--separator") {
                if (i + 1 == args.size()) {
                    usageError = "--separator needs a character";
                    break;
                }
                value = args[++i];
            } else {
                value = arg.substr(std::string_view("--separator=").size());
            }
            const bool fits = value.size() == 1 && value[0] > ' ' && value[0] < 0x7F &&
                              value[0] != '"' &&
                              !std::isalnum(static_cast<unsigned char>(value[0]));
            if (!fits) {
                usageError =
                    "--separator takes one printable character that is no letter, "
                    "digit or double quote, not " +
                    Quoted(value);
            }
            options.WordSeparator = value.empty() ? ';' : value[0];
            separatorGiven = true;
        } else {
            usageError = "unknown option " + Quoted(arg);
        }
    }
    if (usageError.empty() && positional.size() != 2) {
        usageError = "expected a table and a folder, got " + std::to_string(positional.size()) +
                     (positional.size() == 1 ? " argument" : " arguments");
    }
    if (usageError.empty()) {
        options.TablePath = positional[0];
        options.Folder = positional[1];
        if (DelimiterFor(options) == options.WordSeparator) {
            usageError = "the word separator " + Quoted(std::string(1, options.WordSeparator)) +
                         " is also the table's cell separator" +
                         (separatorGiven ? "" : "; choose another with --separator");
        }
    }
    if (!usageError.empty()) {
        err << "kalmimport: " << usageError << "\nTry 'kalmimport --help'.\n";
        return 2;
    }

    ImportReport report;
    try {
        report = ImportTable(options);
    } catch (const std::exception& e) {
        err << "kalmimport: " << e.what() << "\n";
        return 1;
    }
    const std::string tableName = options.TablePath;
    if (!report.Problems.empty()) {
        for (const ImportProblem& problem : report.Problems) {
            err << FormatProblem(tableName, problem) << "\n";
        }
        err << "kalmimport: " << report.Problems.size()
            << (report.Problems.size() == 1 ? " error" : " errors") << " in " << tableName
            << "; no file was written.\n";
        return 1;
    }
    const std::string folder = FolderWithSlash(options.Folder);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const SlotRecords& records = report.Dictionary.Slots[static_cast<size_t>(slot)];
        if (records.Lines.empty()) continue;
        out << BaseName(DataFilePath(folder, slot)) << ": " << records.Lines.size()
            << (records.Lines.size() == 1 ? " record" : " records");
        if (records.MergedRows > 0) {
            out << " (" << records.MergedRows << (records.MergedRows == 1 ? " row" : " rows")
                << " merged into the record of an earlier row)";
        }
        out << "\n";
    }
    if (options.CheckOnly) out << "Checked only; no file was written.\n";
    return 0;
}

}  // namespace kalm
