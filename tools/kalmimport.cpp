// kalmimport: builds the dictionary data files of a folder from a vocabulary table.

#include <iostream>
#include <string>
#include <vector>

#include "dictionary/table_import.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kalm::RunImportCommand(args, std::cout, std::cerr);
}
