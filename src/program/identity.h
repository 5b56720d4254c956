// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's identity, taken from its executable's name, the other small process-wide
// state, and the settings file that keeps the language choice and the window placement.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "program/settings.h"

namespace kalm {

struct Placement {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct AppState {
    std::string AppDir;            // folder of the executable, ending with "/"
    std::string AppName;           // e.g. "Kalmviewennl"
    std::string SettingsIdentity;  // e.g. "Kalmduoennl"
    std::string LangCodeA = "en";
    std::string LangCodeB = "nl";
    std::string IniFileName;
    int32_t Lang = 0;
    int32_t LangA = 0;
    int32_t LangB = 0;
    uint8_t SeqLang = 0;
    Placement MainPlacement;
    std::string SearchText;
    std::string ProgramVersion = "1.0";
};

// The application state, kept by the program root (program/program.h).
AppState& App();
void ResetApp();

// The identity of an executable at `executablePath` (absolute, links kept): fills AppDir,
// AppName, SettingsIdentity, LangCodeA, LangCodeB and IniFileName of `state`. Pure.
void DeriveIdentityFromPath(std::string_view executablePath, AppState& state);

// DeriveIdentityFromPath of the path the program was started by (`argv0`), made absolute,
// falling back to /proc/self/exe when that path cannot be found.
void DeriveIdentity(const char* argv0);

// The absolute start path used for the identity.
std::string StartPath(const char* argv0);

// `path` with "..", "." and every link resolved: the file itself, whatever path led to it
// (the instance guard of a portable program is named after it); `path` unchanged when it
// cannot be resolved.
std::string CanonicalFilePath(const std::string& path);

// `path` made absolute against `currentDir` without touching the file system: "." parts and
// repeated "/" go, ".." and links stay as written. Pure.
std::string MakeAbsolutePath(std::string_view path, std::string_view currentDir);

// Whether `identity` is the shared settings identity of the viewer and its sibling quiz
// ("Kalmduo..." in any case): several programs then use one set of files, and none of them
// may reorder a file the others read. Pure.
bool IsSharedIdentity(std::string_view identity);

// Sets IniFileName, then Lang, LangA, LangB from the settings file with their defaults;
// values outside 1..8 give the defaults.
void ReadLanguageSettings();

// The language choice for the values read from the settings file: a pair with a slot outside
// 1..8 becomes 1, 2; then a `lang` outside 1..8 becomes the pair's first slot. Pure.
struct LanguageChoice {
    int32_t Lang = 0;
    int32_t LangA = 0;
    int32_t LangB = 0;
};
LanguageChoice ResolveLanguageChoice(int32_t lang, int32_t langA, int32_t langB);

// Lang, LangA and LangB as they are now, in this order.
std::array<SettingValue, 3> LanguageSettingValues();

// Writes LanguageSettingValues in one rewrite of the settings file; throws ProfileWriteError.
void WriteLanguageSettings();

// Whether the settings file holds an interface language (Setting::Lang); a first start
// without one takes the desktop's language.
bool LanguageSettingStored();

// The learner's view settings: the lists' zoom in percent (Setting::Zoom, 0 when missing)
// and whether entries show their grammar lines (Setting::ShowGrammar, off when missing). The
// writers throw ProfileWriteError.
int32_t ReadZoomSetting();
void WriteZoomSetting(int32_t percent);
bool ReadShowGrammarSetting();
void WriteShowGrammarSetting(bool show);
// Whether text selected in other applications is looked up (Setting::LookupSelection, off
// when missing or 0, on for any other number); the writer throws ProfileWriteError.
bool ReadLookupSelectionSetting();
void WriteLookupSelectionSetting(bool on);

// Reads the placement `setting` (a key of section AppName) into `placement`.
void ReadPlacement(Setting setting, Placement& placement);

// Writes "left,top,width,height" to the placement `setting`; throws ProfileWriteError.
void WritePlacement(Setting setting, const Placement& placement);

void UpdatePlacement(Placement& placement, int32_t left, int32_t top, int32_t width,
                     int32_t height);

// The placement value parser of ReadPlacement, pure: "10,20" gives 10, 20, 0, 0.
Placement ParsePlacement(std::string_view value);

}  // namespace kalm
