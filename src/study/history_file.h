// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history: the words shown, newest first, kept in "<SettingsIdentity>.HISTORY" beside the
// settings file. UTF-8, one word a line: slot A, slot B, the headword and the time it was
// shown (YYYY-MM-DDTHH:MM:SSZ, UTC), separated by tabs, the headword escaped as in the study
// list. A line that does not read as a word is kept as it was, in its place, as the study list
// keeps one. The file holds at most HistoryLineLimit lines: the oldest words give way.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalm {

inline constexpr size_t HistoryLineLimit = 1000;

struct HistoryWord {
    int LangA = 0;
    int LangB = 0;
    std::string Headword;  // UTF-8
    std::string Shown;     // YYYY-MM-DDTHH:MM:SSZ

    bool operator==(const HistoryWord&) const = default;
};

// One line of the file: a word, or a damaged line kept as its bytes.
struct HistoryLine {
    std::optional<HistoryWord> Word;
    std::string Damaged;  // the line as read, when Word is empty
    int LineNumber = 0;   // 1-based line of the file it was read from; 0 for a new word
    std::string LineEnd;  // "\n" or "\r\n" as read; empty for a new word or a last line without
};

struct HistoryList {
    std::vector<HistoryLine> Lines;
    std::string LineEnd = "\n";  // of new lines: that of the file's first line
};

// One change of the history, in the order the program made it.
struct HistoryChange {
    enum class Kind { Shown, Cleared };
    Kind What = Kind::Shown;
    HistoryWord Word;  // for Shown

    bool operator==(const HistoryChange&) const = default;
};

// A line of the file as a word; nothing when it does not read as one.
std::optional<HistoryWord> ParseHistoryLine(std::string_view line);

// The line of a word, without its line end.
std::string FormatHistoryLine(const HistoryWord& word);

// The lines of a file's bytes, each with its line end (LF or CR LF).
HistoryList ParseHistoryList(std::string_view bytes);

// The file's bytes: every line, damaged ones as read, each with its line end.
std::string FormatHistoryList(const HistoryList& list);

// The damaged lines of `list`; blank lines are none.
std::vector<const HistoryLine*> DamagedHistoryLines(const HistoryList& list);

// The words of `list`, newest first (the order of the file).
std::vector<HistoryWord> HistoryWords(const HistoryList& list);

// Notes a word shown: an earlier line of the same word of the same pair goes, and the word
// stands above every word shown no later than it (another program's newer words stay above).
// The oldest words then give way until the file fits HistoryLineLimit; damaged lines never do.
void NoteShownWord(HistoryList& list, const HistoryWord& word);

// Removes every word (damaged lines stay); whether one went.
bool ClearHistoryWords(HistoryList& list);

// Applies `changes` in order; whether the list changed.
bool ApplyHistoryChanges(HistoryList& list, const std::vector<HistoryChange>& changes);

// Reads the history file; a missing file is an empty list. Throws InOutError.
HistoryList ReadHistoryList(const std::string& path);

// Writes `changes` as one step among writers: takes the lock `lockPath`, reads the file as it
// is now, applies the changes and replaces the file atomically when they changed it. Returns
// the list as it stands afterwards. Throws InOutError; the file is unchanged then. A file that
// is a link it may not follow is left as it is: LinkedFileLeft.
HistoryList UpdateHistoryList(const std::string& path, const std::string& lockPath,
                              const std::vector<HistoryChange>& changes);

// `time` in UTC, YYYY-MM-DDTHH:MM:SSZ.
std::string IsoTimeUtc(std::time_t time);

// The history's changes not yet written. A typed word stays open while the next letter may
// still replace it, as the word box's letters make one step of Back's history; only the
// closed changes are ready to write, every change is written at the end.
class HistoryRecorder {
public:
    // A word shown that made a new step (`typed`: by the word box, so it stays open) or that
    // replaced the open typed step (`replacesTyped`).
    void Shown(const HistoryWord& word, bool typed, bool replacesTyped);
    // The whole history cleared.
    void Cleared();
    // The open typed word, if any, is final.
    void Close() { m_lastOpen = false; }

    // Takes out the changes ready to write, in order.
    std::vector<HistoryChange> TakeReady();
    // Takes out every change, the open one too.
    std::vector<HistoryChange> TakeAll();
    // Puts back in front changes that could not be written.
    void PutBack(std::vector<HistoryChange> changes);

    bool HasReady() const { return m_pending.size() > (m_lastOpen ? 1u : 0u); }
    const std::vector<HistoryChange>& Pending() const { return m_pending; }

private:
    std::vector<HistoryChange> m_pending;
    bool m_lastOpen = false;  // the last pending change is an open typed word
};

}  // namespace kalm
