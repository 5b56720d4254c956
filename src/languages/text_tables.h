// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface text tables: one column per language slot, one row per text, filled
// once from the language configuration files. Tables are indexed [row][slot].

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "program/slots.h"

namespace kalm {

inline constexpr int LanguageNameRows = LanguageCount;
inline constexpr int WordTypeRows = 15;
inline constexpr int CategoryRows = 99;
inline constexpr int MessageRows = 399;

// What a message number is kept for. The language files count their messages by position, so
// a number once given never moves; numbers from 200 on are handed out by purpose, 360 on are
// not yet given to any.
enum class MessagePurpose {
    Viewer,              // 1..199: the viewer and what it gained before the ranges
    FindingWords,        // 200..229
    Practising,          // 230..279
    Editing,             // 280..319
    ManualAndPackaging,  // 320..339
    DataCorrectness,     // 340..359: correct, safe handling of the data files
};

struct MessageRange {
    MessagePurpose purpose;
    int first;
    int last;
};

inline constexpr std::array<MessageRange, 6> MessageRanges{{
    {MessagePurpose::Viewer, 1, 199},
    {MessagePurpose::FindingWords, 200, 229},
    {MessagePurpose::Practising, 230, 279},
    {MessagePurpose::Editing, 280, 319},
    {MessagePurpose::ManualAndPackaging, 320, 339},
    {MessagePurpose::DataCorrectness, 340, 359},
}};
inline constexpr int GenderRows = 6;
inline constexpr int AuxVerbRows = 3;
inline constexpr int StTextRows = 25;
inline constexpr int TlTextRows = 10;
inline constexpr int TranRecRows = 999;

template <int Rows>
using TextTable = std::array<std::array<std::string, LanguageCount + 1>, Rows + 1>;

struct TranRec {
    uint8_t Number = 0;
    std::string Text1;
    uint8_t Value1 = 0;
    std::string Text2;
    uint8_t Value2 = 1;
    std::string Text3;
    uint8_t Value3 = 0;
};

// The font name of every slot before a configuration names one; slot 0 has none.
std::array<std::string, LanguageCount + 1> DefaultFontNames();

struct LanguageTables {
    TextTable<LanguageNameRows> LanguageNames;  // [k][u]: name of slot k in slot u's language
    TextTable<WordTypeRows> WordTypeNames;      // row 0 stays empty
    TextTable<CategoryRows> CategoryNames;      // row 0 stays empty
    std::array<std::array<uint8_t, LanguageCount + 1>, CategoryRows + 1> CategoryExcluded{};
    TextTable<MessageRows> Messages;  // row 0 unused
    TextTable<GenderRows> GenderNames;
    TextTable<AuxVerbRows> AuxVerbNames;
    TextTable<StTextRows> StTexts;
    TextTable<TlTextRows> TlTexts;
    std::array<std::vector<TranRec>, LanguageCount + 1> TranRecs;  // TranRecCount = size()
    int32_t MessageCount = 0;

    // Per-slot font settings.
    std::array<int32_t, LanguageCount + 1> FontCharset{};
    std::array<std::string, LanguageCount + 1> FontName = DefaultFontNames();
    std::array<int32_t, LanguageCount + 1> TransLang{};
    bool LanguageConfigLoaded = false;
};

// The process-wide tables, kept by the program root.
LanguageTables& Languages();

// Back to the state before any configuration was read (program start; tests).
void ResetLanguages();

// Message n in the language of `slot`, or the empty text outside 1..MessageRows / 1..8.
const std::string& Message(int n, int slot);

// Replaces every occurrence of `placeholder` in `text`, ignoring ASCII letter case.
std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder,
                               std::string_view value);

// "\n" (backslash, n) becomes CR LF.
std::string ExpandLineBreaks(std::string_view text);

// The Windows code page of `slot`'s font character set (slots outside 1..8 use the Western
// one); its texts are bytes in this code page.
int CodePageOfSlot(int slot);

// Whether category `code` is left out of slot `slot`'s identity keys; false outside 0..99.
bool IsCategoryExcluded(int code, int slot);

}  // namespace kalm
