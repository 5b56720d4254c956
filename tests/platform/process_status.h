// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the kernel says of this process, for the tests that bound a case's memory.

#include <cstdint>
#include <fstream>
#include <string>

namespace kalm::test {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), or -1 when it is missing.
inline int64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

}  // namespace kalm::test
