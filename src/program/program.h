#pragma once
// The one owner of the process-wide state: the application state, and one piece of state for
// each area above this layer that has some (the dictionary store, the language tables, the
// splash state, the logs, the guard's state). Each area keeps its own accessor (App(),
// Store(), Languages(), Splash(), ...) and reads its state through this root; tests put
// everything back with one ResetProgram().

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "program/identity.h"

namespace kalm {

class Program {
public:
    AppState App;  // the application state: identity, language choice, placement, search text

    // The process-wide state of type `State` of an area above this layer, made with its
    // defaults on first use. It stays at one address until the program ends.
    template <typename State>
    State& Part();

    // The application state and every part back to their defaults, in place: references
    // taken before stay valid.
    void Reset();

private:
    struct Held {
        virtual ~Held() = default;
        virtual void Reset() = 0;
    };
    template <typename State>
    struct HeldState final : Held {
        State state{};
        // Rebuilt where it stands: some parts are too large for a temporary on the stack.
        void Reset() override {
            state.~State();
            ::new (static_cast<void*>(&state)) State{};
        }
    };

    static size_t NewPartIndex();
    template <typename State>
    static size_t PartIndex() {
        static const size_t index = NewPartIndex();
        return index;
    }

    std::vector<std::unique_ptr<Held>> m_parts;
};

// The root of the running program.
Program& TheProgram();

// Everything the program keeps back to how it starts (tests).
void ResetProgram();

template <typename State>
State& Program::Part() {
    const size_t index = PartIndex<State>();
    if (index >= m_parts.size()) m_parts.resize(index + 1);
    std::unique_ptr<Held>& held = m_parts[index];
    if (!held) held = std::make_unique<HeldState<State>>();
    return static_cast<HeldState<State>&>(*held).state;
}

}  // namespace kalm
