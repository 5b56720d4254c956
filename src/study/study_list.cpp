// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/study_list.h"

#include "study/kept_lines.h"

#include <algorithm>
#include <ctime>

#include "platform/file_lock.h"
#include "platform/linked_file.h"
#include "platform/text_file.h"
#include "program/slots.h"

namespace kalm {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the form and the number ranges only, not the calendar: 2026-02-31 passes, 2026-13-01 and
// 2026-1-05 do not. The length test comes first, so every index used afterwards is inside the
// text.
bool IsIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!IsDigit(text[i])) return false;
    }
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

// Decodes one sequence at a time. The lead byte gives the sequence's length, the first bits of its
// code point and the least code point that needs that length. Empty text passes.
bool IsUtf8Text(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, code = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, code = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, code = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes (0x03 << 6)
            // | 0x29 = 0xE9.
            code = (code << 6) | (c & 0x3F);
        }
        // Comparing with the least value catches overlong forms: C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::optional<std::string> UnescapeStudyField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash, so both are consumed as one pair. An
        // escaped backslash followed by a plain t therefore yields a backslash and a t, not a tab.
        // A backslash at the very end has no partner and fails the whole field.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// Works in one pass over the input, so the backslashes it adds are not escaped again. The result
// holds no raw tab, CR or LF, which is what lets a line be split at its tabs before any field is
// unescaped.
std::string EscapeStudyField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {

// A damaged line has no Word and so never matches. The order of the slots counts: a word of pair
// 1, 2 is not one of pair 2, 1.
bool SameWord(const StudyLine& line, int langA, int langB, std::string_view headword) {
    return line.Word && line.Word->LangA == langA && line.Word->LangB == langB &&
           line.Word->Headword == headword;
}

}  // namespace

// Gives one field more than there are tabs, keeping empty ones: an empty line is one empty field,
// and a trailing tab adds an empty last field. The views point into the bytes behind `line` and
// must not outlive them.
std::vector<std::string_view> TabFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Accepts a single character only, so "01" or "12" is no slot. The test against '1' rules out 0
// and characters below the digits; IsLanguageSlot decides the rest.
std::optional<int> SlotField(std::string_view field) {
    if (field.size() != 1 || field[0] < '1' || !IsLanguageSlot(field[0] - '0'))
        return std::nullopt;
    return field[0] - '0';
}

// `lastValid` judges the fourth field as it stands in the line, since only the headword is
// unescaped. The result owns copies of its text, so it may outlive `line`.
std::optional<KeptWordFields> ParseKeptWordLine(std::string_view line,
                                                bool (*lastValid)(std::string_view)) {
    const std::vector<std::string_view> fields = TabFields(line);
    // A CR is never written inside a word's line, so a line holding one is kept as damaged.
    if (fields.size() != 4 || line.find('\r') != std::string_view::npos || !IsUtf8Text(line))
        return std::nullopt;
    const std::optional<int> langA = SlotField(fields[0]);
    const std::optional<int> langB = SlotField(fields[1]);
    std::optional<std::string> headword = UnescapeStudyField(fields[2]);
    // The optionals are tested before they are dereferenced; the order of these conditions
    // matters.
    if (!langA || !langB || *langA == *langB || !headword || headword->empty() ||
        !lastValid(fields[3])) {
        return std::nullopt;
    }
    return KeptWordFields{*langA, *langB, std::move(*headword), std::string(fields[3])};
}

// `last` is written without escaping, so it must hold no tab or line end, or the line would not
// read back as four fields.
std::string FormatKeptWordLine(int langA, int langB, std::string_view headword,
                               std::string_view last) {
    return std::to_string(langA) + "\t" + std::to_string(langB) + "\t" +
           EscapeStudyField(headword) + "\t" + std::string(last);
}

std::optional<StudyWord> ParseStudyLine(std::string_view line) {
    std::optional<KeptWordFields> fields = ParseKeptWordLine(line, IsIsoDate);
    if (!fields) return std::nullopt;
    return StudyWord{fields->LangA, fields->LangB, std::move(fields->Headword),
                     std::move(fields->Last)};
}

std::string FormatStudyLine(const StudyWord& word) {
    return FormatKeptWordLine(word.LangA, word.LangB, word.Headword, word.Added);
}

StudyList ParseStudyList(std::string_view bytes) {
    return ParseKeptList<StudyList>(bytes, ParseStudyLine);
}

std::string FormatStudyList(const StudyList& list) {
    return FormatKeptList(list, FormatStudyLine);
}

std::vector<const StudyLine*> DamagedLines(const StudyList& list) {
    return DamagedKeptLines(list.Lines);
}

bool HasStudyWord(const StudyList& list, int langA, int langB, std::string_view headword) {
    return std::any_of(list.Lines.begin(), list.Lines.end(), [&](const StudyLine& line) {
        return SameWord(line, langA, langB, headword);
    });
}

// The date takes no part in the comparison, so adding a starred word again leaves the earlier date
// in place.
bool AddStudyWord(StudyList& list, const StudyWord& word) {
    if (HasStudyWord(list, word.LangA, word.LangB, word.Headword)) return false;
    list.Lines.push_back(StudyLine{word, {}, 0, {}});
    return true;
}

// Removes every matching line, not just the first, as a file that was read may hold the same word
// twice.
bool RemoveStudyWord(StudyList& list, int langA, int langB, std::string_view headword) {
    const size_t before = list.Lines.size();
    std::erase_if(list.Lines,
                  [&](const StudyLine& line) { return SameWord(line, langA, langB, headword); });
    return list.Lines.size() != before;
}

size_t ClearStudyPair(StudyList& list, int langA, int langB) {
    return std::erase_if(list.Lines, [&](const StudyLine& line) {
        return line.Word && line.Word->LangA == langA && line.Word->LangB == langB;
    });
}

std::vector<StudyWord> StudyWordsOfPair(const StudyList& list, int langA, int langB) {
    std::vector<StudyWord> words;
    for (const StudyLine& line : list.Lines) {
        if (line.Word && line.Word->LangA == langA && line.Word->LangB == langB)
            words.push_back(*line.Word);
    }
    return words;
}

StudyList ReadStudyList(const std::string& path) {
    if (!FileExists(path)) return {};
    return ParseStudyList(ReadFileBytes(path));
}

// The lock is held until the function returns, and the file is read only after it is taken, so a
// change made by another writer holding the same lock is not overwritten. When `change` returns
// false nothing is written, yet the returned list still carries whatever `change` did to it.
StudyList UpdateStudyList(const std::string& path, const std::string& lockPath,
                          const std::function<bool(StudyList&)>& change) {
    FileLock lock(lockPath);
    StudyList list = ReadStudyList(path);
    if (change(list)) {
        // Comes before the replacement, so that a throw here leaves the file untouched.
        CheckWriteThroughLink(path);
        ReplaceFileBytes(path, FormatStudyList(list));
    }
    return list;
}

std::string TodayIsoDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Ten characters and the terminating null fit with room to spare.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace kalm
