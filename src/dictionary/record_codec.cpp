// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/record_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ordering/sort_key.h"
#include "platform/byte_scan.h"
#include "platform/int_conv.h"

namespace kalm {

namespace {

enum Field {
    HeadwordField = 0,
    WordTypeField = 1,
    CategoryField = 2,
    GenderField = 3,
    AuxVerbField = 4,
    PastTenseField = 5,
    PastParticipleField = 6,
    LevelField = 7,
    SynonymField = 8,
    AntonymField = 9,
    TranslationField = 10,
    EncodedFields = 11,
};

// The buffers of the WorkerRecords alive on this thread, null on a thread without one.
thread_local std::array<WordRecordBuffer, LanguageCount + 1>* t_workerRecords = nullptr;

WordRecordBuffer& Record(int slot) { return RecordBuffer(slot); }

// Never more groups than there are slots to hold them.
int Groups() { return Store().Groups(); }

// Codes are held in 8 bits; larger values keep their low byte.
int8_t LowByte(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)); }

int8_t DecodeCode(std::string_view field) {
    return IsPresent(field) ? LowByte(StrToInt(field)) : 0;
}

// Appends only when there is something to append: most fields and many words are empty.
inline void AppendText(std::string& into, const char* p, const char* stop) {
    if (stop != p) into.append(p, static_cast<size_t>(stop - p));
}

// The bytes at which a scan through a field stops: the separators it looks for, and the
// field separator and the NUL that follow every field of a RecordLine (a std::string ends in
// a NUL), so that the scan needs no bound check. A NUL inside the field is an ordinary byte.
constexpr std::array<bool, 256> MakeStops(char a, char b) {
    std::array<bool, 256> stops{};
    stops[static_cast<uint8_t>(a)] = true;
    stops[static_cast<uint8_t>(b)] = true;
    stops[static_cast<uint8_t>(FieldSeparator)] = true;
    stops[0] = true;
    return stops;
}
constexpr std::array<bool, 256> ItemStops = MakeStops(ItemSeparator, ItemSeparator);
constexpr std::array<bool, 256> ListStops = MakeStops(ItemSeparator, GroupSeparator);

// The first byte at or after `p` that is one of `stops` other than the NUL, or `end`; the
// byte at `end` must be one of the stops.
inline const char* NextStop(const std::array<bool, 256>& stops, const char* p, const char* end) {
    while (true) {
        while (!stops[static_cast<uint8_t>(*p)]) ++p;
        if (p == end || *p != '\0') return p;
        ++p;
    }
}

// Cuts `text` at `separator` into at most parts.size() views; the text past the last part is
// dropped; missing parts stay as they were.
template <size_t N>
void SplitViews(std::string_view text, char separator, std::array<std::string_view, N>& parts) {
    size_t count = 0;
    size_t start = 0;
    while (count < N) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts[count++] = text.substr(start);
            break;
        }
        parts[count++] = text.substr(start, end - start);
        start = end + 1;
    }
}

void DecodeHeadField(std::string_view field, WordRecordBuffer& record) {
    const char* const begin = field.data();
    const char* const end = begin + field.size();
    const char* const stop = NextStop(ListStops, begin, end);
    AppendText(record.Headword, begin, stop);
    if (stop == end) return;
    const char* mark = stop;
    if (*stop == ItemSeparator) {
        mark = stop + 1;
        while (mark != end && *mark != GroupSeparator) ++mark;
        AppendText(record.Variant, stop + 1, mark);
        if (mark == end) return;
    }
    if (mark + 1 < end && mark[1] == '1') record.Marked = 1;
}

// The last character always joins the item before it is converted, even a "^": stored files
// rely on a field ending in "^" being refused.
void DecodeCategoryField(std::string_view field, std::array<int8_t, MaxCategories>& codes) {
    size_t k = 0;
    size_t start = 0;
    for (size_t i = 0; i < field.size() && k < MaxCategories; ++i) {
        const bool last = i + 1 == field.size();
        if (field[i] != ItemSeparator && !last) continue;
        const std::string_view item = field.substr(start, (last ? field.size() : i) - start);
        if (IsPresent(item)) codes[k] = LowByte(StrToInt(item));
        ++k;
        start = i + 1;
    }
}

template <size_t N>
void DecodeWordList(std::string_view field, WordSlots<N>& words) {
    const char* p = field.data();
    const char* const end = p + field.size();
    for (size_t k = 0; k < N; ++k) {
        const char* const stop = NextStop(ItemStops, p, end);
        AppendText(words[k], p, stop);
        if (stop == end) return;
        p = stop + 1;
    }
}

