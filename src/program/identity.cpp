// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/int_conv.h"
#include "program/app_files.h"
#include "program/program.h"
#include "program/settings.h"
#include "program/slots.h"

namespace kalm {

namespace {

// Turns the path the program was started by into its names, language codes and settings file, and
// reads and writes the settings kept there. DeriveIdentity passes StartPath's result through
// DeriveIdentityFromPath into the one AppState that App() returns. ReadLanguageSettings builds the
// settings file's name from that state, so the identity has to be derived first. Window placements
// travel as one text of four numbers, which WritePlacement joins and ParsePlacement takes apart.
constexpr const char* PlacementSeparator = ",";

// Executable names here usually have no extension, so a 12-character name without a "."
// carries its codes in characters 9 to 12 just as "name.exe" does.
bool CarriesLanguageCodes(std::string_view fileName) {
    if (fileName.size() >= 13 && fileName[12] == '.') return true;
    // A 12-character name with a dot in it, such as "kalmview.bin", is refused: its characters 9
    // to 12 would be ".bin".
    return fileName.size() == 12 && fileName.find('.') == std::string_view::npos;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts; a failed call counts as no file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
    // X_OK also succeeds for a folder that may be entered, so the regular file test has to come
    // with it.
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only ERANGE, a buffer too small, is worth another try. The size doubles from 4096 up to
        // 2 MiB, the last one tried.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// The shell's look-up of a command name without "/": the first executable file in PATH;
// an empty entry means the current directory, a missing PATH the system's default one.
std::optional<std::string> FindInSearchPath(std::string_view name) {
    const char* env = std::getenv("PATH");
    const std::string searchPath = env != nullptr ? env : "/bin:/usr/bin";
    size_t start = 0;
    // With "<=" the empty entry after a trailing colon is still seen: for "/bin:" the second pass
    // starts at 5, the text's size, and looks in ".".
    while (start <= searchPath.size()) {
        size_t colon = searchPath.find(':', start);
        if (colon == std::string::npos) colon = searchPath.size();
        std::string dir = searchPath.substr(start, colon - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        start = colon + 1;
    }
    return std::nullopt;
}

std::string SelfExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        // readlink cuts a long path without an error and adds no end mark, so a result that fills
        // the buffer may be incomplete and is read again into a larger one.
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        if (buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool IsSharedIdentity(std::string_view identity) {
    constexpr std::string_view shared = "kalmduo";
    // Only the beginning is compared, so the language codes that follow it do not matter.
    if (identity.size() < shared.size()) return false;
    for (size_t i = 0; i < shared.size(); ++i) {
        char c = identity[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != shared[i]) return false;
    }
    return true;
}

AppState& App() { return TheProgram().App; }

// Assigns over the existing object, so references taken from App() earlier stay valid and now see
// the defaults.
void ResetApp() { App() = AppState{}; }

void DeriveIdentityFromPath(std::string_view executablePath, AppState& state) {
    const size_t slash = executablePath.rfind('/');
    const std::string_view fileName =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // The slash stays on the folder: "/opt/kalm/kalmviewende" gives "/opt/kalm/" and the name
    // "kalmviewende".
    state.AppDir = slash == std::string_view::npos
                       ? std::string("./")
                       : std::string(executablePath.substr(0, slash + 1));

    const std::string firstEight = LowerAscii(fileName.substr(0, 8));
    const bool isViewer = firstEight == "kalmview";
    const bool isQuiz = !isViewer && firstEight == "kalmquiz";

    // The viewer and its sibling quiz share the language choice of one pair.
    state.SettingsIdentity = (isViewer || isQuiz) ? std::string("Kalmduo") : std::string(fileName);

    // The test ensures at least 12 characters; substr throws when its start lies beyond the end of
    // a shorter name. "kalmviewende" gives "en" and "de".
    if (CarriesLanguageCodes(fileName)) {
        state.LangCodeA = LowerAscii(fileName.substr(8, 2));
        state.LangCodeB = LowerAscii(fileName.substr(10, 2));
    } else {
        state.LangCodeA = "en";
        state.LangCodeB = "nl";
    }

    if (isViewer) {
        state.AppName = "Kalmview";
    } else if (isQuiz) {
        state.AppName = "Kalmquiz";
    } else {
        state.AppName = std::string(fileName);
    }

    // The codes are added to both names: "kalmviewende" ends as "Kalmduoende" and "Kalmviewende",
    // and a program named "tool" as "toolennl" for both.
    state.SettingsIdentity += state.LangCodeA + state.LangCodeB;
    state.AppName += state.LangCodeA + state.LangCodeB;
    // Known from here on, so that every later write names its file even when the start-up
    // stops before the language settings are read.
    state.IniFileName = SettingsFilePath(state.AppDir, state.SettingsIdentity);
}

std::string MakeAbsolutePath(std::string_view path, std::string_view currentDir) {
    std::string joined = path.starts_with('/') ? std::string(path)
                                               : std::string(currentDir) + "/" + std::string(path);
    std::string result;
    size_t start = 0;
    while (start < joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string_view part = std::string_view(joined).substr(start, slash - start);
        // "./kalmview" against "/opt/kalm" is joined to "/opt/kalm/./kalmview" and comes out as
        // "/opt/kalm/kalmview". A ".." is kept because behind a link it need not lead back to the
        // folder written before it.
        if (!part.empty() && part != ".") {
            result += '/';
            result += part;
        }
        start = slash + 1;
    }
    // Nothing is left when the path was only slashes and dots, such as "/.", which means the root.
    return result.empty() ? std::string("/") : result;
}

std::string StartPath(const char* argv0) {
    if (argv0 != nullptr && *argv0 != '\0') {
        const std::string_view started(argv0);
        std::optional<std::string> found;
        // As in a shell, a name with a slash is a path of its own and is not looked for in PATH.
        if (started.find('/') != std::string_view::npos) {
            if (IsRegularFile(std::string(started))) found = std::string(started);
        } else {
            found = FindInSearchPath(started);
        }
        if (found) {
            // A hit can still be relative, from a start as "./kalmview" or a PATH entry such as
            // "."; only then is the current directory needed. The "/" given here goes unused, as
            // the path is already absolute.
            if (found->starts_with('/')) return MakeAbsolutePath(*found, "/");
            if (std::optional<std::string> cwd = CurrentDirectory()) {
                return MakeAbsolutePath(*found, *cwd);
            }
        }
    }
    // Reached without a usable argv0, without a file found for it, or without a current directory.
    // The kernel's link names the real file, so a program started through a link takes its
    // identity from the target here.
    return SelfExecutablePath();
}

std::string CanonicalFilePath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string canonical(resolved);
    // realpath allocated this text because it was given no buffer, so it is freed once copied.
    std::free(resolved);
    return canonical;
}

void DeriveIdentity(const char* argv0) { DeriveIdentityFromPath(StartPath(argv0), App()); }

LanguageChoice ResolveLanguageChoice(int32_t lang, int32_t langA, int32_t langB) {
    LanguageChoice choice{lang, langA, langB};
    // One bad slot replaces the whole pair, so a default is never mixed with a stored slot.
    if (!IsLanguageSlot(choice.LangA) || !IsLanguageSlot(choice.LangB)) {
        choice.LangA = 1;
        choice.LangB = 2;
    }
    // Comes after the pair is settled, as it may borrow from it: 0, 0, 0 gives 1, 1, 2, and 0, 5,
    // 6 gives 5, 5, 6. A valid Lang need not be in the pair: 3, 5, 9 gives 3, 1, 2.
    if (!IsLanguageSlot(choice.Lang)) choice.Lang = choice.LangA;
    return choice;
}

void ReadLanguageSettings() {
    AppState& a = App();
    a.IniFileName = SettingsFilePath(a.AppDir, a.SettingsIdentity);
    const int32_t lang = ReadIntSetting(Setting::Lang);
    const int32_t langA = ReadIntSetting(Setting::LangA);
    const int32_t langB = ReadIntSetting(Setting::LangB);
    const LanguageChoice choice = ResolveLanguageChoice(lang, langA, langB);
    a.Lang = choice.Lang;
    a.LangA = choice.LangA;
    a.LangB = choice.LangB;
}

std::array<SettingValue, 3> LanguageSettingValues() {
    const AppState& a = App();
    return {{{Setting::Lang, std::to_string(a.Lang)},
             {Setting::LangA, std::to_string(a.LangA)},
             {Setting::LangB, std::to_string(a.LangB)}}};
}

void WriteLanguageSettings() { WriteSettings(LanguageSettingValues()); }

// Slots start at 1, so 0 can stand for "nothing stored".
bool LanguageSettingStored() { return ReadIntSetting(Setting::Lang) != 0; }

int32_t ReadZoomSetting() { return ReadIntSetting(Setting::Zoom); }

void WriteZoomSetting(int32_t percent) { WriteSetting(Setting::Zoom, std::to_string(percent)); }

bool ReadShowGrammarSetting() { return ReadIntSetting(Setting::ShowGrammar) != 0; }

void WriteShowGrammarSetting(bool show) { WriteSetting(Setting::ShowGrammar, show ? "1" : "0"); }

bool ReadLookupSelectionSetting() { return ReadIntSetting(Setting::LookupSelection) != 0; }

void WriteLookupSelectionSetting(bool on) {
    WriteSetting(Setting::LookupSelection, on ? "1" : "0");
}

Placement ParsePlacement(std::string_view value) {
    Placement placement;
    // A single character, even a digit, gives the all-zero placement.
    if (value.size() < 2) return placement;
    std::string parts[4];
    size_t current = 0;
    for (char c : value) {
        if (c == ',') {
            // A fourth comma and all after it are ignored.
            if (++current == 4) break;
        } else {
            parts[current] += c;
        }
    }
    // Parts are matched by position, so this order must stay the one WritePlacement writes.
    // "10,x,300" gives 10, 0, 300, 0.
    int32_t* fields[4] = {&placement.Left, &placement.Top, &placement.Width, &placement.Height};
    for (size_t i = 0; i < 4; ++i) {
        // A part that is no number reads as "not stored", so start-up goes on.
        if (IsPresent(parts[i])) *fields[i] = TryStrToInt(parts[i]).value_or(0);
    }
    return placement;
}

void ReadPlacement(Setting setting, Placement& placement) {
    // Replaces all four fields; a part missing from the stored text becomes 0 and does not keep
    // its earlier value.
    placement = ParsePlacement(ReadTextSetting(setting));
}

void WritePlacement(Setting setting, const Placement& placement) {
    // ParsePlacement looks for a literal ',', so PlacementSeparator cannot change without it.
    const std::string value = std::to_string(placement.Left) + PlacementSeparator +
                              std::to_string(placement.Top) + PlacementSeparator +
                              std::to_string(placement.Width) + PlacementSeparator +
                              std::to_string(placement.Height);
    WriteSetting(setting, value);
}

// Changes only the struct in memory; the settings file follows when WritePlacement is called.
void UpdatePlacement(Placement& placement, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
    placement.Left = left;
    placement.Top = top;
    placement.Width = width;
    placement.Height = height;
}

}  // namespace kalm
