// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's plugin libraries: the parts that link a Qt module the start does not need
// (the statistics charts, printing, speech). Each is loaded the first time it is used, so
// the dynamic linker never loads those modules for a start.

#include <QString>
#include <QStringList>

namespace kalm {

// The folders plugins are looked for in, in order; empty gives the program's own (beside it,
// below it as installed, and where the build's prefix puts them). Tests point it at the build,
// or at a folder without a plugin.
void SetPluginFolders(QStringList folders);

// The function `function` of the plugin library file `file` (a name without a folder), from
// the first folder whose library loads and has it; loaded once, then kept for the whole run.
// Null when there is none; `tried` then holds the last path tried. Safe on any thread.
void* LoadPluginFunction(const char* file, const char* function, QString* tried = nullptr);

// The file names of the plugins.
inline constexpr char StatisticsPluginName[] = "libkalmview-statistics.so";
inline constexpr char PrintPluginName[] = "libkalmview-print.so";
inline constexpr char SpeechPluginName[] = "libkalmview-speech.so";

}  // namespace kalm
