// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding a record line into its slot's WordRecord buffer, clearing it, building the
// canonical line of a merged record, and the small list operations these share.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/store.h"

namespace kalm {

// The record buffer of `slot` that this thread decodes into and encodes from: WordRecord[slot]
// of the store, or the buffer of the WorkerRecords alive on this thread. Every function below
// that names WordRecord[slot] uses this one.
WordRecordBuffer& RecordBuffer(int slot);

// While alive, gives the thread that made it record buffers of its own, so that workers can
// decode, merge and encode records side by side; the store's buffers stay the main thread's.
class WorkerRecords {
public:
    WorkerRecords();
    ~WorkerRecords();
    WorkerRecords(const WorkerRecords&) = delete;
    WorkerRecords& operator=(const WorkerRecords&) = delete;

private:
    std::unique_ptr<std::array<WordRecordBuffer, LanguageCount + 1>> m_buffers;
    std::array<WordRecordBuffer, LanguageCount + 1>* m_previous;
};

// Clears parts[0..L] and fills them from `text` split at `separator`; text past part L is
// ignored (nothing is written beyond part L).
void SplitText(std::string_view text, char separator, int lastIndex, std::span<std::string> parts);

// Empties every member of WordRecord[slot] except RecordLine.
void ClearRecord(int slot);

// Replaces the members of WordRecord[slot] by the fields of its RecordLine. Throws
// ConvertError on a present numeric field or category item that is no integer.
void DecodeRecord(int slot);

// What loading needs of most record lines, read as DecodeRecord reads them.
struct RecordGlance {
    std::string_view Headword;          // as DecodeRecord gives it
    std::string_view FirstTranslation;  // Translations[group][0] as DecodeRecord gives it
    uint8_t PresentGroups = 0;          // PresentFirstTranslations of the line
};

// Reads `line` as DecodeRecord would without filling a buffer: throws the ConvertError
// DecodeRecord would throw for it, and gives the headword and the first word of translation
// `group`, as views into `line`, and which groups have a first word.
RecordGlance GlanceRecord(std::string_view line, int group);

// The Headword DecodeRecord gives for `line`: the line up to its first "^", "#" or grave accent.
std::string_view HeadwordOf(std::string_view line);

// The groups of `line` whose first translation DecodeRecord would make present: bit g - 1
// for group g (1..GroupCount). Reads no number, so it never throws.
uint8_t PresentFirstTranslations(std::string_view line);

// The translations into `group` that the right list shows for `line`: the words of that group
// as DecodeRecord gives them, up to the first blank one, as views into `line`. Reads no number,
// so it never throws. Gives how many there are.
size_t TranslationsOf(std::string_view line, int group,
                      std::array<std::string_view, MaxTranslations>& words);

// The digest of the entry lines `lines` of `slot`, read from the lines themselves.
EntryDigest DigestOfEntries(int slot, const EntryTable& lines);

// Tidies the lists of WordRecord[slot] and replaces its RecordLine by the canonical line.
void EncodeRecord(int slot);

// The same, ordering the synonyms and antonyms by the keys of `keySlot`: a merge encodes in
// the scratch slot but must order and unite the words by their own language's keys.
void EncodeRecord(int slot, int keySlot);

// Orders `words` in place by SortKey of `slot`, one word per key, blanks last.
void SortWordList(int slot, std::span<std::string> words);

// Orders Categories of WordRecord[slot] ascending, each code once, zeros last.
void SortCategoryCodes(int slot);

}  // namespace kalm
