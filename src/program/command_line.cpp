// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/command_line.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "platform/lookup_text.h"

namespace kalm {

namespace {

// An option and the number of values that follow it; `apply` stores them.
struct OptionSpec {
    std::string_view Name;
    // Exactly this many arguments are consumed after the option. Only a count of 1 also permits
    // the "--name=value" form.
    size_t ValueCount;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    // ParseCommandLine calls it with exactly ValueCount non-empty values, which is why the lambdas
    // index v[0] and v[1] unchecked.
    void (*Apply)(CommandLine& command, const std::vector<std::string>& values);
};

// Entries are applied in the order of the arguments, so a repeated option such as --folder keeps
// its last value.
constexpr std::array Options{
    OptionSpec{"--help", 0, [](CommandLine& c, const auto&) { c.Action = CommandAction::Help; }},
    OptionSpec{"--version", 0,
               [](CommandLine& c, const auto&) { c.Action = CommandAction::Version; }},
    OptionSpec{"--folder", 1, [](CommandLine& c, const auto& v) { c.Folder = v[0]; }},
    OptionSpec{"--minimized", 0, [](CommandLine& c, const auto&) { c.Minimized = true; }},
    OptionSpec{"--export", 2,
               [](CommandLine& c, const auto& v) {
                   // --study may come before --export. Its flag is read first because the next
                   // line replaces the whole ExportOption and would otherwise reset it.
                   const bool study = c.Export && c.Export->Study;
                   c.Export = ExportOption{v[0], v[1], study};
               }},
    OptionSpec{"--study", 0,
               [](CommandLine& c, const auto&) {
                   // Without an --export so far, this makes a placeholder with an empty Format. A
                   // later --export fills it in; if none comes, ParseCommandLine recognises the
                   // empty Format and reports it.
                   if (!c.Export) c.Export = ExportOption{};
                   c.Export->Study = true;
               }},
    OptionSpec{"--print", 1, [](CommandLine& c, const auto& v) { c.Print = v[0]; }},
    OptionSpec{"--show", 1, [](CommandLine& c, const auto& v) { c.Show = v[0]; }},
    OptionSpec{"--in-translations", 0,
               [](CommandLine& c, const auto&) { c.InTranslations = true; }},
    OptionSpec{"--suggest", 0, [](CommandLine& c, const auto&) { c.Suggest = true; }},
};

// Why the word of --show cannot be looked up, or nothing when it can.
std::optional<std::string> ShowWordError(LookupVerdict verdict) {
    // Has no default case, so a compiler's switch warnings can point out a verdict added later.
    // The return after the switch serves values outside the enum.
    switch (verdict) {
        case LookupVerdict::Word:
            return std::nullopt;
        case LookupVerdict::Empty:
            return "--show needs a word";
        case LookupVerdict::LineBreak:
            return "the word of --show holds a line break";
        case LookupVerdict::TooLong:
            return "the word of --show is longer than " + std::to_string(MaxLookupCharacters) +
                   " characters";
        case LookupVerdict::Malformed:
            return "the word of --show is no UTF-8 text or holds a control character";
    }
    return "--show needs a word";
}

// Qt's own options that a user may pass (Qt reads them from the same arguments), with the
// number of values each takes. Qt takes them with one dash or two.
struct QtOption {
    std::string_view Name;
    // ParseCommandLine skips this many arguments after the option; a wrong count would make it
    // read a Qt value as a stray argument, or swallow the next option.
    size_t ValueCount;
};

constexpr std::array QtOptions{
    QtOption{"platform", 1},
    QtOption{"platformpluginpath", 1},
    QtOption{"platformtheme", 1},
    QtOption{"plugin", 1},
    QtOption{"qwindowgeometry", 1},
    QtOption{"qwindowtitle", 1},
    QtOption{"qwindowicon", 1},
    QtOption{"style", 1},
    QtOption{"stylesheet", 1},
    QtOption{"session", 1},
    QtOption{"display", 1},
    QtOption{"geometry", 1},
    QtOption{"title", 1},
    QtOption{"name", 1},
    QtOption{"reverse", 0},
    QtOption{"widgetcount", 0},
    QtOption{"nograb", 0},
    QtOption{"dograb", 0},
    QtOption{"sync", 0},
};

// Strips one or two dashes and compares the rest exactly, so "-style" and "--style" find the same
// entry while a bare "style" finds none. The pointer refers to the constant table and stays valid
// for the whole run.
const QtOption* FindQtOption(std::string_view arg) {
    if (arg.starts_with("--")) {
        arg.remove_prefix(2);
    } else if (arg.starts_with('-')) {
        arg.remove_prefix(1);
    } else {
        return nullptr;
    }
    for (const QtOption& option : QtOptions) {
        if (option.Name == arg) return &option;
    }
    return nullptr;
}

// "a, b or c", each name followed by its note in brackets when `notes` is set.
std::string FormatList(std::span<const ExportFormatName> formats, bool notes) {
    std::string list;
    for (size_t i = 0; i < formats.size(); ++i) {
        // The last separator is " or ": three names give "a, b or c", two give "a or b", and a
        // single name gets none.
        if (i != 0) list += i + 1 == formats.size() ? " or " : ", ";
        list += formats[i].Name;
        if (notes && !formats[i].Note.empty()) list += " (" + std::string(formats[i].Note) + ")";
    }
    return list;
}

// Where the description of an option begins in --help, and the column it stays within.
constexpr size_t HelpIndent = 17;
constexpr size_t HelpWidth = 77;

// `text` broken at blanks into indented lines, as the descriptions of the options are; the
// one of --export is composed, since its list of formats is handed in.
std::string OptionDescription(std::string_view text) {
    // Greedy line filling: each word joins the current line if it fits with its blank, else it
    // starts a new indented line. A column of 0 means that no line has been started.
    std::string out;
    size_t column = 0;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // The last word has no blank after it. Without this test blank + 1 would wrap round to 0,
        // and the loop would take the same text for ever.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // At column 70 a word of 6 characters ends at 77 and stays; one of 7 would reach 78 and
        // moves down. A word too long for a line of its own is not split.
        if (column != 0 && column + 1 + word.size() <= HelpWidth) {
            out += ' ';
            column += 1;
        } else {
            if (column != 0) out += '\n';
            out.append(HelpIndent, ' ');
            column = HelpIndent;
        }
        out += word;
        column += word.size();
    }
    return out + '\n';
}

// Starts from a fresh CommandLine, so options stored before the error are dropped.
CommandLine Fail(std::string error) {
    CommandLine command;
    command.Action = CommandAction::UsageError;
    command.Error = std::move(error);
    return command;
}

}  // namespace

