// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/freedict_records.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "languages/language_slots.h"
#include "languages/text_tables.h"
#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace kalm {

namespace {

// Turns parsed dictionary entries into record lines in the code page bytes of their language
// slots. FreedictMapper::Add takes an entry through the steps: it encodes the headword and
// translations, derives word type and gender from the tags, fills the slot's record buffer for the
// source record and, for both directions, has ReverseRecordLine build a target record per
// translation. Words that cannot be used are counted with a few examples in LeftOutCounts, which
// are added up when several mappers share the work. The language tables must be loaded before a
// mapper is constructed, because it keeps copies of what it needs from them.
constexpr size_t ExamplesPerReason = 3;

// Unicode to byte for the upper half of a code page, sorted by code point.
using UpperHalf = std::vector<std::pair<char32_t, unsigned char>>;

UpperHalf MakeUpperHalf(int codePage) {
    UpperHalf table;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char32_t c = CodePageToUnicode(codePage, static_cast<unsigned char>(b));
        // U+FFFD marks a byte to which the code page gives no character; it is skipped so that no
        // text is encoded to such a byte. For 1252 the byte 0x80 gives the pair of U+20AC and
        // 0x80.
        if (c != 0xFFFD) table.emplace_back(c, static_cast<unsigned char>(b));
    }
    std::sort(table.begin(), table.end());
    return table;
}

// Made once, before any lookup, so that workers may encode words side by side.
const UpperHalf& UpperHalfOf(int codePage) {
    // The language runs this initialiser once even when several threads arrive together. The map
    // is not changed afterwards, so the returned references stay valid.
    static const std::map<int, UpperHalf> tables = [] {
        std::map<int, UpperHalf> made;
        for (const int page : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
            made.emplace(page, MakeUpperHalf(page));
        }
        return made;
    }();
    const auto found = tables.find(codePage);
    // Any other number is read as 1252, as the code page functions read it.
    return found != tables.end() ? found->second : tables.at(1252);
}

// Letters that Unicode has only for typography, and their plain spelling.
std::string_view PlainSpelling(char32_t c) {
    switch (c) {
        case 0x0132: return "IJ";
        case 0x0133: return "ij";
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
            return "-";
        // Empty tells EncodeWordForSlot that there is no substitute, and the word is left out. It
        // asks here only after the code page itself has no byte for the character.
        default: return {};
    }
}

}  // namespace

std::string_view LeftOutReasonText(LeftOutReason reason) {
    switch (reason) {
        case LeftOutReason::OutsideCodePage: return "a character outside the language's code page";
        case LeftOutReason::Separator: return "holds ` ^ or #, which separate the parts of a record";
        case LeftOutReason::ControlCharacter: return "a control character or malformed UTF-8";
        case LeftOutReason::TooLong: return "an explanation rather than a word (over 60 characters)";
        case LeftOutReason::BeyondTwenty: return "past the 20 translations a record holds";
        case LeftOutReason::NoTranslation: return "an entry without a translation";
    }
    return {};
}

size_t LeftOutCounts::Total() const {
    size_t total = 0;
    for (const size_t n : Count) total += n;
    return total;
}

void LeftOutCounts::Add(const LeftOutCounts& other) {
    // Each side holds the first examples of its own entries in the order met, so the first of
    // both are among them; an entry's words come from one side and keep their order.
    std::vector<LeftOutWord> both = std::move(Examples);
    both.insert(both.end(), other.Examples.begin(), other.Examples.end());
    std::stable_sort(both.begin(), both.end(), [](const LeftOutWord& a, const LeftOutWord& b) {
        return a.IndexLine < b.IndexLine;
    });
    Examples.clear();
    std::array<size_t, LeftOutReasonCount> examples{};
    for (LeftOutWord& word : both) {
        if (examples[static_cast<size_t>(word.Reason)]++ < ExamplesPerReason) {
            Examples.push_back(std::move(word));
        }
    }
    for (size_t r = 0; r < Count.size(); ++r) Count[r] += other.Count[r];
}

