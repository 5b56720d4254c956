// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import_command.h"

#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "dictionary/store.h"
#include "import/freedict_import.h"
#include "import/import_run.h"
#include "languages/language_slots.h"
#include "program/app_files.h"
#include "program/command_line.h"
#include "program/identity.h"
#include "program/program_folder.h"
#include "import/table_import_run.h"

namespace kalm {

namespace {

// Runs the kalmimport command line: it turns the arguments into options for one of two imports, a
// table or a FreeDict dictionary, and returns the process exit code. RunImportCommand reads the
// arguments in one loop, then checks how they combine, lays out the per-user folder if that is the
// target, and hands over to RunFreedictImport or RunTableImport. Usage errors are gathered in a
// single string and end the run with 2 before a folder is touched. The help text is assembled from
// the language slots and file name functions, so its lists follow the configured languages.
// TerminalProgress serves the FreeDict import only.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string DataFileName(int slot) { return DataFilePath("", slot); }

std::string Count(size_t n) { return CountText(n); }

// The progress line on a terminal: entries done, percentage and speed, redrawn in place.
class TerminalProgress : public FreedictProgress {
public:
    explicit TerminalProgress(std::ostream& err) : m_err(err) {}
    void EntriesDone(size_t done, size_t total) override {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        // An empty dictionary counts as finished, which also avoids dividing by zero. The division
        // drops the fraction, so 2 of 3 entries show as 66 and 100 appears only when done reaches
        // total.
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        // The first call may come before the clock has moved; the speed is then shown as 0 instead
        // of dividing by zero.
        const size_t perSecond = seconds > 0 ? static_cast<size_t>(done / seconds) : 0;
        // The carriage return puts the cursor back at the start of the line so that each call
        // overwrites the last one. As no newline is written, the flush is what makes the text
        // appear at once.
        m_err << "\rReading entries: " << percent << "% (" << Count(done) << " of "
              << Count(total) << ", " << Count(perSecond) << " entries a second)" << std::flush;
        m_shown = true;
    }
    // Ends the redrawn line so that the next message starts on a line of its own. Nothing is
    // printed if no progress was shown, and a second call adds no second newline.
    void End() override {
        if (m_shown) m_err << "\n";
        m_shown = false;
    }

private:
    // Held by reference, so the stream must outlive this object.
    std::ostream& m_err;
    // The speed is measured from construction, so the object should be created just before the
    // import starts. A steady clock keeps the figure right when the system time is changed.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_shown = false;
};

// The option of a separator that `arg` gives ("--separator" or "--cell-separator", alone or
// with "=value"), or "".
std::string_view SeparatorOption(std::string_view arg) {
    // Neither name is a beginning of the other, so the order of the two does not matter. The
    // returned view points to a literal and stays valid after `arg` is gone.
    for (const std::string_view name :
         {std::string_view("--separator"), std::string_view("--cell-separator")}) {
        // The character after the name must be "=", so "--separators" is not taken for
        // "--separator" and ends up as an unknown option. The size test comes first to keep the
        // index within the argument.
        if (arg == name ||
            (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')) {
            return name;
        }
    }
    return {};
}

// The viewer lays out its per-user folder at its first start; an import into that folder
// before then lays it out the same way first, so that it finds the language files and the
// viewer later finds the samples of the other languages.
void LayOutPerUserFolder(const std::string& folder, const std::string& programPath) {
    // Without a program path there are no folder facts to gather, and the layout is skipped
    // without an error.
    if (programPath.empty()) return;
    FolderFacts facts = GatherFolderFacts(programPath, std::nullopt);
    facts.FolderVariable.clear();
    // Whether the viewer beside kalmimport is used portable does not matter here: only the
    // per-user folder it would choose otherwise.
    facts.ProgramDirWritable = false;
    // With the two facts above cleared, the choice no longer depends on them. A choice of any
    // other kind than per-user leaves the target folder as it is.
    const FolderChoice choice = ChooseProgramFolder(facts);
    if (choice.Kind != FolderKind::PerUser) return;
    // The folder is compared as text, so the argument is first made absolute and given a closing
    // slash: "kalmview" typed in /home/u/.local/share becomes "/home/u/.local/share/kalmview/".
    // The empty test protects back().
    std::string named = MakeAbsolutePath(folder, facts.CurrentDir);
    if (named.empty() || named.back() != '/') named += '/';
    // Only the viewer's own per-user folder is laid out; any other target must already hold what
    // the import needs.
    if (named == choice.Folder) LayOutFolder(choice);
}

// The slots that stand for a language.
std::vector<const LanguageSlotInfo*> NamedLanguages() {
    std::vector<const LanguageSlotInfo*> languages;
    // Slots count from 1 up to and including LanguageCount. A slot with an empty code stands for
    // no language and is passed over, so positions in the result need not match slot numbers.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        if (!LanguageSlot(slot).code.empty()) languages.push_back(&LanguageSlot(slot));
    }
    return languages;
}

// Joins the codes with single spaces; the space goes before each code but the first, so none is
// left at the end.
std::string FreedictCodes() {
    std::string codes;
    for (const LanguageSlotInfo* info : NamedLanguages())
        codes += (codes.empty() ? "" : " ") + std::string(info->freedictCode);
    return codes;
}

// Counts UTF-8 code points by skipping continuation bytes, which have the form 10xxxxxx. For "é",
// bytes C3 A9, C3 is counted and A9 is not, giving 1. A combining mark counts as a character too,
// although it takes no column of its own.
size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The help's lines on the language columns: their codes, then their names wrapped a
// language at a time.
std::string LanguageColumnsHelp() {
    // The column where descriptions start in the help text; it must match the spacing typed into
    // the literals of ImportHelpText.
    constexpr size_t Indent = 25;
    // The most characters a wrapped line may hold, not counting the margin.
    constexpr size_t Width = 64;
    std::string codes;
    for (const LanguageSlotInfo* info : NamedLanguages())
        codes += (codes.empty() ? "" : " ") + std::string(info->code);
    std::string text = "  " + codes;
    const std::string margin(Indent, ' ');
    // At least three spaces must separate the codes from the description. Seven two-letter codes
    // make 22 characters with the leading spaces and just fit; a longer list pushes the
    // description to the next line.
    text += text.size() + 3 <= Indent ? std::string(Indent - text.size(), ' ') : "\n" + margin;
    text += "the words of that language (the column may also be named by the\n";
    std::string line = "language's English or own name, in any letter case:";
    const std::vector<const LanguageSlotInfo*> languages = NamedLanguages();
    for (size_t i = 0; i < languages.size(); ++i) {
        const LanguageSlotInfo& info = *languages[i];
        std::string name(info.language);
        // A language whose own name equals its English name is listed once, without "or".
        if (info.ownName != info.language) name += " or " + std::string(info.ownName);
        // The last name also closes the parenthesis opened in the text above.
        name += i + 1 < languages.size() ? "," : "),";
        // The added 1 is the space before the name. Characters are counted instead of bytes, as
        // own names with accents or in other scripts would otherwise wrap too early. A language is
        // not split, so a single name longer than the width would still stand whole on its line.
        if (CharacterCount(line) + 1 + CharacterCount(name) > Width) {
            text += margin + line + "\n";
            line = name;
        } else {
            line += " " + name;
        }
    }
    // The loop leaves the last line unwritten, so it is added here. The text stops in mid-sentence
    // without a newline: the literal that follows in ImportHelpText begins with the newline and
    // "headword of the language's record".
    return text + margin + line + "\n" + margin + "separated by \";\": the first is the";
}

}  // namespace

// The text is made of raw literals with computed names spliced in between. A raw literal ends at
// the first closing parenthesis followed directly by a double quote, so the help wording must not
// contain that pair. The table example holds real tab characters, which an editor must not turn
// into spaces.
std::string ImportHelpText() {
    return R"(Usage: kalmimport [OPTIONS] TABLE FOLDER
       kalmimport --freedict DICT [--one-way] FOLDER
       kalmimport --help | --version

Builds the dictionary data files )" +
           DataFileName(1) + " to " + DataFileName(LanguageCount) +
           R"( in FOLDER from TABLE, a UTF-8
spreadsheet table saved as TSV (tab between cells) or CSV (comma or semicolon between cells,
RFC 4180 quoting; a cell that begins with a double quote may hold separators and line
breaks, and writes a quote as two). The cell separator is the one of tab, comma and
semicolon that the first line holds most. FOLDER must hold the language configuration
files )" + ConfigFilePath("", 1) +
           " to " + ConfigFilePath("", LanguageCount) +
           R"(: their FONTCHAR= lines give each language's code page
