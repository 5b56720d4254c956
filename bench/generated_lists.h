// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated word lists that look like an imported FreeDict English-German pair: English
// headwords with German translations in slot 1, German ones with English translations in
// slot 3, phrases, duplicates, now and then a gender, categories and synonyms; and language
// configuration files for them. The same seed gives the same list.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "program/slots.h"

namespace kalm::bench {

// Word parts that GeneratedWord joins at random. Both lists need at least one entry, because the
// distributions run up to size() - 1, which wraps round to a huge index for an empty list.
struct Vocabulary {
    std::vector<const char*> syllables;
    std::vector<const char*> endings;
    bool capitalNouns = false;
};

inline const Vocabulary English{
    {"a",  "ab", "ac",  "al", "an", "ar", "as", "at", "ba", "be",  "bi", "bo", "bu",  "ca", "ce",
     "ci", "co", "con", "cu", "da", "de", "di", "do", "ed", "el",  "en", "er", "ex",  "fa", "fe",
     "fi", "fo", "ga",  "ge", "go", "ha", "he", "hi", "ho", "hou", "in", "is", "it",  "ka", "la",
     "le", "li", "lo",  "ma", "me", "mi", "mo", "na", "ne", "no",  "ob", "on", "or",  "pa", "pe",
     "pi", "po", "pro", "ra", "re", "ri", "ro", "sa", "se", "si",  "so", "st", "sta", "ta", "te",
     "ti", "to", "tra", "tu", "un", "us", "va", "ve", "vi", "wa",  "we", "wi", "ya",  "ze"},
    {"tion", "ing", "ness", "ment", "er", "ly", "ed", "s", "able", "ity", "ous", "use"},
    false};

// Umlauts and the sharp s are single bytes, as in Latin-1, not UTF-8. A hex escape swallows all
// hex digits that follow it, so a syllable with a letter a to f straight after one would have to
// be split into two literals.
inline const Vocabulary German{
    {"ab",   "an",  "auf",  "aus",  "be",  "bei",  "ein",   "ent",   "er",     "ge",        "her",
     "hin",  "mit", "nach", "ver",  "vor", "zer",  "zu",    "bau",   "berg",   "blu",       "dach",
     "dor",  "fa",  "fel",  "frei", "gar", "hand", "haus",  "hei",   "kra",    "la",        "mann",
     "me",   "mei", "na",   "ober", "ra",  "re",   "schu",  "sta",   "stein",  "tag",       "te",
     "tier", "un",  "wal",  "was",  "we",  "zei",  "k\xFC", "m\xF6", "tr\xE4", "gr\xFC\xDF"},
    {"ung", "keit", "heit", "en", "er", "lich", "isch", "chen", "schaft", "ig"},
    true};

// The words depend on the sequence of draws from `random`, so adding, dropping or moving a draw
// changes the words after it for the same seed.
inline std::string GeneratedWord(std::mt19937& random, const Vocabulary& vocabulary, bool noun) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<size_t> syllable(0, vocabulary.syllables.size() - 1);
    std::uniform_int_distribution<size_t> ending(0, vocabulary.endings.size() - 1);
    std::string word;
    // Two to four syllables: draws of 37 and 10 give 2 + 1 + 1 = 4.
    const int count = 2 + percent(random) % 2 + (percent(random) < 25 ? 1 : 0);
    for (int i = 0; i < count; ++i) word += vocabulary.syllables[syllable(random)];
    if (percent(random) < 45) word += vocabulary.endings[ending(random)];
    // Subtracting 32 makes an ASCII letter a capital ('h' 104 becomes 'H' 72); the range test
    // keeps other bytes from being altered.
    if (noun && vocabulary.capitalNouns && word[0] >= 'a' && word[0] <= 'z') word[0] -= 32;
    return word;
}

inline std::string Phrase(std::mt19937& random, const Vocabulary& vocabulary, bool noun) {
    std::uniform_int_distribution<int> percent(0, 99);
    const int roll = percent(random);
    // Of 100 rolls, 72 give one word, 20 give two and 8 give three.
    const int words = roll < 72 ? 1 : roll < 92 ? 2 : 3;
    std::string phrase;
    for (int i = 0; i < words; ++i) {
        if (i > 0) phrase += ' ';
        // Only the first word can get the noun's capital.
        phrase += GeneratedWord(random, vocabulary, noun && i == 0);
    }
    return phrase;
}

