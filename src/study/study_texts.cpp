#include "study/study_texts.h"

#include <array>

#include "languages/captions.h"

namespace kalm {

namespace {

constexpr std::array<const char*, LastStudyMessage - FirstStudyMessage + 1> English = {
    "Study",
    "Star the word",
    "Study list",
    "Export the study list...",
    "Speak",
    "Export the list...",
    "Print...",
    "Study list",
    "Word",
    "Translations",
    "Word type",
    "Added",
    "Go to",
    "Remove",
    "Clear",
    "Remove every word of this language pair from the study list?",
    "Close",
    "No speech engine is installed",
    "No <lang> voice is installed",
    "Say the word",
    "Export failed",
    "A line of the study list cannot be read; it is kept as it is",
    "starred",
    "Anki text",
    "CSV table",
    "PDF document",
    "<count> words exported to <file>",
};

}  // namespace

const char* StudyEnglish(StudyText text) {
    return English[static_cast<size_t>(static_cast<int>(text) - FirstStudyMessage)];
}

std::string StudyMessage(const LanguageTables& tables, StudyText text, int lang) {
    const std::string& stored = TableMessage(tables, static_cast<int>(text), lang);
    // A dash holds the place of a message a file does not give.
    if (IsPresent(stored) && stored != "-") return stored;
    return StudyEnglish(text);
}

}  // namespace kalm
