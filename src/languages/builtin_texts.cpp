#include "languages/builtin_texts.h"

#include <array>
#include <utility>

#include "languages/text_tables.h"

namespace kalm {

namespace {

// Placeholders ("<lang>", "<ProdName>", "\n") are written as in the language files.
constexpr std::pair<int, const char*> EnglishMessages[] = {
    {1, "File"},
    {2, "List"},
    {9, "Language:"},
    {11, "Words"},
    {28, "Exit"},
    {56, "Categories"},
    {62, "synonyms"},
    {65, "antonyms"},
    {68, "Word:"},
    {73, "Help"},
    {74, "About"},
    {114, "Exit the program?"},
    {118, "for"},
    {119, "Search"},
    {124, "Loading"},
    {125, "Swap the languages: show <lang> on the left"},
    {126, "Show the program in <lang>"},
    {127, "Type the first letters of a word to jump to it in the list"},
    {128,
     "Type a word or a pattern, then press Search.\\n* stands for any letters, ? for "
     "exactly one letter, [abc] for a, b or c.\\nAn empty text lists all words again."},
    {129, "A newer version of <ProdName> is available. Open the download page?"},
    {130, "<ProdName> is up to date."},
    {131, "Check for updates"},
    {132, "No update server is set."},
    {133, "Checking for a newer version..."},
    {134, "Update check failed"},
    {136, "Cancel"},
    {137, "Error"},
    {140, "Characters that cannot occur in <lang> words:"},
    // Starring, the study list, the exports and speech (study/study_texts.h).
    {150, "Study"},
    {151, "Star the word"},
    {152, "Study list"},
    {153, "Export the study list..."},
    {154, "Speak"},
    {155, "Export the list..."},
    {156, "Print..."},
    {157, "Study list"},
    {158, "Word"},
    {159, "Translations"},
    {160, "Word type"},
    {161, "Added"},
    {162, "Go to"},
    {163, "Remove"},
    {164, "Clear"},
    {165, "Remove every word of this language pair from the study list?"},
    {166, "Close"},
    {167, "No speech engine is installed"},
    {168, "No <lang> voice is installed"},
    {169, "Say the word"},
    {170, "Export failed"},
    {171, "A line of the study list cannot be read; it is kept as it is"},
    {172, "starred"},
    {173, "Anki text"},
    {174, "CSV table"},
    {175, "PDF document"},
    {176, "<count> words exported to <file>"},
    {180, "Languages"},
    {181, "Words on the left"},
    {182, "Translations on the right"},
    {183, "Interface language"},
    {184, "View"},
    {185, "Zoom in"},
    {186, "Zoom out"},
    {187, "Normal size"},
    {188, "Show grammar"},
    {189, "Go"},
    {190, "Back"},
    {191, "Forward"},
    {192, "No words for this pair: choose a pair in the Languages menu."},
    {193, "Variant"},
    {194, "Gender"},
    {195, "Auxiliary verb"},
    {196, "Past tense"},
    {197, "Past participle"},
    {198, "Level"},
    {199, "Search the word list"},
    {342, "Waiting: another program is changing the word lists"},
    {347, "<word> is not in the <lang> list"},
    {350, "<file> is a link to a file of another user; it is left as it is"},
    {351, "<file> is a link to something that is not a file; it is left as it is"},
    {352, "<file> is a link to a missing file; it is left as it is"},
};

}  // namespace

const std::string& BuiltInMessage(int n) {
    static const std::array<std::string, MessageRows + 1> texts = [] {
        std::array<std::string, MessageRows + 1> table;
        for (const auto& [number, text] : EnglishMessages)
            table[static_cast<size_t>(number)] = text;
        return table;
    }();
    static const std::string empty;
    return n >= 0 && n < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(n)] : empty;
}

}  // namespace kalm
