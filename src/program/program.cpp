// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program.h"

#include "platform/atomic_replace.h"
#include "platform/termination_request.h"

namespace kalm {

// Holds the one Program, built on the first TheProgram() call, and resets it: App is assigned
// afresh, while a piece never used stays unmade, since Owned::Reset only rebuilds what Get has
// created.
void Program::Reset() {
    App = AppState{};
    Store.Reset();
    Languages.Reset();
    Splash.Reset();
    LoadFolder.Reset();
    LookAhead.Reset();
    Logs.Reset();
    Guard.Reset();
    Boxes.Reset();
    Study.Reset();
    Windows.Reset();
    TableImport.Reset();
    SetBeforeRenameHookForTesting({});
    ForgetTerminationRequest();
}

Program& TheProgram() {
    static Program program;
    return program;
}

void ResetProgram() { TheProgram().Reset(); }

}  // namespace kalm