// Joins phrases with '^', at least one and at most `most`, which must be 1 or more. Repeats within
// a list are not filtered out.
inline std::string Phrases(std::mt19937& random, const Vocabulary& vocabulary, int most,
                           bool noun) {
    std::uniform_int_distribution<int> count(1, most);
    std::string list;
    // The smaller of two draws favours short lists: with `most` 6, one phrase comes up in 11 of 36
    // cases and six in 1 of 36.
    const int n = std::min(count(random), count(random));
    for (int i = 0; i < n; ++i) {
        if (i > 0) list += '^';
        list += Phrase(random, vocabulary, noun);
    }
    return list;
}

// One record of `slot` whose translations go to `other`.
inline std::string GeneratedRecord(std::mt19937& random, int slot, int other,
                                   const std::string& head, int wordType) {
    std::uniform_int_distribution<int> percent(0, 99);
    const Vocabulary& own = slot == 1 ? English : German;
    const Vocabulary& foreign = slot == 1 ? German : English;
    const bool noun = wordType == 1;
    // Fields are separated by backticks and an empty field keeps its separator, so each record has
    // ten of them before the translations. A noun "Haus" with 3 in its fourth field and no other
    // extras starts "Haus`1``3```````".
    std::string line = head + '`' + std::to_string(wordType) + '`';
    if (percent(random) < 6) line += std::to_string(1 + percent(random) % 40);
    line += '`';
    if (slot != 1 && noun && percent(random) < 60) line += std::to_string(1 + percent(random) % 3);
    line += "`````";
    if (percent(random) < 12) line += Phrases(random, own, 3, noun);
    line += "``";
    // Each language has its place between the '#' signs, so empty groups are written too; an
    // `other` outside 1 to LanguageCount would leave the record without translations.
    for (int g = 1; g <= kalm::LanguageCount; ++g) {
        if (g > 1) line += '#';
        if (g == other) line += Phrases(random, foreign, 6, noun);
    }
    return line;
}

// `count` records of `slot` in no order; one in sixteen is followed by another record of the
// same headword.
inline std::vector<std::string> GeneratedList(int count, int slot, int other, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<std::string> lines;
    // Two more than `count`, for the header lines. `count` must not be negative, as the cast would
    // turn it into a huge size.
    lines.reserve(static_cast<size_t>(count) + 2);
    lines.push_back("#R:" + std::to_string(count));
    lines.push_back("# generated word list");
    const Vocabulary& own = slot == 1 ? English : German;
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    while (static_cast<int>(records.size()) < count) {
        const int roll = percent(random);
        // The last tenth of the rolls spreads over rarer types: 90 to 95 give 10 to 15, and 96 to
        // 99 give 4 to 7.
        const int wordType = roll < 55 ? 1 : roll < 75 ? 2 : roll < 90 ? 3 : 4 + roll % 12;
        const std::string head = Phrase(random, own, wordType == 1);
        records.push_back(GeneratedRecord(random, slot, other, head, wordType));
        // The size is tested again so that a second record cannot push the list past the count
        // announced in the "#R:" line.
        if (percent(random) < 6 && static_cast<int>(records.size()) < count) {
            records.push_back(GeneratedRecord(random, slot, other, head, 1 + percent(random) % 3));
        }
    }
    // Only the records are shuffled, so the header lines stay on top while records of one headword
    // drift apart.
    std::shuffle(records.begin(), records.end(), random);
    for (std::string& record : records) lines.push_back(std::move(record));
    return lines;
}

// Ends each line with CR LF and replaces an existing file; an empty list leaves a file of zero
// bytes, which gui_bench uses for its empty data files.
inline void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    // One test after the loop also catches a failed open, since the stream stays in its failed
    // state and ignores the writes.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

inline std::vector<std::string> Configuration(const char* language, int slot) {
    std::vector<std::string> lines = {"FONTCHAR=0", "FONTNAME=DejaVu Sans"};
    for (int s = 1; s <= kalm::LanguageCount; ++s) {
        // Only the file's own slot gets the real name: for slot 3 and "Deutsch" the lines include
        // "LD1,other" and "LD3,Deutsch".
        lines.push_back("LD" + std::to_string(s) + "," + (s == slot ? language : "other"));
    }
    lines.push_back("WT01,noun");
    lines.push_back("C01,food");
    for (int m = 1; m <= 137; ++m) {
        std::string line = "M";
        line += std::to_string(m);
        line += ",text ";
        line += std::to_string(m);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace kalm::bench
