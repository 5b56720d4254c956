#pragma once
// The interface texts of starring, the study window, the exports and speech: messages 150 on
// of the language configuration files, with the built-in English wording where a folder's
// files hold none (files written before these messages existed).

#include <string>

#include "languages/text_tables.h"

namespace kalm {

enum class StudyText : int {
    StudyMenu = 150,
    Star,
    ShowStudy,
    ExportStudy,
    Speak,
    ExportList,
    Print,
    StudyCaption,
    HeadwordColumn,
    TranslationsColumn,
    WordTypeColumn,
    AddedColumn,
    GoTo,
    Remove,
    Clear,
    ClearQuestion,
    Close,
    NoSpeechEngine,
    NoVoice,  // "<lang>" becomes the language's name
    SpeakHint,
    ExportFailed,
    DamagedLine,
    Starred,
    AnkiFiles,
    CsvFiles,
    PdfFiles,
    Exported,  // "<count>" becomes the number of words, "<file>" the file's name
};

// The text in the language of `lang` (bytes in its code page), or the built-in English
// wording when the tables hold none.
std::string StudyMessage(const LanguageTables& tables, StudyText text, int lang);

}  // namespace kalm
