// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small operations on 8-bit text files: existence, creating an empty file, appending a line
// with CR LF. Reading lines lives in line_reader.h, replacing a file in atomic_replace.h; both
// come with this header. Every failure throws InOutError naming the file as the caller gave it.

#include <string>
#include <string_view>

#include "platform/atomic_replace.h"
#include "platform/line_reader.h"

namespace kalm {

// Whether `path` names something that is not a folder (links followed).
bool FileExists(const std::string& path);

// Creates `path` as an empty file when it does not exist (an existing file is untouched).
void CreateEmptyFileIfMissing(const std::string& path);

// Appends one line plus CR LF to `path`, creating it when missing; throws InOutError. A write
// that fails half-way is cut back, so the file never ends in a partial line.
void AppendLine(const std::string& path, std::string_view line);

}  // namespace kalm
