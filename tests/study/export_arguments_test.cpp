// The command line of the window-less export, by table.

#include "study/export_arguments.h"

#include <gtest/gtest.h>

namespace kalm {
namespace {

// One row is a list of arguments without the program name, and what parsing it must yield.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    // Stays true when the export was asked for but its arguments are wrong, so a faulty command
    // line can be told apart from one that does not concern the export at all.
    bool requested;
    std::string error;  // empty: runnable
    ExportFormat format;
    std::string output;
    bool study;
};

TEST(ExportArguments, Table) {
    // The rows fix that --study may stand before or after the export, that format names are
    // matched in lower case only, and that options are ignored when no export is requested but
    // refused once one is.
    const ArgumentCase cases[] = {
        {"none", {}, false, "", ExportFormat::Anki, "", false},
        {"other_options_are_left_alone",
         {"--folder", "/x"},
         false,
         "",
         ExportFormat::Anki,
         "",
         false},
        {"anki", {"--export", "anki", "out.txt"}, true, "", ExportFormat::Anki, "out.txt", false},
        {"csv_study",
         {"--export", "csv", "o.csv", "--study"},
         true,
         "",
         ExportFormat::Csv,
         "o.csv",
         true},
        {"study_first",
         {"--study", "--export", "pdf", "o.pdf"},
         true,
         "",
         ExportFormat::Pdf,
         "o.pdf",
         true},
        {"no_output",
         {"--export", "anki"},
         true,
         "--export needs a format and an output file",
         ExportFormat::Anki,
         "",
         false},
        {"unknown_format",
         {"--export", "xls", "o"},
         true,
         "unknown export format 'xls' (anki, csv or pdf)",
         ExportFormat::Anki,
         "",
         false},
        {"format_case_counts",
         {"--export", "PDF", "o"},
         true,
         "unknown export format 'PDF' (anki, csv or pdf)",
         ExportFormat::Anki,
         "",
         false},
        {"extra_value",
         {"--export", "csv", "a", "b"},
         true,
         "unexpected argument b",
         ExportFormat::Anki,
         "",
         false},
        {"unknown_option",
         {"--export", "csv", "a", "--fast"},
         true,
         "unknown option --fast",
         ExportFormat::Anki,
         "",
         false},
        {"twice",
         {"--export", "csv", "a", "--export"},
         true,
         "--export is given twice",
         ExportFormat::Anki,
         "",
         false},
    };
    // All rows run in one test, and SCOPED_TRACE adds the row's name to a failure message.
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportRequest r = ParseExportArguments(c.arguments);
        EXPECT_EQ(r.Requested, c.requested);
        EXPECT_EQ(r.Error, c.error);
        // With an error only Requested and the message count; the format, output and study values
        // in those rows are mere fillers. The "none" row has no error, so it does check the
        // defaults: Anki, no output, no study.
        if (!c.error.empty()) continue;
        EXPECT_EQ(r.Format, c.format);
        EXPECT_EQ(r.Output, c.output);
        EXPECT_EQ(r.Study, c.study);
    }
    // Looks for the usage line inside the text, so the wording around it can change freely.
    EXPECT_NE(ExportUsage("kalmview").find("kalmview --export FORMAT OUTPUT [--study]"),
              std::string::npos);
}

}  // namespace
}  // namespace kalm
