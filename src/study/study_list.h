// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The study list: the words a learner starred, kept in "<SettingsIdentity>.STUDY" beside the
// settings file. UTF-8, one word a line: slot A, slot B, the headword, the date it was added
// (YYYY-MM-DD), separated by tabs. A backslash, tab, CR or LF inside the headword is written
// as "\\", "\t", "\r" or "\n". Only LF ends a line (with a CR before it, CR LF). A line that
// does not read as a word, blank ones too, is kept exactly as it was, line end and all, and
// written back unchanged in its place, so no change of the list ever loses a line.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

struct StudyWord {
    int LangA = 0;
    int LangB = 0;
    std::string Headword;  // UTF-8
    std::string Added;     // YYYY-MM-DD

    bool operator==(const StudyWord&) const = default;
};

// One line of the file: a word, or a damaged line kept as its bytes.
struct StudyLine {
    std::optional<StudyWord> Word;
    std::string Damaged;  // the line as read, when Word is empty
    int LineNumber = 0;   // 1-based line of the file it was read from; 0 for a new word
    std::string LineEnd;  // "\n" or "\r\n" as read; empty for a new word or a last line without
};

struct StudyList {
    std::vector<StudyLine> Lines;
    std::string LineEnd = "\n";  // of new lines: that of the file's first line
};

// A headword as a field of the file: backslash, tab, CR and LF escaped.
std::string EscapeStudyField(std::string_view text);

// A field of the file as its text; nothing when an escape is unknown or cut off.
std::optional<std::string> UnescapeStudyField(std::string_view field);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8Text(std::string_view text);

// A line of the file as a word; nothing when it does not read as one.
std::optional<StudyWord> ParseStudyLine(std::string_view line);

// The line of a word, without its line end.
std::string FormatStudyLine(const StudyWord& word);

// The lines of a file's bytes, each with its line end (LF or CR LF).
StudyList ParseStudyList(std::string_view bytes);

// The file's bytes: every line, damaged ones as read, each with its line end; a new line, or
// one that had none and is no longer the last, takes the list's line end.
std::string FormatStudyList(const StudyList& list);

// The damaged lines of `list`; blank lines are none.
std::vector<const StudyLine*> DamagedLines(const StudyList& list);

// Whether `list` holds the headword for the pair (exact bytes).
bool HasStudyWord(const StudyList& list, int langA, int langB, std::string_view headword);

// Adds `word` at the end unless the list holds it for its pair; whether it was added.
bool AddStudyWord(StudyList& list, const StudyWord& word);

// Removes the headword of the pair; whether it was there.
bool RemoveStudyWord(StudyList& list, int langA, int langB, std::string_view headword);

// Removes every word of the pair (damaged lines stay); how many went.
size_t ClearStudyPair(StudyList& list, int langA, int langB);

// The words of the pair, in file order.
std::vector<StudyWord> StudyWordsOfPair(const StudyList& list, int langA, int langB);

// Reads the study file; a missing file is an empty list. Throws InOutError.
StudyList ReadStudyList(const std::string& path);

// Changes the study file as one step among writers: takes the lock `lockPath`, reads the file
// as it is now, applies `change` and replaces the file atomically when `change` returns true.
// Returns the list as it stands afterwards. Throws InOutError; the file is unchanged then. A
// file that is a link it may not follow is left as it is: LinkedFileLeft.
StudyList UpdateStudyList(const std::string& path, const std::string& lockPath,
                          const std::function<bool(StudyList&)>& change);

// Today's date in the local time zone, YYYY-MM-DD.
std::string TodayIsoDate();

}  // namespace kalm