// Works through the word one code point at a time and stops at the first that cannot be written,
// which decides the reason. Bytes may then hold the part before it, so a caller has to look at Ok
// first.
EncodedWord EncodeWordForSlot(std::string_view utf8, int codePage) {
    EncodedWord out;
    out.Bytes.reserve(utf8.size());
    const UpperHalf& upper = UpperHalfOf(codePage);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> decoded = NextCodePoint(utf8, pos);
        // The 0 merely stands in for malformed input, which the next test catches through the
        // empty optional.
        const char32_t c = decoded.value_or(0);
        // Covers the controls below 0x20, DEL at 0x7F and the range 0x80 to 0x9F. DEL has to be
        // caught here, or the ASCII branch below would let it through.
        if (!decoded || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out.Reason = LeftOutReason::ControlCharacter;
            return out;
        }
        // These characters divide a record line, into which ReverseRecordLine puts words without
        // escaping; "C#" is therefore left out rather than altered.
        if (c == '`' || c == '^' || c == '#') {
            out.Reason = LeftOutReason::Separator;
            return out;
        }
        if (c < 0x80) {
            out.Bytes.push_back(static_cast<char>(c));
            continue;
        }
        // Pairs compare by code point first, so with byte 0 the search lands on the first pair of
        // c if there is one, else on the next higher code point, which the test below rejects.
        // U+00E9 gives byte 0xE9 in 1252 and is not found in 1251.
        const auto found = std::lower_bound(upper.begin(), upper.end(),
                                            std::pair<char32_t, unsigned char>(c, 0));
        if (found != upper.end() && found->first == c) {
            out.Bytes.push_back(static_cast<char>(found->second));
            continue;
        }
        const std::string_view plain = PlainSpelling(c);
        if (plain.empty()) {
            out.Reason = LeftOutReason::OutsideCodePage;
            return out;
        }
        out.Bytes += plain;
    }
    out.Ok = true;
    return out;
}

// The first tag that tells a word type decides, and unknown tags are passed over. A gender or
// plural tag counts as Noun at its place in the order, so "pl" before "adj" gives Noun.
std::string_view WordTypeNameOfTags(const std::vector<std::string>& tags, bool nIsNeuter) {
    struct Name {
        std::string_view tag;
        std::string_view wordType;
    };
    static constexpr Name Names[] = {
        {"n", "Noun"},           {"v", "Verb"},          {"vt", "Verb"},
        {"vi", "Verb"},          {"adj", "Adjective"},   {"adv", "Adverb"},
        {"pron", "Pronoun"},     {"prep", "Preposition"}, {"conj", "Conjunction"},
        {"int", "Interjection"}, {"interj", "Interjection"}, {"num", "Numeral"},
        {"art", "Article"},      {"ptcl", "Particle"},
    };
    for (const std::string& tag : tags) {
        if (tag == "n" && nIsNeuter) return "Noun";
        for (const Name& name : Names) {
            if (tag == name.tag) return name.wordType;
        }
        // A gender or plural tells a noun.
        if (!GenderNameOfTags({tag}, nIsNeuter).empty()) return "Noun";
    }
    return {};
}

// The first gender tag wins. A bare "n" can mean noun or neuter, so the caller says which: the
// tags "n" and "pl" give plural when nIsNeuter is false and neuter when it is true.
std::string_view GenderNameOfTags(const std::vector<std::string>& tags, bool nIsNeuter) {
    for (const std::string& tag : tags) {
        if (tag == "masc" || tag == "m") return "masculine";
        if (tag == "fem" || tag == "f") return "feminine";
        if (tag == "neut" || (tag == "n" && nIsNeuter)) return "neuter";
        if (tag == "pl") return "plural";
    }
    return {};
}

