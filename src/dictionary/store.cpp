#include "dictionary/store.h"

namespace kalm {

uint8_t GroupCount = LanguageCount;

DictionaryStore& Store() {
    static DictionaryStore store;
    return store;
}

void ResetStore() {
    Store() = DictionaryStore{};
    GroupCount = LanguageCount;
}

}  // namespace kalm
