#include "dictionary/store.h"

#include "program/program.h"

namespace kalm {

DictionaryStore& Store() {
    // A part keeps its address for the whole run, so the look-up is done once.
    static DictionaryStore& store = TheProgram().Part<DictionaryStore>();
    return store;
}

void ResetStore() { Store() = DictionaryStore{}; }

}  // namespace kalm
