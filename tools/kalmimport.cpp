// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalmimport: builds the dictionary data files of a folder from a vocabulary table or a
// FreeDict dictionary.

#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "import_command.h"
#include "program/identity.h"

int main(int argc, char** argv) {
    // Large blocks straight from the system and back to it when freed: the import builds one
    // language after another, and each should not keep the memory of the one before.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kalm::RunImportCommand(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1,
                                  kalm::StartPath(argv[0]));
}