// Works in two stages. The loop matches each argument and stores its values; the checks on
// combinations follow only after it, so the order of the options does not matter to them. --help
// and --version return from inside the loop and skip those checks, but an error in an earlier
// argument still comes first.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             std::span<const ExportFormatName> formats) {
    CommandLine command;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "--folder=DIR" is the same as "--folder DIR".
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        // Without an equals sign the position is npos and the name is the whole argument. Only the
        // first one splits, so "--folder=a=b" gives the value "a=b".
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& option : Options) {
            if (option.Name == name) spec = &option;
        }
        if (spec == nullptr) {
            if (equals == std::string::npos) {
                if (const QtOption* qt = FindQtOption(arg)) {
                    // Cannot wrap below zero, since i is less than args.size() here. For an option
                    // in last place the difference is 0.
                    if (args.size() - i - 1 < qt->ValueCount) {
                        return Fail("option '" + arg + "' needs a value");
                    }
                    // Moves to the option's last value; the loop's own increment then steps past
                    // it. With the option at 2 and one value, i becomes 3 and then 4.
                    i += qt->ValueCount;
                    continue;
                }
            }
            // A lone "-" is no option name and falls through to the unexpected argument.
            if (arg.starts_with('-') && arg.size() > 1) {
                return Fail("unknown option '" + arg + "'");
            }
            return Fail("unexpected argument '" + arg + "'");
        }

        std::vector<std::string> values;
        if (equals != std::string::npos) {
            // An equals sign can carry one value only, so this refuses both the flags and
            // --export, which needs two.
            if (spec->ValueCount != 1) {
                return Fail("option '" + std::string(name) + "' takes no value");
            }
            values.push_back(arg.substr(equals + 1));
        } else {
            // Only the number of arguments is tested, not their look: in "--print --help" the word
            // to print is "--help".
            if (args.size() - i - 1 < spec->ValueCount) {
                return Fail("option '" + arg + "' needs a value");
            }
            values.assign(args.begin() + static_cast<std::ptrdiff_t>(i + 1),
                          args.begin() + static_cast<std::ptrdiff_t>(i + 1 + spec->ValueCount));
            i += spec->ValueCount;
        }
        for (const std::string& value : values) {
            // Catches "--folder=" as well as an empty argument. It must run before Apply, because
            // an empty Format is the mark of --study without --export.
            if (value.empty()) return Fail("option '" + std::string(name) + "' needs a value");
        }
        spec->Apply(command, values);
        // Only --help and --version change Action, so this is where the first of them ends the
        // parsing.
        if (command.Action != CommandAction::Run) return command;
    }
    if (command.Print && command.Export) return Fail("--print and --export cannot be combined");
    if (command.Show && (command.Print || command.Export))
        return Fail("--show cannot be combined with --print or --export");
    if (command.Show) {
        const LookupText checked = CheckLookupText(*command.Show);
        if (const std::optional<std::string> error = ShowWordError(checked.Verdict))
            return Fail(*error);
        // Keeps the text that the check returned in place of the raw argument. The word of --print
        // is not checked here and stays as given.
        command.Show = checked.Text;
    }
    if (command.InTranslations && !command.Print)
        return Fail("--in-translations needs --print WORD");
    if (command.Suggest && !command.Print) return Fail("--suggest needs --print WORD");
    if (command.Suggest && command.InTranslations)
        return Fail("--suggest and --in-translations cannot be combined");
    if (command.Export) {
        const std::string& format = command.Export->Format;
        if (format.empty()) return Fail("--study needs --export FORMAT OUTPUT");
        // The comparison is exact, including case. With an empty list of formats no name matches,
        // so every --export is refused.
        const auto named = [&](const ExportFormatName& f) { return f.Name == format; };
        if (std::none_of(formats.begin(), formats.end(), named))
            return Fail("unknown export format '" + format + "' (" + FormatList(formats, false) +
                        ")");
    }
    return command;
}

