#include "dictionary/same_word.h"

#include <utility>

#include "ordering/record_layout.h"
#include "ordering/sort_key.h"

namespace kalm {

void KeysOfLine(int slot, std::string_view line, std::string_view headword, std::string& identity,
                std::string& sort) {
    thread_local std::string fieldZero;
    IdentityKeyInto(slot, line, identity, fieldZero);
    // Field 0 is the headword itself unless a variant or mark follows it.
    const size_t headwordEnd = headword.size();
    if (headwordEnd == line.size() || line[headwordEnd] == FieldSeparator) {
        std::swap(sort, fieldZero);
    } else {
        SortKeyInto(slot, headword, sort);
    }
}

int CompareEntryKeys(std::string_view identityA, std::string_view sortA, std::string_view identityB,
                     std::string_view sortB) {
    if (const int c = identityA.compare(identityB); c != 0) return c;
    return sortA.compare(sortB);
}

int CompareForSort(std::string_view identityA, std::string_view sortA, std::string_view headwordA,
                   std::string_view identityB, std::string_view sortB, std::string_view headwordB) {
    if (const int c = CompareEntryKeys(identityA, sortA, identityB, sortB); c != 0) return c;
    return headwordA.compare(headwordB);
}

bool SameWord(std::string_view identityA, std::string_view headwordA, std::string_view identityB,
              std::string_view headwordB) {
    return identityA == identityB && headwordA == headwordB;
}

}  // namespace kalm
