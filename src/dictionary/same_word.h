#pragma once
// The keys of a record, the order of records and when two records are one word: the one rule
// that loading, its preparation ahead, the order check, the sort and the imports share.

#include <string>
#include <string_view>

namespace kalm {

// Both keys of a record line as loading computes them: the identity key, and the sort key of
// its headword `headword` (the whole key, which the identity key cuts at 30 characters).
void KeysOfLine(int slot, std::string_view line, std::string_view headword, std::string& identity,
                std::string& sort);

// The order of entries: by identity key, and where those agree by the whole sort key of the
// headword. Negative, 0 or positive as entry a stands before, with or after entry b. Entries
// whose keys agree are in order either way, whatever their headwords: the order check and the
// loader use it, so a file in this order is never sorted or logged.
int CompareEntryKeys(std::string_view identityA, std::string_view sortA, std::string_view identityB,
                     std::string_view sortB);

// The order a sort makes, within that of CompareEntryKeys: entries whose keys agree go by the
// bytes of their headwords, so that equal spellings stand together and merge (a stable sort
// keeps the file's order among those).
int CompareForSort(std::string_view identityA, std::string_view sortA, std::string_view headwordA,
                   std::string_view identityB, std::string_view sortB, std::string_view headwordB);

// Whether two records are one word, which a merge makes one record: their identity keys agree
// and their headwords are the same bytes (so the headwords' whole sort keys agree as well).
// Headwords that differ in any byte, if only in case, an accent or a hyphen (Turkey and
// turkey, resume and résumé), are two words even though their keys agree.
bool SameWord(std::string_view identityA, std::string_view headwordA, std::string_view identityB,
              std::string_view headwordB);

}  // namespace kalm
