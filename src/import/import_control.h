// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the caller of an import may do while it runs: follow its progress and stop it. The
// import asks between its steps and once more before its first rename; a stop up to then
// leaves every file as it was, after it the import ends as it began.

#include <exception>

namespace kalm {

class ImportControl {
public:
    virtual ~ImportControl() = default;
    // Whether the caller wants the import stopped.
    virtual bool Cancelled() = 0;
    // How far the import has come, 0 to 100.
    virtual void Progress(int /*percent*/) {}
    // The renames begin: a stop no longer applies.
    virtual void Committing() {}
    // The folder's lock is taken; called once as the wait for it begins.
    virtual void WaitingForFolder() {}
};

// Thrown where an import stops because its caller asked it to; no file has changed.
class ImportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The import was cancelled"; }
};

// Throws ImportCancelled when `control` (which may be null) asks to stop.
inline void StopIfCancelled(ImportControl* control) {
    if (control != nullptr && control->Cancelled()) throw ImportCancelled();
}

}  // namespace kalm