(222 is Windows-874, Thai; otherwise Windows-1252), and Kalmoria.C01 gives the English names
of word types (WT), categories (C), genders (G) and auxiliary verbs (A). The per-user
folder of an installed Kalmview (~/.local/share/kalmview) is laid out first, with the
sample files, when Kalmview has not started yet.

The first row names the columns; every further row is one concept. Columns:
)" + LanguageColumnsHelp() +
           R"(
                         headword of the language's record, all are translations of the
                         concept in the records of the other languages
  type                   word type: a number, or an English name such as noun
  categories             up to 5 categories, numbers or English names, separated by ";"
  level                  level code, a number
  XX.gender XX.aux       gender and auxiliary verb of language XX: number or English name
  XX.variant             variant of the headword (a plural, for instance)
  XX.past_tense XX.past_participle   the verb forms
  XX.synonyms XX.antonyms            words of language XX, separated by ";"
  XX.level               level code of language XX's record, instead of level
  #anything              notes, not read
A name may be shortened to a beginning that fits no other name ("m" for masculine). Empty
rows are passed over; any other column name is an error.

Example (TSV; cells separated by tabs):
  type	categories	en	nl	nl.gender	de	de.gender	fr	fr.gender
  noun	house	house	huis	n	Haus	n	maison	f
  noun	money	bank	bank	c	Bank	f	banque	f
  noun	nature	bank	oever	c	Ufer	n	rive;berge	f
  verb	travel	(to) go	gaan		gehen		aller