// One pass over the field. A group holding more than the maximum of words ends the whole
// field, later groups included.
void DecodeTranslationField(std::string_view field, WordRecordBuffer& record) {
    const int groups = Groups();
    if (groups < 1) return;
    int g = 1;
    size_t k = 0;
    const char* p = field.data();
    const char* const end = p + field.size();
    while (true) {
        const char* const stop = NextStop(ListStops, p, end);
        AppendText(record.Translations[g][k], p, stop);
        if (stop == end) return;
        p = stop + 1;
        if (*stop == GroupSeparator) {
            if (++g > groups) return;
            k = 0;
        } else if (++k == MaxTranslations) {
            return;
        }
    }
}

// The place of the first "^", "#" or field separator at or after `i`, or `size`.
size_t WordEnd(const char* data, size_t i, size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            const uint64_t hits = BytesEqualMask(word, ItemSeparator) |
                                  BytesEqualMask(word, GroupSeparator) |
                                  BytesEqualMask(word, FieldSeparator);
            if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits)) / 8;
        }
    }
    while (i < size && data[i] != ItemSeparator && data[i] != GroupSeparator &&
           data[i] != FieldSeparator) {
        ++i;
    }
    return i;
}

// The bytes marked in a BytesEqualMask: a multiply adds up the eight high bits (a popcount
// instruction is not there on every processor the program is built for).
size_t MarkedBytes(uint64_t mask) {
    return static_cast<size_t>(((mask >> 7) * 0x0101010101010101u) >> 56);
}

// The place of the first "#" or field separator at or after `i`, or `size`; adds the "^"
// before it to `items`.
size_t GroupEnd(const char* data, size_t i, size_t size, size_t& items) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            const uint64_t ends =
                BytesEqualMask(word, GroupSeparator) | BytesEqualMask(word, FieldSeparator);
            const uint64_t carets = BytesEqualMask(word, ItemSeparator);
            if (ends != 0) {
                const int at = std::countr_zero(ends);  // the high bit of the ending byte
                items += MarkedBytes(carets & ((uint64_t{1} << at) - 1));
                return i + static_cast<size_t>(at) / 8;
            }
            items += MarkedBytes(carets);
        }
    }
    for (; i < size && data[i] != GroupSeparator && data[i] != FieldSeparator; ++i) {
        items += data[i] == ItemSeparator;
    }
    return i;
}

// The first words of the groups of translation field `field` (which ends at the text's end or
// at a field separator) as DecodeTranslationField reads them, without storing the words: bit
// g - 1 is set for each group g whose first word is present, and `groupWord` views the first
// word of `group` (empty for a group that is not read). The words after a group's first are
// only counted, eight bytes at a time: they are most of a line's bytes.
uint8_t ReadFirstWords(std::string_view field, int group, std::string_view& groupWord) {
    groupWord = {};
    const int groups = Groups();
    if (groups < 1) return 0;
    const char* const data = field.data();
    const size_t size = field.size();
    uint8_t present = 0;
    size_t i = 0;
    for (int g = 1;; ++g) {
        const size_t start = i;
        i = WordEnd(data, i, size);
        const std::string_view word(data + start, i - start);
        if (g == group) groupWord = word;
        if (IsPresent(word)) present = static_cast<uint8_t>(present | (1u << (g - 1)));
        if (i < size && data[i] == ItemSeparator) {
            size_t items = 1;
            i = GroupEnd(data, i + 1, size, items);
            // A group holding more than the maximum of words ends the whole field.
            if (items >= static_cast<size_t>(MaxTranslations)) return present;
        }
        if (i == size || data[i] == FieldSeparator || g == groups) return present;
        ++i;  // past the group separator
    }
}

void AppendCode(std::string& line, int8_t code) {
    int value = code;
    if (value < 0) {
        line.push_back('-');
        value = -value;
    }
    char digits[3];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) line.push_back(digits[--n]);
}

// The words in position order up to the first blank one, joined by "^".
template <size_t N>
void AppendWordList(std::string& line, const WordSlots<N>& words) {
    for (size_t k = 0; k < N && IsPresent(words[k]); ++k) {
        if (k > 0) line.push_back(ItemSeparator);
        line.append(words[k]);
    }
}

}  // namespace

WordRecordBuffer& RecordBuffer(int slot) {
    if (t_workerRecords != nullptr) return t_workerRecords->at(static_cast<size_t>(slot));
    return Store().WordRecord.at(static_cast<size_t>(slot));
}

WorkerRecords::WorkerRecords()
    : m_buffers(std::make_unique<std::array<WordRecordBuffer, LanguageCount + 1>>()),
      m_previous(t_workerRecords) {
    t_workerRecords = m_buffers.get();
}

WorkerRecords::~WorkerRecords() { t_workerRecords = m_previous; }

