// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one owner of the process-wide state. Every piece of it is a named member of Program
// below; an area above this layer defines the type of its own piece and keeps its accessor
// (Store(), Languages(), Splash(), ...), which reads the piece through this root. Tests put
// everything back with one ResetProgram().

#include <new>

#include "program/identity.h"

namespace kalm {

// The types of the areas above this layer, defined there.
struct DictionaryStore;      // dictionary/store.h: the loaded pair
struct LanguageTables;       // languages/text_tables.h: the language file's tables
struct SplashState;          // dictionary/progress.h: where progress goes
struct LoadFolderLock;       // dictionary/folder_access.cpp: the running loads' folder lock
struct PreparationSettings;  // dictionary/load_ahead.h: how files are read ahead
struct LogState;             // ordering/load_logs.cpp: the event log
struct GuardState;           // program/prev_inst.cpp: the instance guard
struct TableImportHooks;     // import/table_import_run.cpp: the table import's test hook
namespace gui {
struct BoxState;     // program/plain_text.cpp: the message boxes
struct StudyState;   // study/speech.cpp: the speaker factory
struct WindowState;  // app/windows.h: the windows and what they remember
}  // namespace gui

// One piece of the process-wide state whose type an area above this layer defines. The
// area's accessor makes it with its defaults on first use (Get, where the type is complete);
// from then on it stays at one address until the program ends, so references taken once
// stay valid. Reset rebuilds it with its defaults where it stands.
template <typename T>
class Owned {
public:
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (m_part != nullptr) m_drop(m_part);
    }

    T& Get() {
        if (m_part == nullptr) {
            // T() rather than T{}: clang 14 fails on the brace form for the largest tables.
            m_part = new T();
            m_renew = [](T* part) {
                // In place: some pieces are too large for a temporary on the stack.
                part->~T();
                ::new (static_cast<void*>(part)) T();
            };
            m_drop = [](T* part) { delete part; };
        }
        return *m_part;
    }

    void Reset() {
        if (m_part != nullptr) m_renew(m_part);
    }

private:
    T* m_part = nullptr;
    void (*m_renew)(T*) = nullptr;
    void (*m_drop)(T*) = nullptr;
};

class Program {
public:
    AppState App;                          // identity, language choice, placement, search text
    Owned<DictionaryStore> Store;          // Store()
    Owned<LanguageTables> Languages;       // Languages()
    Owned<SplashState> Splash;             // Splash()
    Owned<LoadFolderLock> LoadFolder;      // the rewrites' read lock of the running loads
    Owned<PreparationSettings> LookAhead;  // PreparationAhead(), set by tests
    Owned<LogState> Logs;                  // the event log, closed by a reset
    Owned<GuardState> Guard;               // the instance guard's lock and listener
    Owned<gui::BoxState> Boxes;            // whether message boxes still ask, the open one
    Owned<gui::StudyState> Study;          // the speaker factory, set by tests
    Owned<gui::WindowState> Windows;       // frmListMenu, frmSplash, frmAbout, frmSearch, ...
    Owned<TableImportHooks> TableImport;   // kalmimport's read hook, set by tests

    // Everything back to its defaults, in place, in the order of the members above (the
    // windows' state after the parts the windows read); the rename hook of the layer below
    // and its noted termination request are cleared too.
    void Reset();
};

// The root of the running program.
Program& TheProgram();

// Everything the program keeps back to how it starts (tests).
void ResetProgram();

}  // namespace kalm