Every language with words gets one record per row, in canonical form, sorted by identity
key, behind a "#R:" header and a "#source: table NAME" line; rows whose records of one
language would be duplicates (the same headword key, word type, gender and categories)
become one merged record, as loading merges them. A word may not hold the characters ` ^ #
that separate the parts of a record, nor a character outside its language's code page; a
bad number, an unknown name or a row with more or fewer cells than the first one is an
error too. Every error is reported with its line and cell number, and no file is written
while there is one.

A table replaces a data file without being told only when the file came from the sample
("#source: sample"), from a table of the same file name, or holds no record. For any other
file (a FreeDict import's, another table's, one without a "#source:" line) nothing is
written and the files are named, unless --replace or --merge says what to do. Every import
that replaces a file holding records keeps the previous one as Kalmoria.D0n.bak. An import
holds the folder's lock Kalmoria.lock from its first read to its last rename; while another
import or a starting Kalmview holds it, it waits up to 10 seconds, then ends with "the
folder is busy" and exit code 1.

FreeDict dictionaries (--freedict DICT): DICT is a dictd index, such as
/usr/share/dictd/freedict-eng-nld.index with freedict-eng-nld.dict.dz (or .dict) beside it,
or the short name eng-nld of an installed package (apt-get install dict-freedict-eng-nld).
Its two three-letter codes name the languages: )" +
           FreedictCodes() + R"(. Each entry
becomes a record of the first language with its translations into the second; unless
--one-way is given, each translation also becomes a record of the second language with the
headword as its translation, so one package serves both directions. The records join those
the folder's two data files already hold; equal records are merged as loading merges them,
so importing the same dictionary again changes nothing, and importing the reverse package
adds to the same records. Words that a language's code page cannot hold are left out and
counted. Both files are written together, all or nothing, with "#source: mixed".

Options:
  --separator C   the character between the words of a cell (default ";", or "," when ";"
                  separates the cells)
  --cell-separator C
                  the character between the cells (a character, or "tab"), instead of the
                  one the first line shows
  --csv, --tsv    the table's format: CSV (comma or semicolon) or TSV (tab); by default
                  the first line shows it, and a tie goes to CSV for a name ending in .csv
  --replace       replace the records of a file that holds records from elsewhere (not
                  from the sample or a table of the same file name) by the table's
  --merge         add the table's rows to the records the files hold, merging equal
                  records as loading merges them
  --check         check the table only; write nothing
  --freedict DICT import a FreeDict dictionary instead of a table
  --one-way       with --freedict: only the records of the dictionary's first language
  --help          show this text
  --version       show the version

Exit codes: 0 files written (or the table checked), 1 errors in the input or in reading and
writing files, 2 wrong command line.
)";
}

// Arguments are handled from left to right, so "--help --bogus" prints the help and returns 0,
// while "--bogus --help" stops at the unknown option and returns 2. After parsing, the FreeDict
// branch returns on its own; what follows it concerns tables only.
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     bool showProgress, const std::string& programPath) {
    ImportOptions options;
    std::string freedict;
    // Kept apart from the name because "--freedict=" gives an empty name and must still select the
    // FreeDict import.
    bool freedictGiven = false;
    bool oneWay = false;
    std::vector<std::string> positional;
    // Empty means no error so far. The loop condition tests it, so the first error found is the
    // one reported.
    std::string usageError;
    bool optionsEnded = false;
    // Records that the option was used, whatever its value: RunTableImport is told so, and
    // --freedict refuses it.
    bool separatorGiven = false;
    bool cellSeparatorGiven = false;
    for (size_t i = 0; i < args.size() && usageError.empty(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as positional, and after "--" so does everything
        // else, which allows names that begin with a dash. The empty test must come before arg[0]
        // is looked at.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            out << ImportHelpText();
            return 0;
        } else if (arg == "--version") {
            out << VersionText("kalmimport");
            return 0;
        } else if (arg == "--one-way") {
            oneWay = true;
        } else if (arg == "--freedict" || arg.starts_with("--freedict=")) {
            freedictGiven = true;
            if (arg == "--freedict") {
                // The separate form takes the next argument as it stands, even one that begins
                // with a dash; only the end of the list is an error.
                if (i + 1 == args.size()) {
                    usageError = "--freedict needs a dictionary (eng-nld, or an .index file)";
                    break;
                }
                freedict = args[++i];
            } else {
                freedict = arg.substr(std::string_view("--freedict=").size());
            }
        } else if (arg == "--csv") {
            options.Format = TableFormat::Csv;
        } else if (arg == "--tsv") {
            options.Format = TableFormat::Tsv;
        } else if (arg == "--check") {
            options.CheckOnly = true;
        } else if (arg == "--replace" || arg == "--merge") {
            const ExistingRecords existing =
                arg == "--replace" ? ExistingRecords::Replace : ExistingRecords::Merge;
            // Keep means that neither option was given yet. Repeating the same option is accepted;
            // only the two different ones conflict.
            if (options.Existing != ExistingRecords::Keep && options.Existing != existing) {
                usageError = "give --replace or --merge, not both";
            }
            options.Existing = existing;
        } else if (const std::string_view name = SeparatorOption(arg); !name.empty()) {
            std::string value;
            // SeparatorOption returns the bare name for both forms, so equality means that the
            // value is the next argument. Otherwise it follows the "=": in "--separator=|" the
            // name has 11 characters and the value starts at index 12.
            if (arg == name) {
                if (i + 1 == args.size()) {
                    usageError = std::string(name) + " needs a character";
                    break;
                }
                value = args[++i];
            } else {
                value = arg.substr(name.size() + 1);
            }
            const bool cells = name == "--cell-separator";
            // The word must be replaced before the length check below, which accepts a single byte
            // only. For --separator, "tab" stays three letters and is refused.
            if (cells && value == "tab") value = "\t";
            // Accepts one ASCII byte from "!" to "~" that is no letter, digit or double quote. A
            // character such as "§" takes two bytes in UTF-8 and fails on length. A tab is
            // accepted between cells but not between words.
            const bool fits =
                value.size() == 1 && ((value[0] > ' ' && value[0] < 0x7F && value[0] != '"' &&
                                       !std::isalnum(static_cast<unsigned char>(value[0]))) ||
                                      (cells && value[0] == '\t'));
            if (!fits) {
                usageError = std::string(name) +
                             " takes one printable character that is no letter, "
                             "digit or double quote" +
                             (cells ? ", or tab" : "") + ", not " + Quoted(value);
            }
            (cells ? options.CellSeparator : options.WordSeparator) =
                value.empty() ? ';' : value[0];
            separatorGiven = separatorGiven || !cells;
            cellSeparatorGiven = cellSeparatorGiven || cells;
        } else {
            usageError = "unknown option " + Quoted(arg);
        }
    }
    // The dictionary came with the option, so only the folder may remain as a positional argument.
    // Table options are recognised by their given flags or by a value that differs from the
    // default, and are refused instead of being ignored.
    if (usageError.empty() && freedictGiven) {
        if (positional.size() != 1) {
            usageError = "--freedict expects a folder after the dictionary, got " +
                         std::to_string(positional.size()) +
                         (positional.size() == 1 ? " argument" : " arguments");
        } else if (options.CheckOnly || separatorGiven || cellSeparatorGiven ||
                   options.Format != TableFormat::FromFileName ||
                   options.Existing != ExistingRecords::Keep) {
            usageError =
                "--check, --separator, --cell-separator, --csv, --tsv, --replace and --merge are "
                "for tables, not for --freedict";
        }
    }
    if (usageError.empty() && !freedictGiven && oneWay) {
        usageError = "--one-way goes with --freedict";
    }
    // Errors that concern either mode are reported here, before the FreeDict branch reads
    // positional[0]. The message can quote what the user typed, so control bytes are escaped
    // before they reach the terminal.
    if (!usageError.empty()) {
        err << "kalmimport: " << EscapeControlBytes(usageError) << "\nTry 'kalmimport --help'.\n";
        return 2;
    }
    if (freedictGiven) {
        FreedictImportOptions freedictOptions;
        freedictOptions.Dictionary = freedict;
        freedictOptions.Folder = positional[0];
        freedictOptions.BothDirections = !oneWay;
        // A failure to lay out the folder ends the command with 1 before the import has begun. The
        // try block covers the layout alone, not the import.
        try {
            LayOutPerUserFolder(freedictOptions.Folder, programPath);
        } catch (const std::exception& e) {
            err << "kalmimport: " << EscapeControlBytes(e.what()) << "\nNo file was written.\n";
            return 1;
        }
        // Created after the layout so that the time spent there does not lower the speed shown.
        TerminalProgress progress(err);
        // Without showProgress the import gets a null pointer and the object above prints nothing.
        // The outcome of the run is turned into the exit code.
        return ExitCodeOf(RunFreedictImport(freedictOptions, {out, err, "kalmimport: "},
                                            showProgress ? &progress : nullptr)
                              .Outcome);
    }
    // This count waits until here because a table import needs two positional arguments and a
    // FreeDict import one.
    if (usageError.empty() && positional.size() != 2) {
        usageError = "expected a table and a folder, got " + std::to_string(positional.size()) +
                     (positional.size() == 1 ? " argument" : " arguments");
    }
    if (usageError.empty()) {
        options.TablePath = positional[0];
        options.Folder = positional[1];
    }
    if (!usageError.empty()) {
        err << "kalmimport: " << EscapeControlBytes(usageError) << "\nTry 'kalmimport --help'.\n";
        return 2;
    }

    // A check must write nothing, and laying out the folder would create files, so --check skips
    // it.
    if (!options.CheckOnly) {
        try {
            LayOutPerUserFolder(options.Folder, programPath);
        } catch (const std::exception& e) {
            err << "kalmimport: " << EscapeControlBytes(e.what()) << "\n";
            return 1;
        }
    }
    // separatorGiven goes along separately because the default word separator depends on the cell
    // separator: per the help it is ";", or "," when ";" separates the cells. The run needs to
    // know whether the user chose one.
    return ExitCodeOf(
        RunTableImport(options, {out, err, "kalmimport: "}, separatorGiven).Outcome);
}

}  // namespace kalm