// Copies what the entries need from the language tables, so tables loaded later do not reach a
// mapper already made.
FreedictMapper::FreedictMapper(int sourceSlot, int targetSlot, bool bothDirections)
    : m_sourceSlot(sourceSlot),
      m_targetSlot(targetSlot),
      m_both(bothDirections),
      m_targetGendered(LanguageSlot(targetSlot).genderTags),
      m_source(sourceSlot),
      m_target(targetSlot) {
    const LanguageTables& tables = Languages();
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        m_codePage[static_cast<size_t>(slot)] = CodePageForCharset(tables.FontCharset[slot]);
    }
    // One element more than there are rows, so that the row number is both the index and the code
    // stored in a record; 0 is left to mean none.
    m_wordTypeNames.resize(WordTypeRows + 1);
    for (int row = 1; row <= WordTypeRows; ++row) {
        // Trimmed and lowered once here, so a lookup has just the asked name to lower. The names
        // asked for are the English ones of WordTypeNameOfTags, such as "Noun", and column 1 has
        // to hold them for a match.
        m_wordTypeNames[static_cast<size_t>(row)] = LowerAscii(TrimBlanks(tables.WordTypeNames[row][1]));
    }
    m_genderNames.resize(GenderRows + 1);
    for (int row = 1; row <= GenderRows; ++row) {
        m_genderNames[static_cast<size_t>(row)] = LowerAscii(TrimBlanks(tables.GenderNames[row][1]));
    }
}

int FreedictMapper::WordTypeCode(std::string_view name) const {
    // Without this an empty name would match the first row whose own name is empty. A name the
    // table lacks also gives 0, the same as no word type.
    if (name.empty()) return 0;
    const std::string lower = LowerAscii(name);
    for (size_t row = 1; row < m_wordTypeNames.size(); ++row) {
        if (m_wordTypeNames[row] == lower) return static_cast<int>(row);
    }
    return 0;
}

int FreedictMapper::GenderCode(std::string_view name) const {
    if (name.empty()) return 0;
    const std::string lower = LowerAscii(name);
    for (size_t row = 1; row < m_genderNames.size(); ++row) {
        if (m_genderNames[row] == lower) return static_cast<int>(row);
    }
    return 0;
}

void FreedictMapper::Note(LeftOutReason reason, std::string_view word, int indexLine) {
    // The count rises for each word left out, while the text is copied for the first three of a
    // reason.
    if (++m_leftOut.Count[static_cast<size_t>(reason)] <= ExamplesPerReason) {
        m_leftOut.Examples.push_back({reason, std::string(word), indexLine});
    }
}

bool FreedictMapper::Encode(std::string_view utf8, int slot, int indexLine, std::string& bytes) {
    // On failure the word is noted here and `bytes` is left unchanged, so callers need not note it
    // again.
    EncodedWord encoded = EncodeWordForSlot(utf8, m_codePage[static_cast<size_t>(slot)]);
    if (!encoded.Ok) {
        Note(encoded.Reason, utf8, indexLine);
        return false;
    }
    bytes = std::move(encoded.Bytes);
    return true;
}

