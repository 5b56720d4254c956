// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/freedict_entry.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/ascii.h"

namespace kalm {

namespace {

// A line feed is not among these, so CleanWord tests for it separately.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Empty items are dropped, so "masc, , v" gives "masc" and "v". The loop ends because `start`
// moves past the end after the last item.
void AddTags(std::string_view inside, std::vector<std::string>& tags) {
    size_t start = 0;
    while (start <= inside.size()) {
        size_t end = inside.find(',', start);
        if (end == std::string_view::npos) end = inside.size();
        const std::string_view tag = Trim(inside.substr(start, end - start));
        if (!tag.empty()) tags.emplace_back(tag);
        start = end + 1;
    }
}

// The word without its "<tags>" (collected) and "[notes]", blanks collapsed; braces of a
// cross-reference are dropped, their text kept, and parentheses left holding nothing once the
// tags and notes are out ("ausweislich ([+ gen])") are dropped too.
FreedictWord CleanWord(std::string_view item) {
    FreedictWord word;
    std::string& text = word.Text;
    text.reserve(item.size());
    // A closed pair is cut back to its own start, and the parentheses still open begin before
    // that, so the positions left in the list stay valid.
    std::vector<size_t> opened;  // where the parentheses not yet closed begin in `text`
    for (size_t i = 0; i < item.size(); ++i) {
        const char c = item[i];
        if (c == '(') opened.push_back(text.size());
        if (c == ')' && !opened.empty()) {
            const size_t open = opened.back();
            opened.pop_back();
            // In "ausweislich ([+ gen])" the parenthesis opens at 12 and the note leaves one blank
            // behind it. Nothing but blanks follows position 12, so the text is cut back to 12
            // characters and the closing parenthesis is not added.
            if (text.find_first_not_of(' ', open + 1) == std::string::npos) {
                text.resize(open);  // the blank before them, if any, stays the only one
                continue;
            }
        }
        if (c == '<' || c == '[') {
            const char close = c == '<' ? '>' : ']';
            const size_t end = item.find(close, i + 1);
            // Without a closing mark the group runs to the end of the item: after "<" the rest
            // still gives tags, after "[" it is dropped, and the word ends here either way.
            if (end == std::string_view::npos) {
                if (c == '<') AddTags(item.substr(i + 1), word.Tags);
                break;
            }
            if (c == '<') AddTags(item.substr(i + 1, end - i - 1), word.Tags);
            i = end;
            // A blank stands in for the group so that the words on either side do not run
            // together: "a[x]b" becomes "a b".
            if (!text.empty() && text.back() != ' ') text.push_back(' ');
            continue;
        }
        // Only a slash at the start of a word can open a pronunciation, so "and/or" keeps its
        // slash. The closing one must be followed by a blank, a comma or the end; otherwise the
        // slash is kept as text.
        if (c == '/' && (text.empty() || text.back() == ' ')) {
            // A pronunciation between slashes, "/ˈəʊ/", is no part of the word.
            const size_t end = item.find('/', i + 1);
            if (end != std::string_view::npos &&
                (end + 1 == item.size() || IsSpace(item[end + 1]) || item[end + 1] == ',')) {
                i = end;
                continue;
            }
        }
        if (c == '{' || c == '}') continue;
        if (IsSpace(c) || c == '\n') {
            // No blank is added at the start or after another blank, so at most one is left to
            // take off at the end.
            if (!text.empty() && text.back() != ' ') text.push_back(' ');
            continue;
        }
        text.push_back(c);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return word;
}

// The headword line: the word, its forms in parentheses and its tags.
void ReadHeadwordLine(std::string_view line, FreedictEntry& entry) {
    std::string_view rest = Trim(line);
    std::vector<std::string> tags;
    // The tag group at the end comes off first, because the forms are recognised below only if the
    // remaining line ends with ")". It must follow a blank; a group attached to the word is left
    // to CleanWord.
    if (rest.ends_with('>')) {
        const size_t open = rest.rfind('<');
        if (open != std::string_view::npos && open > 0 && IsSpace(rest[open - 1])) {
            AddTags(rest.substr(open + 1, rest.size() - open - 2), tags);
            rest = Trim(rest.substr(0, open));
        }
    }
    std::string_view word = rest;
    // In "go /gəʊ/ (went /wɛnt/, gone /gɒn/)" the word is what stands before the first " /", and
    // the forms are looked for behind the slash that closes it. Each form is cut at its own " /",
    // which gives "went" and "gone". Without a pronunciation the whole line is the word,
    // parentheses included.
    const size_t slash = rest.find(" /");
    if (slash != std::string_view::npos) {
        const size_t close = rest.find('/', slash + 2);
        if (close != std::string_view::npos) {
            word = rest.substr(0, slash);
            const std::string_view after = Trim(rest.substr(close + 1));
            if (after.size() >= 2 && after.front() == '(' && after.back() == ')') {
                for (std::string_view form : SplitFreedictList(after.substr(1, after.size() - 2))) {
                    const size_t formSlash = form.find(" /");
                    if (formSlash != std::string_view::npos) form = form.substr(0, formSlash);
                    FreedictWord cleaned = CleanWord(form);
                    if (!cleaned.Text.empty()) entry.Forms.push_back(std::move(cleaned.Text));
                }
            }
        }
    }
    entry.Headword = CleanWord(word);
    // Tags found within the word come before those from the end of the line.
    entry.Headword.Tags.insert(entry.Headword.Tags.end(), tags.begin(), tags.end());
}

// Takes "N. " off a sense line when N is the number the next sense must have.
std::string_view WithoutSenseNumber(std::string_view line, int& nextSense) {
    size_t digits = 0;
    int number = 0;
    // Four digits at most keep the number within 9999, so it cannot overflow; a longer run of
    // digits fails the test for "." and the line stays whole.
    while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') {
        number = number * 10 + (line[digits] - '0');
        ++digits;
    }
    // The number must be the expected one, so that a translation which itself begins with an
    // ordinal survives: while sense 1 is due, "2. Liga" is returned whole and `nextSense` stays at
    // 1.
    if (digits == 0 || digits + 1 >= line.size() || line[digits] != '.' || line[digits + 1] != ' ' ||
        number != nextSense) {
        return line;
    }
    ++nextSense;
    return line.substr(digits + 2);
}

// Adds each word of `line` not yet among the entry's translations, which `seen` holds: an
// entry may have many thousand senses, so no word is compared with every one before it.
void AddTranslations(std::string_view line, FreedictEntry& entry,
                     std::unordered_set<std::string>& seen) {
    for (const std::string_view item : SplitFreedictList(line)) {
        FreedictWord word = CleanWord(item);
        // Words are compared after cleaning, so two that differ only in tags or notes are one, and
        // the tags of the first are kept. The set takes its own copy of the text before the word
        // is moved away.
        if (word.Text.empty() || !seen.insert(word.Text).second) continue;
        entry.Translations.push_back(std::move(word));
    }
}

void AddSynonyms(std::string_view list, FreedictEntry& entry) {
    // Only the text in braces counts; the label and the commas between are passed over. An
    // unclosed brace ends the search, and the synonyms found before it stay.
    size_t open = list.find('{');
    while (open != std::string_view::npos) {
        const size_t close = list.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string synonym(Trim(list.substr(open + 1, close - open - 1)));
        if (!synonym.empty() &&
            std::find(entry.Synonyms.begin(), entry.Synonyms.end(), synonym) ==
                entry.Synonyms.end()) {
            entry.Synonyms.push_back(synonym);
        }
        open = list.find('{', close + 1);
    }
}

}  // namespace

// The items are views into `text`, so its bytes must outlive them. "house (big, old), home; 1,5 m"
// gives "house (big, old)", "home" and "1,5 m": the first comma is inside parentheses, the last
// has no blank after it.
std::vector<std::string_view> SplitFreedictList(std::string_view text) {
    std::vector<std::string_view> items;
    int round = 0;
    int square = 0;
    int angle = 0;
    int curly = 0;
    size_t start = 0;
    const auto take = [&](size_t end) {
        const std::string_view item = Trim(text.substr(start, end - start));
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '(': ++round; break;
            // A stray closing mark must not take the depth below 0, or no later separator would
            // count as outside. An opening mark that is never closed does keep the rest of the
            // text in one item.
            case ')': round = std::max(0, round - 1); break;
            case '[': ++square; break;
            case ']': square = std::max(0, square - 1); break;
            case '<': ++angle; break;
            case '>': angle = std::max(0, angle - 1); break;
            case '{': ++curly; break;
            case '}': curly = std::max(0, curly - 1); break;
            case ',':
            case ';':
                if (round == 0 && square == 0 && angle == 0 && curly == 0 &&
                    (i + 1 == text.size() || IsSpace(text[i + 1]))) {
                    take(i);
                }
                break;
            default: break;
        }
    }
    if (start <= text.size()) take(text.size());
    return items;
}

FreedictEntry ParseFreedictEntry(std::string_view text) {
    FreedictEntry entry;
    // The words seen and the next sense number last for the whole entry, so a word repeated under
    // a later sense is not added again.
    std::unordered_set<std::string> seen;
    int nextSense = 1;
    bool first = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first line is taken as the headword line even if it is blank.
        if (first) {
            first = false;
            ReadHeadwordLine(line, entry);
            continue;
        }
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) continue;
        // The indent is read from the untrimmed line, which cannot be empty here because its
        // trimmed text is not. Of the indented lines, only synonyms and those with exactly one
        // blank before "[" are used; the others are skipped.
        if (IsSpace(line.front())) {
            if (trimmed.starts_with("Synonym:") || trimmed.starts_with("Synonyms:")) {
                AddSynonyms(trimmed, entry);
            } else if (line.size() > 1 && line[0] == ' ' && line[1] == '[') {
                // A translation that begins with its register, "[coll.] das A und O".
                AddTranslations(trimmed, entry, seen);
            }
            continue;
        }
        if (trimmed.front() == '"') continue;  // an example at the margin
        AddTranslations(WithoutSenseNumber(trimmed, nextSense), entry, seen);
    }
    return entry;
}

}  // namespace kalm