void SplitText(std::string_view text, char separator, int lastIndex, std::span<std::string> parts) {
    if (lastIndex < 0 || parts.empty()) return;
    const size_t last = std::min(static_cast<size_t>(lastIndex), parts.size() - 1);
    for (size_t p = 0; p <= last; ++p) parts[p].clear();
    size_t p = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts[p].append(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos || p == last) return;
        ++p;
        start = end + 1;
    }
}

void ClearRecord(int slot) {
    WordRecordBuffer& record = Record(slot);
    record.Headword.clear();
    record.Variant.clear();
    record.PastTense.clear();
    record.PastParticiple.clear();
    record.Marked = 0;
    record.WordType = 0;
    record.Gender = 0;
    record.AuxVerb = 0;
    record.Level = 0;
    record.Categories.fill(0);
    record.Synonyms.Clear();
    record.Antonyms.Clear();
    // Group 0 is never used.
    for (int g = 1; g <= LanguageCount; ++g) record.Translations[g].Clear();
}

void DecodeRecord(int slot) {
    ClearRecord(slot);
    WordRecordBuffer& record = Record(slot);
    // Views into RecordLine, which decoding never changes. Of the twenty fields a line may
    // have, those past field 10 mean nothing, so the split stops there. A missing field is
    // the empty view at the line's end, so that every field is followed by a stop byte.
    const std::string_view line = record.RecordLine;
    std::array<std::string_view, EncodedFields> fields;
    fields.fill(line.substr(line.size()));
    SplitViews(line, FieldSeparator, fields);

    DecodeHeadField(fields[HeadwordField], record);
    record.WordType = DecodeCode(fields[WordTypeField]);
    record.Gender = DecodeCode(fields[GenderField]);
    record.AuxVerb = DecodeCode(fields[AuxVerbField]);
    record.Level = DecodeCode(fields[LevelField]);
    DecodeCategoryField(fields[CategoryField], record.Categories);
    if (!fields[PastTenseField].empty()) record.PastTense.append(fields[PastTenseField]);
    if (!fields[PastParticipleField].empty()) {
        record.PastParticiple.append(fields[PastParticipleField]);
    }
    DecodeWordList(fields[SynonymField], record.Synonyms);
    DecodeWordList(fields[AntonymField], record.Antonyms);
    DecodeTranslationField(fields[TranslationField], record);
}

RecordGlance GlanceRecord(std::string_view line, int group) {
    // Field 10 is read only as far as the group sought, and its end found on the way.
    std::array<size_t, TranslationField> ends{};
    const size_t count = FindBytePlaces(line, FieldSeparator, ends.data(), ends.size());
    std::array<std::string_view, EncodedFields> fields;
    fields.fill(line.substr(line.size()));
    size_t start = 0;
    for (size_t f = 0; f < count; ++f) {
        fields[f] = line.substr(start, ends[f] - start);
        start = ends[f] + 1;
    }
    fields[count] = line.substr(start);
    // The codes in the order DecodeRecord converts them, so that the same text fails first.
    for (const Field field : {WordTypeField, GenderField, AuxVerbField, LevelField}) {
        DecodeCode(fields[field]);
    }
    std::array<int8_t, MaxCategories> categories{};
    DecodeCategoryField(fields[CategoryField], categories);

    RecordGlance glance;
    glance.Headword = HeadwordOf(fields[HeadwordField]);
    glance.PresentGroups = ReadFirstWords(fields[TranslationField], group, glance.FirstTranslation);
    return glance;
}

std::string_view HeadwordOf(std::string_view line) {
    return line.substr(0, WordEnd(line.data(), 0, line.size()));
}

uint8_t PresentFirstTranslations(std::string_view line) {
    std::array<size_t, TranslationField> separators{};
    if (FindBytePlaces(line, FieldSeparator, separators.data(), separators.size()) <
        TranslationField) {
        return 0;
    }
    std::string_view unused;
    return ReadFirstWords(line.substr(separators[TranslationField - 1] + 1), 0, unused);
}

size_t TranslationsOf(std::string_view line, int group,
                      std::array<std::string_view, MaxTranslations>& words) {
    std::array<size_t, TranslationField + 1> separators{};
    const size_t found = FindBytePlaces(line, FieldSeparator, separators.data(), separators.size());
    if (found < TranslationField || group < 1 || group > Groups()) return 0;
    const size_t begin = separators[TranslationField - 1] + 1;
    const size_t fieldEnd = found > TranslationField ? separators[TranslationField] : line.size();
    const std::string_view field = line.substr(begin, fieldEnd - begin);
    // Walked as DecodeTranslationField walks it: a group of more than the maximum of words
    // ends the whole field, so a later group then holds nothing.
    int g = 1;
    size_t k = 0;
    size_t count = 0;
    size_t i = 0;
    while (true) {
        const size_t start = i;
        while (i < field.size() && field[i] != ItemSeparator && field[i] != GroupSeparator) ++i;
        if (g == group) {
            const std::string_view word = field.substr(start, i - start);
            if (IsBlank(word)) return count;
            words[count++] = word;
        }
        if (i == field.size()) return count;
        if (field[i] == GroupSeparator) {
            if (g == group || ++g > Groups()) return count;
            k = 0;
        } else if (++k == MaxTranslations) {
            return count;
        }
        ++i;
    }
}

