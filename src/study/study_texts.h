// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface texts of starring, the study window, the exports and speech (messages 150 to
// 176 of MessageTable), with the built-in English wording where a folder's files hold none
// (files written before these messages existed).

#include <string>

#include "languages/messages.h"
#include "languages/text_tables.h"

namespace kalm {

enum class StudyText : int {
    StudyMenu = MsgStudyMenu,
    Star = MsgStar,
    ShowStudy = MsgShowStudy,
    ExportStudy = MsgExportStudy,
    Speak = MsgSpeak,
    ExportList = MsgExportList,
    Print = MsgPrint,
    StudyCaption = MsgStudyCaption,
    HeadwordColumn = MsgHeadwordColumn,
    TranslationsColumn = MsgTranslationsColumn,
    WordTypeColumn = MsgWordTypeColumn,
    AddedColumn = MsgAddedColumn,
    GoTo = MsgGoTo,
    Remove = MsgRemove,
    Clear = MsgClear,
    ClearQuestion = MsgClearQuestion,
    Close = MsgClose,
    NoSpeechEngine = MsgNoSpeechEngine,
    NoVoice = MsgNoVoice,  // "<lang>" becomes the language's name
    SpeakHint = MsgSpeakHint,
    ExportFailed = MsgExportFailed,
    DamagedLine = MsgDamagedLine,
    Starred = MsgStarred,
    AnkiFiles = MsgAnkiFiles,
    AnkiBasicFiles = MsgAnkiBasicFiles,
    CsvFiles = MsgCsvFiles,
    PdfFiles = MsgPdfFiles,
    Exported = MsgExported,  // "<count>" becomes the number of words, "<file>" the file's name
};

// The text in the language of `lang` (bytes in its code page), or the built-in English
// wording when the tables hold none.
std::string StudyMessage(const LanguageTables& tables, StudyText text, int lang);

}  // namespace kalm
