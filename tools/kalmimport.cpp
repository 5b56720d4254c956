// kalmimport: builds the dictionary data files of a folder from a vocabulary table or a
// FreeDict dictionary.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "import_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kalm::RunImportCommand(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
