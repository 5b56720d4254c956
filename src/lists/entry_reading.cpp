/*
 * Turns the lines of the right list into sentences for speech and finds the word that a line leads
 * to. The sentence builder works from the text of the lines alone, while the link goes by the
 * line's role.
 */
#include "lists/entry_reading.h"

#include "platform/ascii.h"

namespace kalm {

// The lines "noun:-", "house", "home", "*****" give "noun: house, home."; the two flags choose the
// separator before each piece.
std::string SpokenEntryText(const std::vector<std::string>& lines) {
    std::string text;
    bool inSentence = false;  // a heading or an item has been said since the last full stop
    bool afterHeading = false;
    for (const std::string& line : lines) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed == "*****") {
            if (inSentence) text += ".";
            inSentence = false;
            afterHeading = false;
            continue;
        }
        if (trimmed.empty()) continue;
        if (trimmed.ends_with(":-")) {
            // A word type without a name has an empty heading: nothing to say.
            if (trimmed.size() == 2) continue;
            if (inSentence) text += ".";
            if (!text.empty()) text += " ";
            text += trimmed.substr(0, trimmed.size() - 2);
            text += ":";
            inSentence = true;
            afterHeading = true;
            continue;
        }
        if (afterHeading) {
            text += " ";
            afterHeading = false;
        } else if (inSentence) {
            text += ", ";
        } else if (!text.empty()) {
            text += " ";
        }
        text += trimmed;
        inSentence = true;
    }
    // A last block without "*****" still gets its full stop.
    if (inSentence) text += ".";
    return text;
}

std::optional<FollowTarget> FollowTargetOf(const DisplayLine& line) {
    if (line.Role == LineRole::Text) return std::nullopt;
    const std::string_view word = TrimBlanks(line.Text);
    if (word.empty()) return std::nullopt;
    // Roles other than Text and Translation lead to language A. The word is copied, so the target
    // does not depend on the line's lifetime.
    return FollowTarget{line.Role == LineRole::Translation, std::string(word)};
}

}  // namespace kalm