EntryDigest DigestOfEntries(int slot, const EntryTable& lines) {
    EntryDigestBuilder digest;
    digest.Reserve(lines.size());
    std::string key;
    for (const std::string_view line : lines) {
        const std::string_view headword = HeadwordOf(line);
        SortKeyInto(slot, headword, key);
        digest.Append(headword, key, PresentFirstTranslations(line));
    }
    return digest.Take();
}

void EncodeRecord(int slot) { EncodeRecord(slot, slot); }

void EncodeRecord(int slot, int keySlot) {
    WordRecordBuffer& record = Record(slot);
    for (std::string& synonym : record.Synonyms) {
        if (synonym == record.Headword) synonym.clear();
        if (IsBlank(synonym)) continue;
        for (std::string& antonym : record.Antonyms) {
            if (IsPresent(antonym) && antonym == synonym) antonym.clear();
        }
    }
    SortWordList(keySlot, record.Synonyms);
    SortWordList(keySlot, record.Antonyms);
    SortCategoryCodes(slot);

    std::string& line = record.RecordLine;
    line.clear();
    for (int field = 0; field < EncodedFields; ++field) {
        switch (field) {
            case HeadwordField:
                line.append(record.Headword);
                if (IsPresent(record.Variant)) {
                    line.push_back(ItemSeparator);
                    line.append(record.Variant);
                }
                break;
            case WordTypeField:
                AppendCode(line, record.WordType);
                break;
            case CategoryField: {
                bool first = true;
                for (int8_t code : record.Categories) {
                    if (code == 0) break;
                    if (code < 0) continue;
                    if (!first) line.push_back(ItemSeparator);
                    AppendCode(line, code);
                    first = false;
                }
                break;
            }
            case GenderField:
                if (record.Gender > 0) AppendCode(line, record.Gender);
                break;
            case AuxVerbField:
                if (record.AuxVerb > 0) AppendCode(line, record.AuxVerb);
                break;
            case PastTenseField:
                line.append(record.PastTense);
                break;
            case PastParticipleField:
                line.append(record.PastParticiple);
                break;
            case LevelField:
                if (record.Level > 0) AppendCode(line, record.Level);
                break;
            case SynonymField:
                AppendWordList(line, record.Synonyms);
                break;
            case AntonymField:
                AppendWordList(line, record.Antonyms);
                break;
            case TranslationField: {
                const int groups = Groups();
                for (int g = 1; g <= groups; ++g) {
                    if (g > 1) line.push_back(GroupSeparator);
                    const WordList& words = record.Translations[g];
                    line.append(words[0]);
                    for (size_t k = 1; k < words.size() && IsPresent(words[k]); ++k) {
                        line.push_back(ItemSeparator);
                        line.append(words[k]);
                    }
                }
                break;
            }
            default:
                break;
        }
        line.push_back(FieldSeparator);
    }
}

void SortWordList(int slot, std::span<std::string> words) {
    if (words.size() < 2) return;
    // Each word's key is computed once and travels with its word; a blanked word's key is the
    // empty key, as a fresh computation would give.
    thread_local std::vector<std::string> keys;
    if (keys.size() < words.size()) keys.resize(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) {
            keys[i].clear();  // the empty word's key, without the work
        } else {
            SortKeyInto(slot, words[i], keys[i]);
        }
    }

    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            // Only a present word can stand for a key: a present word after a blank one moves
            // up instead of being dropped for sharing the blank's key.
            if (IsPresent(words[i]) && keys[i] == keys[i + 1]) {
                words[i + 1].clear();
                keys[i + 1].clear();
            }
            if (IsPresent(words[i + 1]) && (keys[i] > keys[i + 1] || IsBlank(words[i]))) {
                std::swap(words[i], words[i + 1]);
                std::swap(keys[i], keys[i + 1]);
                exchanged = true;
            }
        }
    }
}

void SortCategoryCodes(int slot) {
    std::array<int8_t, MaxCategories>& codes = Record(slot).Categories;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t i = 0; i + 1 < codes.size(); ++i) {
            if (codes[i] == codes[i + 1]) codes[i + 1] = 0;
            if (codes[i + 1] != 0 && (codes[i + 1] < codes[i] || codes[i] == 0)) {
                std::swap(codes[i], codes[i + 1]);
                exchanged = true;
            }
        }
    }
}

}  // namespace kalm
