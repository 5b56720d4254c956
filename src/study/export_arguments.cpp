/*
 * Turns the arguments of an export run into a request, or into the text of the first error met.
 * The position of "--export" is found first, because the pass over the other arguments judges each
 * by whether it stands before or after it. The plain values left over are then read as format and
 * output. Nothing is thrown or printed, so a caller has to look at Requested and then Error before
 * it relies on the other fields.
 */
#include "study/export_arguments.h"

#include <algorithm>

namespace kalm {

ExportRequest ParseExportArguments(const std::vector<std::string>& arguments) {
    ExportRequest request;
    const auto at = std::find(arguments.begin(), arguments.end(), "--export");
    if (at == arguments.end()) return request;
    request.Requested = true;
    std::vector<std::string> values;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (it == at) continue;
        // Tested before the position matters, so "--study" is accepted on either side of
        // "--export".
        if (*it == "--study") {
            request.Study = true;
        } else if (*it == "--export") {
            request.Error = "--export is given twice";
            // A lone "-" has size 1 and so counts as a plain value.
            return request;
        } else if (it->size() > 1 && (*it)[0] == '-' && it > at) {
            request.Error = "unknown option " + *it;
            return request;
        } else if (it < at) {
            request.Error = "unexpected argument " + *it + " before --export";
            return request;
        } else {
            values.push_back(*it);
        }
    }
    if (values.size() != 2) {
        request.Error = values.size() < 2 ? "--export needs a format and an output file"
                                          : "unexpected argument " + values[2];
        return request;
    }
    const std::string& format = values[0];
    if (format == "anki") {
        request.Format = ExportFormat::Anki;
    } else if (format == "csv") {
        request.Format = ExportFormat::Csv;
    } else if (format == "pdf") {
        request.Format = ExportFormat::Pdf;
    } else {
        request.Error = "unknown export format '" + format + "' (anki, csv or pdf)";
        return request;
    }
    request.Output = values[1];
    return request;
}

std::string ExportUsage(const std::string& program) {
    return "Usage: " + program +
           " --export FORMAT OUTPUT [--study]\n"
           "  FORMAT is anki (Anki text), csv or pdf; --study exports the study list\n"
           "  instead of the whole word list of the language pair in the settings file.\n";
}

}  // namespace kalm
