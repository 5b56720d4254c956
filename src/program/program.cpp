/*
 * Makes the one program object on first use, hands out the index of each part type, and resets
 * everything in place.
 */
#include "program/program.h"

#include <atomic>

namespace kalm {

size_t Program::NewPartIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Program::Reset() {
    App = AppState{};
    for (const std::unique_ptr<Held>& held : m_parts) {
        if (held) held->Reset();
    }
}

Program& TheProgram() {
    static Program program;
    return program;
}

void ResetProgram() { TheProgram().Reset(); }

}  // namespace kalm
