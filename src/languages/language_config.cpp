// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/language_config.h"

#include <algorithm>
#include <array>
#include <vector>

#include "languages/text_tables.h"
#include "platform/errors.h"
#include "platform/file_name.h"
#include "platform/int_conv.h"
#include "platform/text_file.h"
#include "program/app_files.h"
#include "program/slots.h"

namespace kalm {

namespace {

// Reads one text file per language slot into the shared language tables. LoadLanguageConfig resets
// the tables, runs the files through ApplyLanguageConfigLines in slot order, then fills blank
// messages from slot 1. Each line goes through ApplyLine, which recognises settings by their key
// and texts by their prefix, and StoreText puts a text into the slot's column. The row is the
// line's position among the lines of its kind, so the order of lines in a file decides what each
// text means.
enum class TextKind {
    LanguageName,
    WordType,
    St,
    Tl,
    TranRecord,
    Gender,
    AuxVerb,
    Category,
    Message
};

// The field rows is the highest ordinal that is stored; ordinals start at 1.
struct KindInfo {
    std::string_view prefix;  // compared case-sensitively with the start of the line
    TextKind kind;
    int rows;
};

// No prefix begins another, so the first match is the only one.
constexpr std::array<KindInfo, 9> Kinds{{
    {"LD", TextKind::LanguageName, LanguageNameRows},
    {"WT", TextKind::WordType, WordTypeRows},
    {"ST", TextKind::St, StTextRows},
    {"TRL", TextKind::TranRecord, TranRecRows},
    {"TL", TextKind::Tl, TlTextRows},
    {"G", TextKind::Gender, GenderRows},
    {"A", TextKind::AuxVerb, AuxVerbRows},
    {"C", TextKind::Category, CategoryRows},
    {"M", TextKind::Message, MessageRows},
}};

// Per-kind line ordinals of one file, indexed like Kinds.
using Ordinals = std::array<int, Kinds.size()>;

// The key must be given in capitals, since only the line's letters are folded.
bool StartsWithIgnoringAsciiCase(std::string_view line, std::string_view upperKey) {
    if (line.size() < upperKey.size()) return false;
    for (size_t i = 0; i < upperKey.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperKey[i]) return false;
    }
    return true;
}

// Keeps the value modulo 256 and raises no error: 300 becomes 44 and -1 becomes 255.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// Only the first seven TAB-separated fields carry meaning; the rest is not split.
std::vector<std::string_view> SplitTranFields(std::string_view text) {
    // The fields are views into the line, so they must be used before its text goes away. With
    // fewer tabs the last field runs to the end of the text; the seventh stops at its tab, if
    // there is one.
    constexpr size_t UsedFields = 7;
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (fields.size() < UsedFields) {
        size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

// A blank or absent field leaves the record's default, and for Number that is the line's ordinal.
// Numbers and texts alternate, so a missing field must keep its tab or the later ones shift.
TranRec ParseTranRec(std::string_view text, int ordinal) {
    TranRec rec;
    rec.Number = LowByte(ordinal);
    std::vector<std::string_view> fields = SplitTranFields(text);
    auto present = [&](size_t i) { return i < fields.size() && IsPresent(fields[i]); };
    if (present(0)) rec.Number = LowByte(StrToInt(fields[0]));
    if (present(1)) rec.Text1 = std::string(fields[1]);
    if (present(2)) rec.Value1 = LowByte(StrToInt(fields[2]));
    if (present(3)) rec.Text2 = std::string(fields[3]);
    if (present(4)) rec.Value2 = LowByte(StrToInt(fields[4]));
    if (present(5)) rec.Text3 = std::string(fields[5]);
    if (present(6)) rec.Value3 = LowByte(StrToInt(fields[6]));
    return rec;
}

void StoreText(LanguageTables& t, int slot, TextKind kind, int row, std::string_view text) {
    switch (kind) {
        case TextKind::LanguageName:
            t.LanguageNames[row][slot] = text;
            break;
        case TextKind::WordType:
            t.WordTypeNames[row][slot] = text;
            break;
        case TextKind::St:
            t.StTexts[row][slot] = text;
            break;
        case TextKind::Tl:
            t.TlTexts[row][slot] = text;
            break;
        case TextKind::Gender:
            t.GenderNames[row][slot] = text;
            break;
        case TextKind::AuxVerb:
            t.AuxVerbNames[row][slot] = text;
            break;
        case TextKind::Message:
            t.Messages[row][slot] = text;
            break;
        case TextKind::Category: {
            // A leading star is a mark, not part of the name: "*abc" is stored as "abc" with the
            // excluded flag 1. A name without it sets the flag to 0.
            const bool excluded = !text.empty() && text[0] == '*';
            t.CategoryNames[row][slot] = excluded ? text.substr(1) : text;
            t.CategoryExcluded[row][slot] = excluded ? 1 : 0;
            break;
        }
        case TextKind::TranRecord:
            // Appended, not placed by row like the other kinds, so applying a second file to the
            // same slot adds records instead of overwriting them.
            t.TranRecs[slot].push_back(ParseTranRec(text, row));
            break;
    }
}

// Classifies one line and stores what it says into column `slot`.
void ApplyLine(LanguageTables& t, int slot, std::string_view line, Ordinals& ordinals) {
    if (!line.empty() && line[0] == '#') return;
    // The settings come before the comma test below, which would drop them, as they need no comma.
    if (StartsWithIgnoringAsciiCase(line, "FONTCHAR=")) {
        t.FontCharset[slot] = StrToInt(line.substr(9));
        return;
    }
    if (StartsWithIgnoringAsciiCase(line, "FONTNAME=")) {
        t.FontName[slot] = line.substr(9);
        return;
    }
    if (StartsWithIgnoringAsciiCase(line, "TRANSLANG=")) {
        t.TransLang[slot] = StrToInt(line.substr(10));
        return;
    }
    const size_t comma = line.find(',');
    // A line without text after its comma is dropped before it is counted, so the next line of
    // that kind takes its row. An unused row therefore needs some text, such as a dash, to hold
    // its place.
    if (comma == std::string_view::npos || comma + 1 == line.size()) return;
    for (size_t k = 0; k < Kinds.size(); ++k) {
        if (!line.starts_with(Kinds[k].prefix)) continue;
        // Whatever stands between the prefix and the comma is not read: "M7,abc" as the third
        // counted M line goes into row 3.
        const int row = ++ordinals[k];
        // Surplus lines of a kind are outside the format: counted, never stored.
        if (row <= Kinds[k].rows) StoreText(t, slot, Kinds[k].kind, row, line.substr(comma + 1));
        return;
    }
}

// Every TextKind has an entry in Kinds, so the final return only completes the function.
int KindIndex(TextKind kind) {
    for (size_t k = 0; k < Kinds.size(); ++k) {
        if (Kinds[k].kind == kind) return static_cast<int>(k);
    }
    return 0;
}

// The flag goes up before the first file is read, so a load that fails midway still counts as done
// and the next LoadLanguageConfig call returns at once while it is set.
void ResetTablesForLoad(LanguageTables& t) {
    ResetLanguages();
    t.LanguageConfigLoaded = true;
}

}  // namespace

void ApplyLanguageConfigLines(int slot, const std::string& fileName) {
    if (!IsLanguageSlot(slot)) return;
    LanguageTables& t = Languages();
    // Counting starts afresh for each file, so rows line up across the languages.
    Ordinals ordinals{};
    int lineNumber = 0;
    ForEachTextLine(fileName, [&](std::string_view line) {
        ++lineNumber;
        try {
            ApplyLine(t, slot, line, ordinals);
        } catch (const ConvertError& e) {
            // Every line is counted, comments and skipped ones included, so the number matches
            // what a text editor shows.
            throw ConvertError(e, BaseName(fileName) + ", line " + std::to_string(lineNumber));
        }
        return true;
    });
    // The ordinal also counts surplus lines, hence the cap. The maximum keeps the count of the
    // longest file, so a shorter file for a later slot does not lower it.
    const int messages = std::min(ordinals[KindIndex(TextKind::Message)], MessageRows);
    t.MessageCount = std::max(t.MessageCount, messages);
}

void LoadLanguageConfig(const std::string& appDir, uint8_t& groupCount) {
    LanguageTables& t = Languages();
    if (t.LanguageConfigLoaded) return;
    ResetTablesForLoad(t);
    try {
        for (int slot = 1; slot <= LanguageCount; ++slot) {
            // Follows the slot being read and ends at LanguageCount, even when files are missing.
            // If the tables were loaded already, the caller's value is left as it was.
            groupCount = static_cast<uint8_t>(slot);
            const std::string fileName = ConfigFilePath(appDir, slot);
            if (!FileExists(fileName)) continue;
            ApplyLanguageConfigLines(slot, fileName);
        }
    } catch (...) {
        // Records must keep all their translation groups even after a failed load.
        groupCount = LanguageCount;
        throw;
    }
    // Slot 1 is the fallback language of every message.
    for (int slot = 2; slot <= LanguageCount; ++slot) {
        // Runs after all files are read, because MessageCount is final only then. A slot without a
        // file gets all its messages from slot 1 this way; names and other kinds of text are not
        // filled in.
        for (int n = 1; n <= t.MessageCount; ++n) {
            if (IsBlank(t.Messages[n][slot])) t.Messages[n][slot] = t.Messages[n][1];
        }
    }
}

}  // namespace kalm