// Only the --export description is wrapped by code; the other lines are broken by hand and must
// keep to the same indent. OptionDescription ends its text with a newline, so the literal after it
// starts on a line of its own.
std::string UsageText(std::string_view programName, std::span<const ExportFormatName> formats) {
    const std::string name(programName);
    return "Usage: " + name +
           " [OPTION]...\n"
           "Kalmview, a vocabulary-list viewer: the words of one language on the left,\n"
           "their entries and translations into another on the right.\n"
           "\n"
           "  --folder DIR   keep the data, language, settings and log files in DIR\n"
           "                 (KALMVIEW_FOLDER does the same); a new or empty DIR gets\n"
           "                 copies of the bundled sample files\n"
           "  --minimized    start with the window minimised\n"
           "  --export FORMAT OUTPUT\n" +
           OptionDescription(
               "write the word list of the language pair in the settings file to "
               "OUTPUT and end, without a window; FORMAT is " +
               FormatList(formats, true)) +
           "  --study        with --export: write the study list (the starred words)\n"
           "  --print WORD   print the entries of WORD in the pair of the settings file\n"
           "                 as UTF-8 and end, without a window; the exit code is 1 when\n"
           "                 no headword is WORD, and the headwords close to WORD go to\n"
           "                 the standard error then\n"
           "  --show WORD    show the entries of WORD in the window: the running instance\n"
           "                 of this program and folder comes forward with it, else one\n"
           "                 starts (for a desktop shortcut: --show \"$(xsel -o)\")\n"
           "  --in-translations\n"
           "                 with --print: print the words that have WORD among their\n"
           "                 translations (a pattern with * ? [ ] matches them whole)\n"
           "  --suggest      with --print: print the headwords close to WORD instead, one\n"
           "                 a line, when no headword starts with it\n"
           "  --help         show this help and end\n"
           "  --version      show the version and end\n"
           "\n"
           "Without --folder the program keeps its files in its own folder when it may\n"
           "write there, and otherwise in $XDG_DATA_HOME/kalmview (by default\n"
           "~/.local/share/kalmview), which the first start fills with the bundled sample\n"
           "files. Qt's own options, such as -platform NAME or -style NAME, are passed on.\n";
}

// Below the version line, as GNU programs give it.
constexpr char CopyrightText[] =
    "Copyright (C) 2026 The Kalmview developers\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// KALM_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
std::string VersionText(std::string_view programName) {
    return std::string(programName) + " (Kalmview) " KALM_VERSION "\n" + CopyrightText;
}

int AnswerCommandLine(const CommandLine& command, std::string_view programName,
                      std::span<const ExportFormatName> formats, std::ostream& out,
                      std::ostream& err) {
    switch (command.Action) {
        case CommandAction::Run:
            return 0;
        case CommandAction::Help:
            out << UsageText(programName, formats);
            // Buffered output may fail only when it is written out, for instance on a full disk.
            // Flushing before the stream is tested lets the exit code 1 report that.
            out.flush();
            return out ? 0 : 1;
        case CommandAction::Version:
            out << VersionText(programName);
            out.flush();
            return out ? 0 : 1;
        case CommandAction::UsageError:
            err << programName << ": " << command.Error << "\n" << UsageText(programName, formats);
            return 2;
    }
    return 2;
}

std::string_view ProgramFileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    // The result is a view into `path`, so the caller must keep that text alive. A path ending in
    // a slash gives an empty name.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace kalm
