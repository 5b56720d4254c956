// kalmimport: builds the dictionary data files of a folder from a vocabulary table.

#include <iostream>
#include <string>
#include <vector>

#include "dictionary/table_import.h"
#include "program/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--version") {
            std::cout << kalm::VersionText("kalmimport");
            return 0;
        }
    }
    return kalm::RunImportCommand(args, std::cout, std::cerr);
}
