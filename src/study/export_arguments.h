#pragma once
// The command line of the window-less export: "--export FORMAT OUTPUT [--study]". Pure.

#include <string>
#include <vector>

namespace kalm {

enum class ExportFormat { Anki, Csv, Pdf };

struct ExportRequest {
    bool Requested = false;  // "--export" was given
    ExportFormat Format = ExportFormat::Anki;
    std::string Output;
    bool Study = false;  // the study list instead of the whole list
    std::string Error;   // why the command line cannot be run; empty when it can
};

// The request in `arguments` (the program's arguments without its name). Without "--export"
// nothing is requested and the arguments are left to others.
ExportRequest ParseExportArguments(const std::vector<std::string>& arguments);

// "Usage: <program> --export FORMAT OUTPUT [--study]" and what FORMAT may be.
std::string ExportUsage(const std::string& program);

}  // namespace kalm
