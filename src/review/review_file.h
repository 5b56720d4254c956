// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The review file: the grades given to the study list's cards, kept in
// "<SettingsIdentity>.REVIEW" beside the study list. UTF-8, tab-separated, two kinds of line,
// each naming its card by slot A, slot B, the headword (escaped as in the study list) and the
// direction (AB or BA):
//   card    A B headword direction state step stability difficulty due last
//   review  A B headword direction time grade
// A review line is written once per grade and never changed. A card's card line is written at
// its first grade and always holds what the scheduler makes of the card's review lines in
// file order. Times are ISO 8601 UTC to the second ("2026-01-31T09:05:00Z"). A line that reads
// as neither kind is kept exactly as it was, as the study list keeps its damaged lines.

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "review/review_types.h"
#include "review/scheduler.h"

namespace kalm {

struct CardRecord {
    CardKey Card;
    CardMemory Memory;

    bool operator==(const CardRecord&) const = default;
};

// One line of the file: a card line, a review line, or a damaged line kept as its bytes.
struct ReviewLine {
    std::optional<CardRecord> Card;
    std::optional<ReviewEvent> Review;
    std::string Damaged;  // the line as read, when it is neither
    int LineNumber = 0;   // 1-based line of the file it was read from; 0 for a new line
    std::string LineEnd;  // "\n" or "\r\n" as read; empty for a new line or a last line without
};

struct ReviewFile {
    std::vector<ReviewLine> Lines;
    std::string LineEnd = "\n";  // of new lines: that of the file's first line
};

// "2026-01-31T09:05:00Z" for a time from 1970 to 9999; ParseIsoUtc reads only that form.
std::string FormatIsoUtc(UnixSeconds time);
std::optional<UnixSeconds> ParseIsoUtc(std::string_view text);

// A line of the file; a damaged line when it reads as neither kind (LineNumber, LineEnd unset).
ReviewLine ParseReviewLine(std::string_view line);

// The lines of a card and of a review, without their line ends.
std::string FormatCardLine(const CardRecord& card);
std::string FormatReviewLine(const ReviewEvent& review);

// The lines of a file's bytes, each with its line end (LF or CR LF).
ReviewFile ParseReviewFile(std::string_view bytes);

// The file's bytes: every line, damaged ones as read, each with its line end.
std::string FormatReviewFile(const ReviewFile& file);

// The damaged lines of `file`; blank lines are none.
std::vector<const ReviewLine*> DamagedReviewLines(const ReviewFile& file);

// The damaged lines of `file` not yet in `reported` (which takes them in), each as
// "<fileName>, line <n>: <line>", so a window reports every damaged line once a run.
std::vector<std::string> NewDamageReports(const ReviewFile& file, std::string_view fileName,
                                          std::set<std::string>& reported);

// The review lines of `card`, in file order.
std::vector<ReviewEvent> ReviewsOfCard(const ReviewFile& file, const CardKey& card);

// The card line of `card`; nothing for a card never graded.
std::optional<CardMemory> CardMemoryOf(const ReviewFile& file, const CardKey& card);

// Adds the review line of `review` at the end and brings its card line up to date.
void AddReview(ReviewFile& file, const ReviewEvent& review, const SchedulerSettings& settings);

// Sets every card line to the replay of its card's review lines, and adds the card line of a
// card that has review lines but none (before its first review line); a card line without
// review lines stays as it is. Whether a line changed.
bool ReplayCardLines(ReviewFile& file, const SchedulerSettings& settings);

// Reads the review file; a missing file is an empty one. Throws InOutError.
ReviewFile ReadReviewFile(const std::string& path);

// Changes the review file as one step among writers: takes the lock `lockPath` (the settings
// file's, which the study list shares), reads the file as it is now, applies `change`, brings
// the card lines up to date and replaces the file atomically when anything changed. Returns
// the file as it stands afterwards. Throws InOutError; the file is unchanged then.
ReviewFile UpdateReviewFile(const std::string& path, const std::string& lockPath,
                            const SchedulerSettings& settings,
                            const std::function<void(ReviewFile&)>& change);

// Records one grade: UpdateReviewFile with AddReview.
ReviewFile RecordReview(const std::string& path, const std::string& lockPath,
                        const SchedulerSettings& settings, const ReviewEvent& review);

}  // namespace kalm
