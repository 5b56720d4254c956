// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/lookup_text.h"

namespace kalm {
namespace {

// The names the program hands down; the real table is checked against them in the tests of
// the export formats.
constexpr ExportFormatName Formats[] = {{"anki", "Anki's text import"}, {"csv", ""}, {"pdf", ""}};

// One row of the parser table. The name becomes the end of the test's name, so it must be unique
// and hold only letters, digits and underscores. An unset folder means that no --folder took
// effect, which is not the same as an empty one.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    CommandAction action;
    std::optional<std::string> folder;
    bool minimized;
    const char* error;  // the start of the error text, for UsageError
};

// GoogleTest finds this overload by the type of its argument and shows the row by name; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseCommandLineTest : public testing::TestWithParam<ParseCase> {};

// Every row is checked on all its fields, refused lines included, so a refused line must also
// leave Folder and Minimized as the row says.
TEST_P(ParseCommandLineTest, GivesActionAndOptions) {
    const ParseCase& c = GetParam();
    const CommandLine command = ParseCommandLine(c.args, Formats);
    EXPECT_EQ(command.Action, c.action);
    EXPECT_EQ(command.Folder, c.folder);
    EXPECT_EQ(command.Minimized, c.minimized);
    if (c.action == CommandAction::UsageError) {
        // Only the start is compared, so the message may go on after it, and the full text is
        // shown on failure.
        EXPECT_TRUE(command.Error.starts_with(c.error)) << command.Error;
    } else {
        // Here the comparison is exact: a line that is accepted must leave no error text behind.
        EXPECT_EQ(command.Error, "");
    }
}

using A = CommandAction;
// Compares unequal to an optional holding an empty string, so a parser that stored "" where no
// folder was given would fail the rows that use it.
const std::optional<std::string> None;

// The rows fix the order of precedence: the first argument that settles the matter wins, so --help
// before --bogus gives Help, while --bogus before --help gives the error. A repeated --folder
// takes the last value instead. Qt's own options pass through, but -platform must also consume its
// value; otherwise "offscreen" would be refused as a stray argument and --minimized would not be
// reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    testing::Values(
        ParseCase{"Nothing", {}, A::Run, None, false, ""},
        ParseCase{"Help", {"--help"}, A::Help, None, false, ""},
        ParseCase{"Version", {"--version"}, A::Version, None, false, ""},
        ParseCase{"HelpWinsOverLaterError", {"--help", "--bogus"}, A::Help, None, false, ""},
        ParseCase{"ErrorBeforeHelpWins",
                  {"--bogus", "--help"},
                  A::UsageError,
                  None,
                  false,
                  "unknown option '--bogus'"},
        ParseCase{"FolderSeparate", {"--folder", "/d/x"}, A::Run, "/d/x", false, ""},
        ParseCase{"FolderJoined", {"--folder=rel/x"}, A::Run, "rel/x", false, ""},
        ParseCase{"FolderLastWins", {"--folder", "a", "--folder", "b"}, A::Run, "b", false, ""},
        ParseCase{"FolderMissingValue",
                  {"--folder"},
                  A::UsageError,
                  None,
                  false,
                  "option '--folder' needs a value"},
        ParseCase{"FolderEmptyValue",
                  {"--folder="},
                  A::UsageError,
                  None,
                  false,
                  "option '--folder' needs a value"},
        ParseCase{"Minimized", {"--minimized"}, A::Run, None, true, ""},
        ParseCase{"FlagWithValue",
                  {"--minimized=yes"},
                  A::UsageError,
                  None,
                  false,
                  "option '--minimized' takes no value"},
        ParseCase{
            "UnknownLong", {"--exports"}, A::UsageError, None, false, "unknown option '--exports'"},
        ParseCase{"UnknownShort", {"-x"}, A::UsageError, None, false, "unknown option '-x'"},
        ParseCase{"HelpWithValue",
                  {"--help=1"},
                  A::UsageError,
                  None,
                  false,
                  "option '--help' takes no value"},
        ParseCase{"Positional",
                  {"words.tsv"},
                  A::UsageError,
                  None,
                  false,
                  "unexpected argument 'words.tsv'"},
        ParseCase{"LoneDash", {"-"}, A::UsageError, None, false, "unexpected argument '-'"},
        ParseCase{"QtPlatformTakesItsValue",
                  {"-platform", "offscreen", "--minimized"},
                  A::Run,
                  None,
                  true,
                  ""},
        ParseCase{"QtOptionWithTwoDashes", {"--style", "Fusion"}, A::Run, None, false, ""},
        ParseCase{"QtFlag", {"-reverse"}, A::Run, None, false, ""},
        ParseCase{"QtOptionWithoutValue",
                  {"-platform"},
                  A::UsageError,
                  None,
                  false,
                  "option '-platform' needs a value"},
        ParseCase{"QtOptionJoinedIsUnknown",
                  {"--platform=xcb"},
                  A::UsageError,
                  None,
                  false,
                  "unknown option '--platform=xcb'"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// One row for the answers printed before any start-up. The code is 0 for a line that runs or is
// answered, and 2 for one that is refused.
struct AnswerCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* out;  // the start of standard output
    const char* err;  // the start of standard error
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerCommandLineTest : public testing::TestWithParam<AnswerCase> {};

// Runs the parser's result straight into AnswerCommandLine, with string streams in place of the
// standard ones, so both the text and the exit code can be checked within the test process.
TEST_P(AnswerCommandLineTest, PrintsAndGivesExitCode) {
    const AnswerCase& c = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        AnswerCommandLine(ParseCommandLine(c.args, Formats), "kalmviewdenl", Formats, out, err),
        c.code);
    EXPECT_TRUE(out.str().starts_with(c.out)) << out.str();
    EXPECT_TRUE(err.str().starts_with(c.err)) << err.str();
    if (c.code == 2) {
        // A refused line also gets the usage text. The newline at the front of the searched text
        // demands that the usage starts on a line of its own, after the error message.
        EXPECT_NE(err.str().find("\nUsage: kalmviewdenl [OPTION]...\n"), std::string::npos);
    }
}

// The program name is handed in as kalmviewdenl and must come back in the usage, version and error
// lines, while "(Kalmview)" in the version line stays the same whatever the program is called.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerCommandLineTest,
    testing::Values(
        AnswerCase{"RunPrintsNothing", {}, 0, "", ""},
        AnswerCase{"HelpNamesTheProgram", {"--help"}, 0, "Usage: kalmviewdenl [OPTION]...\n", ""},
        AnswerCase{
            "VersionLine",
            {"--version"},
            0,
            "kalmviewdenl (Kalmview) 1.0\n"
            "Copyright (C) 2026 The Kalmview developers\n"
            "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n",
            ""},
        AnswerCase{
            "UnknownOption", {"--bogus"}, 2, "", "kalmviewdenl: unknown option '--bogus'\n"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Each text only has to occur somewhere in the help, so the wording and order around it may
// change. The environment variable and the default folder are looked for in the same way as the
// options. An option added to the parser needs its own entry here to be covered.
TEST(CommandLine, HelpNamesEveryOption) {
    const std::string help = UsageText("kalmview", Formats);
    for (const char* option :
         {"--folder DIR", "--minimized", "--export FORMAT OUTPUT", "--study", "--print WORD",
          "--show WORD", "--suggest", "--help", "--version", "KALMVIEW_FOLDER", "~/.local/share/kalmview"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

// Each case's line is refused with its error, or runs with `expected` in the field `parsed`.
template <typename Case, size_t N, typename Field>
void ExpectParsed(const Case (&cases)[N], Field CommandLine::*parsed) {
    for (const Case& c : cases) {
        // These tables run in a plain loop inside one test, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.name);
        const CommandLine command = ParseCommandLine(c.args, Formats);
        // An empty error marks a row whose line must run; any other text marks a line that must be
        // refused.
        if (*c.error != '\0') {
            EXPECT_EQ(command.Action, CommandAction::UsageError);
            EXPECT_TRUE(command.Error.starts_with(c.error)) << command.Error;
            // The field is not compared on a refused line, so `expected` in such a row has no
            // effect.
            continue;
        }
        EXPECT_EQ(command.Action, CommandAction::Run);
        // The pointer to member picks the field, which lets one loop serve Export, Print, Show,
        // InTranslations and Suggest. The row type only needs members called name, args, expected
        // and error, with `expected` comparable to that field.
        EXPECT_EQ(command.*parsed, c.expected);
    }
}

// The last part of an expected ExportOption tells whether --study was given; an unset value means
// that nothing is to be exported.
struct ExportCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<ExportOption> expected;
    const char* error;  // the start of the error text; empty when the line runs
};

// --export takes two values, so a third word is a stray argument: after "csv a", the "b" is
// refused. --study is accepted on either side of --export, which means that its need for --export
// can only be judged once the whole line has been read. Format names are matched with their letter
// case, so PDF is not pdf.
TEST(CommandLine, ExportOptions) {
    const ExportCase cases[] = {
        {"none", {"--minimized"}, std::nullopt, ""},
        {"anki", {"--export", "anki", "out.txt"}, ExportOption{"anki", "out.txt", false}, ""},
        {"study_after",
         {"--export", "csv", "o.csv", "--study"},
         ExportOption{"csv", "o.csv", true},
         ""},
        {"study_before",
         {"--study", "--export", "pdf", "o.pdf"},
         ExportOption{"pdf", "o.pdf", true},
         ""},
        {"with_folder",
         {"--folder", "/d", "--export", "pdf", "o.pdf"},
         ExportOption{"pdf", "o.pdf", false},
         ""},
        {"output_missing", {"--export", "anki"}, std::nullopt, "option '--export' needs a value"},
        {"unknown_format",
         {"--export", "xls", "o"},
         std::nullopt,
         "unknown export format 'xls' (anki, csv or pdf)"},
        {"format_case_counts",
         {"--export", "PDF", "o"},
         std::nullopt,
         "unknown export format 'PDF'"},
        {"extra_argument", {"--export", "csv", "a", "b"}, std::nullopt, "unexpected argument 'b'"},
        {"study_alone", {"--study"}, std::nullopt, "--study needs --export FORMAT OUTPUT"},
    };
    ExpectParsed(cases, &CommandLine::Export);
}

// Also used for --show, whose field is an optional word as well.
struct PrintCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> expected;
    const char* error;  // the start of the error text; empty when the line runs
};

// The word may follow as the next argument or after an equals sign, and its bytes come through
// unchanged: C3 A9 is é in UTF-8. An empty word is refused with the same message as a missing one.
// Errors in later arguments still count, so a good --print does not save a line that ends in
// --bogus.
TEST(CommandLine, PrintOptions) {
    const PrintCase cases[] = {
        {"none", {"--minimized"}, std::nullopt, ""},
        {"word", {"--print", "bank"}, "bank", ""},
        {"word_after_equals", {"--print=caf\xC3\xA9"}, "caf\xC3\xA9", ""},
        {"with_folder", {"--folder", "/d", "--print", "bank"}, "bank", ""},
        {"word_missing", {"--print"}, std::nullopt, "option '--print' needs a value"},
        {"word_empty", {"--print", ""}, std::nullopt, "option '--print' needs a value"},
        {"later_option_unknown",
         {"--print", "bank", "--bogus"},
         std::nullopt,
         "unknown option '--bogus'"},
        {"second_word", {"--print", "bank", "cat"}, std::nullopt, "unexpected argument 'cat'"},
        {"with_export",
         {"--print", "bank", "--export", "csv", "o.csv"},
         std::nullopt,
         "--print and --export cannot be combined"},
    };
    ExpectParsed(cases, &CommandLine::Print);
}

// --show hands its word to another process, so a word that could not be one is refused here,
// with the reason, and the blanks around it are dropped.
TEST(CommandLine, ShowOptions) {
    // The letter is ASCII, so bytes and characters are equally many and the limit is tested
    // exactly: MaxLookupCharacters letters are accepted, and one more is refused.
    const std::string longest(MaxLookupCharacters, 'a');
    // Only the outer blanks go: the space inside "ice cream" stays. A word of nothing but blanks
    // gets a message of its own, as it is empty only after trimming. The byte E9 alone is é in
    // Latin-1 but an unfinished sequence in UTF-8, and the escape character 1B, though valid
    // UTF-8, is refused with the same message.
    const PrintCase cases[] = {
        {"none", {"--minimized"}, std::nullopt, ""},
        {"word", {"--show", "bank"}, "bank", ""},
        {"trimmed", {"--show", "  caf\xC3\xA9\t"}, "caf\xC3\xA9", ""},
        {"two_words", {"--show=ice cream"}, "ice cream", ""},
        {"longest", {"--show", longest}, longest, ""},
        {"with_minimized", {"--show", "bank", "--minimized"}, "bank", ""},
        {"too_long", {"--show", longest + "a"}, std::nullopt, "the word of --show is longer"},
        {"line_break", {"--show", "bank\ncat"}, std::nullopt, "the word of --show holds a line"},
        {"blank", {"--show", "   "}, std::nullopt, "--show needs a word"},
        {"not_utf8", {"--show", "caf\xE9"}, std::nullopt, "the word of --show is no UTF-8"},
        {"control", {"--show", "a\x1B[2J"}, std::nullopt, "the word of --show is no UTF-8"},
        {"with_print",
         {"--show", "bank", "--print", "bank"},
         std::nullopt,
         "--show cannot be combined"},
        {"with_export",
         {"--export", "csv", "o.csv", "--show", "bank"},
         std::nullopt,
         "--show cannot be combined"},
    };
    ExpectParsed(cases, &CommandLine::Show);
}

// The field is a plain bool, so `false` stands for an option that was not given.
struct InTranslationsCase {
    const char* name;
    std::vector<std::string> args;
    bool expected;
    const char* error;  // the start of the error text; empty when the line runs
};

// The option only qualifies --print and may stand before or after it. With --export but no
// --print, the missing --print is what gets reported.
TEST(CommandLine, InTranslationsOption) {
    const InTranslationsCase cases[] = {
        {"print_alone", {"--print", "huis"}, false, ""},
        {"after_print", {"--print", "huis", "--in-translations"}, true, ""},
        {"before_print", {"--in-translations", "--print=huis"}, true, ""},
        {"without_print", {"--in-translations"}, false, "--in-translations needs --print WORD"},
        {"with_export",
         {"--in-translations", "--export", "csv", "o.csv"},
         false,
         "--in-translations needs --print WORD"},
        {"takes_no_value",
         {"--print", "huis", "--in-translations=yes"},
         false,
         "option '--in-translations' takes no value"},
    };
    ExpectParsed(cases, &CommandLine::InTranslations);
}

// A table of --suggest cases: the option with --print, and its errors.
using SuggestCase = InTranslationsCase;

// Follows the same rules as --in-translations: either order works, --print is required and no
// value is allowed.
TEST(CommandLine, SuggestOption) {
    const SuggestCase cases[] = {
        {"print_alone", {"--print", "bank"}, false, ""},
        {"after_print", {"--print", "bnak", "--suggest"}, true, ""},
        {"before_print", {"--suggest", "--print", "bnak"}, true, ""},
        {"without_print", {"--suggest"}, false, "--suggest needs --print WORD"},
        {"takes_no_value",
         {"--print", "bnak", "--suggest=yes"},
         false,
         "option '--suggest' takes no value"},
    };
    ExpectParsed(cases, &CommandLine::Suggest);
}

// --print is present here, so each option would be accepted alone and the error can only come from
// having both.
TEST(CommandLine, SuggestAndInTranslationsAreOneOrTheOther) {
    const SuggestCase cases[] = {
        {"both",
         {"--print", "bnak", "--suggest", "--in-translations"},
         false,
         "--suggest and --in-translations cannot be combined"},
    };
    ExpectParsed(cases, &CommandLine::Suggest);
}

// The names handed in are what --export takes, what its error lists and what --help lists.
TEST(CommandLine, ExportFormatsAreTheNamesHandedIn) {
    // Each row brings its own list of formats in place of the shared one, along with the texts
    // that must follow from it.
    struct Case {
        const char* name;
        std::vector<ExportFormatName> formats;
        const char* error;  // of "--export xls o"
        const char* help;   // the --export part of the help, after "FORMAT is"
    };
    // Names are joined by commas with "or" before the last, and a note follows its name in
    // parentheses only when it is not empty. The expected help runs on to the --study line, which
    // proves that the list ends there and that long lists are wrapped where expected.
    const Case cases[] = {
        {"one", {{"md", ""}}, "unknown export format 'xls' (md)", " md\n  --study"},
        {"two_with_note",
         {{"a", ""}, {"bb", "the note"}},
         "unknown export format 'xls' (a or bb)",
         " a or bb\n                 (the note)\n  --study"},
        {"four_wrapped",
         {{"anki", "Anki's text import"}, {"csv", ""}, {"markdown", "a table"}, {"pdf", ""}},
         "unknown export format 'xls' (anki, csv, markdown or pdf)",
         " anki\n                 (Anki's text import), csv, markdown (a table) or pdf\n  --study"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No list holds xls, so every row produces the error that lists the names.
        EXPECT_EQ(ParseCommandLine({"--export", "xls", "o"}, c.formats).Error, c.error);
        bool pdf = false;
        for (const ExportFormatName& format : c.formats) {
            const std::string name(format.Name);
            EXPECT_EQ(ParseCommandLine({"--export", name, "o"}, c.formats).Action,
                      CommandAction::Run);
            // Remembers whether this list holds pdf. The check below then expects --export pdf to
            // run just for such a list, so a name built into the parser would be caught by the
            // first two rows.
            pdf = pdf || name == "pdf";
        }
        EXPECT_EQ(
            ParseCommandLine({"--export", "pdf", "o"}, c.formats).Action == CommandAction::Run,
            pdf);
        const std::string help = UsageText("kalmview", c.formats);
        EXPECT_NE(help.find(std::string("FORMAT is") + c.help), std::string::npos) << help;
        size_t start = 0;
        // Walks the help line by line. `start` must move past the newline before the next search
        // uses it, and end - start leaves the newline out, so each line may have up to 78 bytes
        // before it.
        for (size_t end = help.find('\n'); end != std::string::npos;
             start = end + 1, end = help.find('\n', start))
            EXPECT_LE(end - start, 78u) << help.substr(start, end - start);
    }
}

// Everything up to the last slash is dropped. Without a slash the name stays whole, and a path
// that ends in a slash gives an empty name.
TEST(CommandLine, ProgramFileNameIsTheLastPart) {
    EXPECT_EQ(ProgramFileName("/usr/bin/kalmview"), "kalmview");
    EXPECT_EQ(ProgramFileName("kalmviewennl"), "kalmviewennl");
    EXPECT_EQ(ProgramFileName("./a/b/"), "");
}

}  // namespace
}  // namespace kalm
