// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fault in a file being imported, said as "<file>:<line>: <what>" (or "<file>: <what>" when
// it is tied to no line), so the user can open the file at that place.

#include <stdexcept>
#include <string>

namespace kalm {

class ImportFileError : public std::runtime_error {
public:
    ImportFileError(const std::string& fileName, int line, const std::string& message)
        : std::runtime_error(fileName + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
                             message) {}
};

}  // namespace kalm
