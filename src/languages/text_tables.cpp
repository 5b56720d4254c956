// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "languages/text_tables.h"

#include "platform/ascii.h"
#include "platform/codepage.h"
#include "program/program.h"

namespace kalm {

namespace {

template <typename Table>
void ClearTable(Table& table) {
    for (auto& row : table) {
        for (auto& text : row) text.clear();
    }
}

constexpr const char* DefaultFontName = "MS Sans Serif";

}  // namespace

LanguageTables& Languages() {
    // A part keeps its address for the whole run, so the look-up is done once.
    static LanguageTables& tables = TheProgram().Languages.Get();
    return tables;
}

std::array<std::string, LanguageCount + 1> DefaultFontNames() {
    std::array<std::string, LanguageCount + 1> names;
    for (int slot = 1; slot <= LanguageCount; ++slot) names[slot] = DefaultFontName;
    return names;
}

void ResetLanguages() {
    // Cleared in place: the tables are too large for a temporary on the stack.
    LanguageTables& t = Languages();
    ClearTable(t.LanguageNames);
    ClearTable(t.WordTypeNames);
    ClearTable(t.CategoryNames);
    for (auto& row : t.CategoryExcluded) row.fill(0);
    ClearTable(t.Messages);
    ClearTable(t.GenderNames);
    ClearTable(t.AuxVerbNames);
    ClearTable(t.StTexts);
    ClearTable(t.TlTexts);
    for (auto& records : t.TranRecs) records.clear();
    t.MessageCount = 0;
    t.FontCharset.fill(0);
    t.TransLang.fill(0);
    for (int slot = 0; slot <= LanguageCount; ++slot) {
        t.FontName[slot] = slot == 0 ? std::string() : std::string(DefaultFontName);
    }
    t.LanguageConfigLoaded = false;
}

int CodePageOfSlot(int slot) {
    const int charset = IsLanguageSlot(slot) ? Languages().FontCharset[slot] : 0;
    // The font API reads only the low 8 bits of the character set number.
    return CodePageForCharset(charset & 0xFF);
}

const std::string& Message(int n, int slot) {
    static const std::string empty;
    if (n < 1 || n > MessageRows || slot < 1 || slot > LanguageCount) return empty;
    return Languages().Messages[n][slot];
}

std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder,
                               std::string_view value) {
    if (placeholder.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= placeholder.size() &&
            EqualsIgnoringAsciiCase(text.substr(i, placeholder.size()), placeholder)) {
            result.append(value);
            i += placeholder.size();
        } else {
            result.push_back(text[i]);
            ++i;
        }
    }
    return result;
}

std::string ExpandLineBreaks(std::string_view text) {
    // Placeholders ignore letter case, so "\N" breaks the line as well.
    return ReplacePlaceholder(text, "\\n", "\r\n");
}

bool IsCategoryExcluded(int code, int slot) {
    if (code < 0 || code > CategoryRows || slot < 0 || slot > LanguageCount) return false;
    return Languages().CategoryExcluded[code][slot] != 0;
}

}  // namespace kalm