void FreedictMapper::Add(const FreedictEntry& entry, int indexLine) {
    std::string headword;
    if (entry.Headword.Text.empty()) {
        Note(LeftOutReason::NoTranslation, entry.Headword.Text, indexLine);
        return;
    }
    // Without a headword in the slot's code page there is no record to make, so the whole entry is
    // dropped in both directions.
    if (!Encode(entry.Headword.Text, m_sourceSlot, indexLine, headword)) return;

    m_translations.clear();
    for (const FreedictWord& word : entry.Translations) {
        // Tested before encoding, so a long explanation is counted as TooLong even if it also
        // holds characters that could not be encoded.
        if (word.Text.size() > MaxTranslationLength) {
            Note(LeftOutReason::TooLong, word.Text, indexLine);
            continue;
        }
        std::string bytes;
        if (!Encode(word.Text, m_targetSlot, indexLine, bytes)) continue;
        // Stands after encoding so that a word that cannot be written is counted under its own
        // reason; just the usable ones past the limit count as BeyondTwenty.
        if (m_translations.size() == static_cast<size_t>(MaxTranslations)) {
            Note(LeftOutReason::BeyondTwenty, word.Text, indexLine);
            continue;
        }
        // Keeps a pointer into entry.Translations, valid while this call runs; the list is a
        // member reused between entries and is cleared before it is filled.
        m_translations.push_back({std::move(bytes), &word});
    }
    // Counted in addition to the words themselves: an entry whose two translations both fail adds
    // three to the total.
    if (m_translations.empty()) {
        Note(LeftOutReason::NoTranslation, entry.Headword.Text, indexLine);
        return;
    }

    // The headword's own tags first; without them the word type its translations agree on.
    std::string_view wordType = WordTypeNameOfTags(entry.Headword.Tags, false);
    // Untagged translations do not vote: Noun, untagged, Noun gives Noun, while Noun and Verb
    // together give no type.
    if (wordType.empty()) {
        for (const Translation& t : m_translations) {
            const std::string_view name = WordTypeNameOfTags(t.Word->Tags, m_targetGendered);
            if (name.empty()) continue;
            if (wordType.empty()) {
                wordType = name;
            } else if (wordType != name) {
                wordType = {};
                break;
            }
        }
    }
    const int wordTypeCode = WordTypeCode(wordType);

    WordRecordBuffer& record = RecordBuffer(m_sourceSlot);
    // The buffer still holds the fields of the entry before; without clearing, its past tense or
    // synonyms would pass into this record.
    ClearRecord(m_sourceSlot);
    record.Headword = headword;
    record.WordType = static_cast<int8_t>(wordTypeCode);
    record.Gender = static_cast<int8_t>(GenderCode(GenderNameOfTags(entry.Headword.Tags, false)));
    // Exactly two forms are taken as past tense and past participle, such as "sang" and "sung".
    // They are stored together or not at all, so one that cannot be encoded drops both.
    if (wordType == "Verb" && entry.Forms.size() == 2) {
        std::string past;
        std::string participle;
        if (Encode(entry.Forms[0], m_sourceSlot, indexLine, past) &&
            Encode(entry.Forms[1], m_sourceSlot, indexLine, participle)) {
            record.PastTense = std::move(past);
            record.PastParticiple = std::move(participle);
        }
    }
    size_t synonyms = 0;
    for (const std::string& synonym : entry.Synonyms) {
        if (synonyms == static_cast<size_t>(MaxSynonyms)) break;
        std::string bytes;
        // The index rises only on success, so a synonym that cannot be encoded leaves no gap.
        // Those past MaxSynonyms are dropped without being counted.
        if (Encode(synonym, m_sourceSlot, indexLine, bytes)) record.Synonyms[synonyms++] = std::move(bytes);
    }
    WordList& group = record.Translations[static_cast<size_t>(m_targetSlot)];
    for (size_t k = 0; k < m_translations.size(); ++k) group[k] = m_translations[k].Bytes;
    EncodeRecord(m_sourceSlot);
    // Records of one word keep the order of the index, whatever the order of reading.
    m_source.Add(record.RecordLine, 0, static_cast<uint32_t>(indexLine));

    if (!m_both) return;
    std::string line;
    // Makes a record per translation, with the headword as its single translation: "house" with
    // "huis" and "woning" gives two target records that both lead to "house".
    for (const Translation& t : m_translations) {
        const std::string_view ownType = WordTypeNameOfTags(t.Word->Tags, m_targetGendered);
        // A translation without a type of its own takes that of the headword. Gender is not passed
        // on in this way, as it belongs to the word in its own language.
        const int type = ownType.empty() ? wordTypeCode : WordTypeCode(ownType);
        const int gender = GenderCode(GenderNameOfTags(t.Word->Tags, m_targetGendered));
        ReverseRecordLine(t.Bytes, type, gender, m_sourceSlot, headword, line);
        m_target.Add(line, 0, static_cast<uint32_t>(indexLine));
    }
}

void ReverseRecordLine(std::string_view headword, int wordType, int gender, int group,
                       std::string_view translation, std::string& line) {
    // The canonical form of a record that has nothing else: fields 0 to 10, each followed by
    // a grave accent; field 10 has every group, the translation in its own.
    line.assign(headword);
    line += '`';
    line += std::to_string(wordType);
    line += "``";
    // No gender leaves field 3 empty, whereas a missing word type is written as 0 in field 1.
    if (gender > 0) line += std::to_string(gender);
    // The first of these seven marks ends field 3, the other six end the empty fields 4 to 9.
    line += "```````";
    // Writes a separator between groups even where they are empty: with 3 groups and the
    // translation in group 2 the field is separator, translation, separator. A group outside 1 to
    // Groups() would leave the translation out.
    for (int g = 1; g <= Store().Groups(); ++g) {
        if (g > 1) line += GroupSeparator;
        if (g == group) line += translation;
    }
    line += '`';
}

}  // namespace kalm
