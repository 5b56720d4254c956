// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/history_file.h"

#include "study/kept_lines.h"

#include <algorithm>
#include <utility>

#include "platform/file_lock.h"
#include "platform/linked_file.h"
#include "platform/text_file.h"
#include "program/slots.h"
#include "study/study_list.h"

namespace kalm {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Both characters must already be known to be digits, which the shape check in IsIsoTimeUtc sees
// to. "07" gives 0 * 10 + 7 = 7.
int TwoDigits(std::string_view text, size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// YYYY-MM-DDTHH:MM:SSZ, as IsoTimeUtc writes it.
bool IsIsoTimeUtc(std::string_view text) {
    // A 'd' stands for one digit and each other character for itself. The size is compared first,
    // so the loop and TwoDigits stay inside the text.
    constexpr std::string_view Shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != Shape.size()) return false;
    for (size_t i = 0; i < Shape.size(); ++i) {
        if (Shape[i] == 'd' ? !IsDigit(text[i]) : text[i] != Shape[i]) return false;
    }
    // The offsets are those of the shape: month at 5, day at 8, hour at 11, minute at 14, second
    // at 17. A second of 60 is let through, as a leap second is written so.
    const int month = TwoDigits(text, 5);
    const int day = TwoDigits(text, 8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && TwoDigits(text, 11) <= 23 &&
           TwoDigits(text, 14) <= 59 && TwoDigits(text, 17) <= 60;
}

// The time is left out on purpose: a word shown again must match its earlier line, so that
// NoteShownWord can replace it. A damaged line has no word and matches nothing.
bool SameWord(const HistoryLine& line, const HistoryWord& word) {
    return line.Word && line.Word->LangA == word.LangA && line.Word->LangB == word.LangB &&
           line.Word->Headword == word.Headword;
}

size_t WordCount(const HistoryList& list) {
    return static_cast<size_t>(std::count_if(list.Lines.begin(), list.Lines.end(),
                                             [](const HistoryLine& line) { return line.Word; }));
}

}  // namespace

std::optional<HistoryWord> ParseHistoryLine(std::string_view line) {
    std::optional<KeptWordFields> fields = ParseKeptWordLine(line, IsIsoTimeUtc);
    if (!fields) return std::nullopt;
    return HistoryWord{fields->LangA, fields->LangB, std::move(fields->Headword),
                       std::move(fields->Last)};
}

std::string FormatHistoryLine(const HistoryWord& word) {
    return FormatKeptWordLine(word.LangA, word.LangB, word.Headword, word.Shown);
}

HistoryList ParseHistoryList(std::string_view bytes) {
    return ParseKeptList<HistoryList>(bytes, ParseHistoryLine);
}

std::string FormatHistoryList(const HistoryList& list) {
    return FormatKeptList(list, FormatHistoryLine);
}

// The pointers lead into `list.Lines`, so they hold only while `list` lives and its lines are
// neither added to nor removed.
std::vector<const HistoryLine*> DamagedHistoryLines(const HistoryList& list) {
    return DamagedKeptLines(list.Lines);
}

// Damaged lines are skipped, so an index into the result is not an index into `list.Lines` when
// the file holds any.
std::vector<HistoryWord> HistoryWords(const HistoryList& list) {
    std::vector<HistoryWord> words;
    for (const HistoryLine& line : list.Lines) {
        if (line.Word) words.push_back(*line.Word);
    }
    return words;
}

void NoteShownWord(HistoryList& list, const HistoryWord& word) {
    std::erase_if(list.Lines, [&](const HistoryLine& line) { return SameWord(line, word); });
    // Above the first word shown no later; below the last newer word when every word is newer.
    auto place = std::find_if(list.Lines.begin(), list.Lines.end(), [&](const HistoryLine& line) {
        // Comparing the texts compares the times, since the fixed form runs from year down to
        // second with leading zeros. With lines of 12:00 and 10:00 on one day, a word of 11:00
        // goes between them; at equal times the new word goes above.
        return line.Word && line.Word->Shown <= word.Shown;
    });
    if (place == list.Lines.end()) {
        auto lastWord = std::find_if(list.Lines.rbegin(), list.Lines.rend(),
                                     [](const HistoryLine& line) { return line.Word; });
        // base() of the reverse iterator is the position just after the last word, so damaged
        // lines at the end stay below the new one. With no words at all it goes to the top.
        place = lastWord == list.Lines.rend() ? list.Lines.begin() : lastWord.base();
    }
    // Line number 0 and an empty line end mark a new line, which makes JoinKeptLines give it the
    // list's own line end.
    list.Lines.insert(place, HistoryLine{word, {}, 0, {}});
    // The oldest words give way; the one just shown always stays.
    size_t words = WordCount(list);
    // Runs from the bottom, where the oldest words are; erasing there shifts only lines already
    // visited. Damaged lines count towards the limit but are passed over: with 1001 lines and the
    // last one damaged, index 1000 is skipped and 999 erased. When damaged lines alone exceed the
    // limit, the loop stops with one word left.
    for (size_t i = list.Lines.size();
         i-- > 0 && list.Lines.size() > HistoryLineLimit && words > 1;) {
        if (!list.Lines[i].Word) continue;
        list.Lines.erase(list.Lines.begin() + static_cast<std::ptrdiff_t>(i));
        --words;
    }
}

bool ClearHistoryWords(HistoryList& list) {
    return std::erase_if(list.Lines, [](const HistoryLine& line) { return line.Word; }) > 0;
}

bool ApplyHistoryChanges(HistoryList& list, const std::vector<HistoryChange>& changes) {
    // The bytes before and after are compared, not the single steps, so changes that cancel out
    // cost no write: a word shown and then cleared on an empty list counts as no change.
    const std::string before = FormatHistoryList(list);
    for (const HistoryChange& change : changes) {
        if (change.What == HistoryChange::Kind::Cleared) {
            ClearHistoryWords(list);
        } else {
            NoteShownWord(list, change.Word);
        }
    }
    return FormatHistoryList(list) != before;
}

HistoryList ReadHistoryList(const std::string& path) {
    if (!FileExists(path)) return {};
    return ParseHistoryList(ReadFileBytes(path));
}

HistoryList UpdateHistoryList(const std::string& path, const std::string& lockPath,
                              const std::vector<HistoryChange>& changes) {
    // Held from before the read until the return. Without it two programs could start from the
    // same bytes, and the later replacement would drop the words the earlier one had added.
    FileLock lock(lockPath);
    HistoryList list = ReadHistoryList(path);
    if (ApplyHistoryChanges(list, changes)) {
        CheckWriteThroughLink(path);
        ReplaceFileBytes(path, FormatHistoryList(list));
    }
    return list;
}

std::string IsoTimeUtc(std::time_t time) {
    std::tm utc{};
    gmtime_r(&time, &utc);
    // A time with a four-digit year takes 20 characters and the closing null. Time 0 gives
    // "1970-01-01T00:00:00Z", the form IsIsoTimeUtc accepts.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void HistoryRecorder::Shown(const HistoryWord& word, bool typed, bool replacesTyped) {
    // An open change is by rule the last of m_pending, so back() exists here. Typing "h", "ha",
    // "hat" thus leaves one change, for "hat". When the open change was closed or taken meanwhile,
    // the word is added as a new change.
    if (replacesTyped && m_lastOpen) {
        m_pending.back().Word = word;
        return;
    }
    m_pending.push_back({HistoryChange::Kind::Shown, word});
    m_lastOpen = typed;
}

void HistoryRecorder::Cleared() {
    m_pending.push_back({HistoryChange::Kind::Cleared, {}});
    // With the flag left set, the next replacing letter would overwrite the Cleared entry at the
    // back.
    m_lastOpen = false;
}

std::vector<HistoryChange> HistoryRecorder::TakeReady() {
    std::vector<HistoryChange> ready;
    // The open change is held back: three pending with the last one open give two. The flag
    // implies at least one entry, so the subtraction cannot wrap.
    const size_t count = m_pending.size() - (m_lastOpen ? 1 : 0);
    ready.assign(std::make_move_iterator(m_pending.begin()),
                 std::make_move_iterator(m_pending.begin() + static_cast<std::ptrdiff_t>(count)));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    return ready;
}

std::vector<HistoryChange> HistoryRecorder::TakeAll() {
    // The flag must fall together with the list, or Shown would reach for the back of an empty
    // vector.
    m_lastOpen = false;
    return std::exchange(m_pending, {});
}

void HistoryRecorder::PutBack(std::vector<HistoryChange> changes) {
    // These changes are older than those noted since, so they go first. The last entry stays last,
    // and m_lastOpen still speaks of the right one.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(changes.begin()),
                     std::make_move_iterator(changes.end()));
}

}  // namespace kalm
