#include "dictionary/store.h"

#include "program/program.h"

namespace kalm {

DictionaryStore& Store() { return TheProgram().Part<DictionaryStore>(); }

void ResetStore() { Store() = DictionaryStore{}; }

}  // namespace kalm
