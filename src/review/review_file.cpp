// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/review_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/file_lock.h"
#include "platform/linked_file.h"
#include "platform/text_file.h"
#include "program/slots.h"
#include "study/kept_lines.h"
#include "study/study_list.h"

namespace kalm {

namespace {

// Reads, writes and updates the review file, in which review lines are the record and card lines
// are worked out from them. Bytes are split into lines, each parsed as a card, a review or damaged
// text, and joined again in the same order. A change goes through UpdateReviewFile: lock, read,
// change, replay, and write if the bytes differ. The replay computes a card's memory from its
// review lines alone, so their order in the file matters. Dates are converted with integer
// arithmetic in UTC, independent of time zone and locale.
constexpr UnixSeconds SecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (H. Hinnant's method).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the very end: January and February
    // belong to the year before. 2024-02-29 becomes day 365 of year 2023, counted from 0.
    y -= m <= 2;
    // Division in C++ rounds towards zero, so negative years are shifted first to round down: year
    // -1 gives era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Gives the days before a month counted from March, without a table: March gives 2 / 5 = 0,
    // April 155 / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself, era 4 and day 135080 within it give 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil; ParseIsoUtc relies on the two agreeing to detect dates that do not
// exist.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The leap days are taken out before dividing by 365. For 2024-02-29 the day of the era is
    // 8765: 8765 / 365 would already give year 24, while (8765 - 6) / 365 gives the right 23.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were taken from: 23 + 5 * 400 + 1 =
    // 2024.
    y = yoe + era * 400 + (m <= 2);
}

// Accepts no sign and no space. An empty text yields 0, not a failure, so a caller that needs a
// digit has to test for that itself.
std::optional<int> Digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A one-digit field's value; -1 for anything else.
int OneDigit(std::string_view text) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : -1;
}

std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole field, so "2.5x" is refused, as are negative, infinite and
    // not-a-number values.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0)
        return std::nullopt;
    return value;
}

// to_chars without a precision writes the shortest text that reads back as the same double.
// ReplayCardLines compares memories exactly, so rounded digits would make an unchanged card look
// changed after every read.
std::string ShortestDecimal(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The card named by the four fields from `fields[1]` on.
std::optional<CardKey> ParseKey(const std::vector<std::string_view>& fields) {
    const std::optional<int> langA = SlotField(fields[1]);
    const std::optional<int> langB = SlotField(fields[2]);
    std::optional<std::string> headword = UnescapeStudyField(fields[3]);
    const std::optional<CardDirection> direction = ParseDirection(fields[4]);
    // A card needs two different slots and a headword. The callers check the number of fields
    // before ParseKey indexes them.
    if (!langA || !langB || *langA == *langB || !headword || headword->empty() || !direction)
        return std::nullopt;
    return CardKey{*langA, *langB, std::move(*headword), *direction};
}

std::string FormatKey(const CardKey& card) {
    return std::to_string(card.LangA) + "\t" + std::to_string(card.LangB) + "\t" +
           EscapeStudyField(card.Headword) + "\t" + std::string(DirectionName(card.Direction));
}

std::optional<CardRecord> ParseCardFields(const std::vector<std::string_view>& fields) {
    // The kind, four key fields and six memory fields. FormatCardLine writes its last tab even
    // without a last review, so the count stays 11.
    if (fields.size() != 11) return std::nullopt;
    std::optional<CardKey> key = ParseKey(fields);
    const int state = OneDigit(fields[5]);
    const std::optional<int> step = Digits(fields[6]);
    const std::optional<double> stability = Number(fields[7]);
    const std::optional<double> difficulty = Number(fields[8]);
    const std::optional<UnixSeconds> due = ParseIsoUtc(fields[9]);
    const std::optional<UnixSeconds> last =
        fields[10].empty() ? std::nullopt : ParseIsoUtc(fields[10]);
    // An empty last field means that there was no review yet, while one with unreadable text
    // damages the line. The step is tested for being empty because Digits would read that as 0.
    if (!key || state < 0 || state > 3 || fields[6].empty() || fields[6].size() > 3 || !step ||
        !stability || !difficulty || !due || (!fields[10].empty() && !last))
        return std::nullopt;
    CardMemory memory{CardState(state), *step, *stability, *difficulty, *due, last};
    return CardRecord{std::move(*key), memory};
}

std::optional<ReviewEvent> ParseReviewFields(const std::vector<std::string_view>& fields) {
    if (fields.size() != 7) return std::nullopt;
    std::optional<CardKey> key = ParseKey(fields);
    const std::optional<UnixSeconds> time = ParseIsoUtc(fields[5]);
    const int grade = OneDigit(fields[6]);
    // The -1 that OneDigit returns for anything but one digit falls outside 1 to 4 as well, so it
    // needs no test of its own.
    if (!key || !time || grade < 1 || grade > 4) return std::nullopt;
    return ReviewEvent{std::move(*key), *time, Grade(grade)};
}

// A card's key as an ordered value, for looking cards up among many lines.
using CardKeyView = std::tuple<int, int, std::string_view, int>;

// The view points into the card's headword, so the card must stay alive and in place as long as
// the key is used.
CardKeyView ViewOf(const CardKey& card) {
    return {card.LangA, card.LangB, card.Headword, int(card.Direction)};
}

}  // namespace

std::string FormatIsoUtc(UnixSeconds time) {
    // Rounds down for times before 1970 too: -1 gives day -1 and second 86399, which is 23:59:59
    // of the day before.
    const int64_t days = (time >= 0 ? time : time - (SecondsPerDay - 1)) / SecondsPerDay;
    const int64_t second = time - days * SecondsPerDay;
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02dZ",
                  static_cast<long long>(year), month, day, int(second / 3600),
                  int(second / 60 % 60), int(second % 60));
    return text;
}

std::optional<UnixSeconds> ParseIsoUtc(std::string_view text) {
    // The length is tested first, so the fixed positions after it can be indexed and cut without
    // further checks.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto year = Digits(text.substr(0, 4));
    const auto month = Digits(text.substr(5, 2));
    const auto day = Digits(text.substr(8, 2));
    const auto hour = Digits(text.substr(11, 2));
    const auto minute = Digits(text.substr(14, 2));
    const auto second = Digits(text.substr(17, 2));
    if (!year || !month || !day || !hour || !minute || !second || *year < 1970 || *month < 1 ||
        *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    const int64_t days = DaysFromCivil(*year, *month, *day);
    // A day past the month's end (31 April) would quietly become another date.
    int64_t y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // The check for the month's length: 29 February 2023 comes back from the day count as 1 March,
    // so the month differs and the text is refused.
    if (m != *month || d != *day) return std::nullopt;
    return days * SecondsPerDay + *hour * 3600 + *minute * 60 + *second;
}

ReviewLine ParseReviewLine(std::string_view line) {
    ReviewLine parsed;
    // A CR is never written inside a line, so a line holding one is kept as damaged.
    if (line.find('\r') == std::string_view::npos && IsUtf8Text(line)) {
        const std::vector<std::string_view> fields = TabFields(line);
        if (fields[0] == "card") parsed.Card = ParseCardFields(fields);
        if (fields[0] == "review") parsed.Review = ParseReviewFields(fields);
    }
    // A blank line ends up here with an empty Damaged text, which is how DamagedReviewLines tells
    // it from real damage.
    if (!parsed.Card && !parsed.Review) parsed.Damaged = std::string(line);
    return parsed;
}

std::string FormatCardLine(const CardRecord& card) {
    const CardMemory& m = card.Memory;
    return "card\t" + FormatKey(card.Card) + "\t" + std::to_string(int(m.State)) + "\t" +
           std::to_string(m.Step) + "\t" + ShortestDecimal(m.Stability) + "\t" +
           ShortestDecimal(m.Difficulty) + "\t" + FormatIsoUtc(m.Due) + "\t" +
           (m.LastReview ? FormatIsoUtc(*m.LastReview) : std::string());
}

std::string FormatReviewLine(const ReviewEvent& review) {
    return "review\t" + FormatKey(review.Card) + "\t" + FormatIsoUtc(review.Time) + "\t" +
           std::to_string(int(review.Given));
}

ReviewFile ParseReviewFile(std::string_view bytes) {
    ReviewFile file;
    file.LineEnd = ForEachKeptLine(bytes, [&](std::string_view text, int number,
                                              std::string_view lineEnd) {
        ReviewLine line = ParseReviewLine(text);
        line.LineNumber = number;
        line.LineEnd = std::string(lineEnd);
        file.Lines.push_back(std::move(line));
    });
    return file;
}

// Lines that were understood are written from their values, not from their old text: a stability
// read as "2.50" goes out as "2.5". Only damaged lines keep their characters.
std::string FormatReviewFile(const ReviewFile& file) {
    return JoinKeptLines(file.Lines, file.LineEnd, [](const ReviewLine& line) {
        return line.Card     ? FormatCardLine(*line.Card)
               : line.Review ? FormatReviewLine(*line.Review)
                             : line.Damaged;
    });
}

// The pointers lead into file.Lines and hold only until that vector is changed or destroyed.
std::vector<const ReviewLine*> DamagedReviewLines(const ReviewFile& file) {
    std::vector<const ReviewLine*> damaged;
    for (const ReviewLine& line : file.Lines) {
        if (!line.Card && !line.Review && !line.Damaged.empty()) damaged.push_back(&line);
    }
    return damaged;
}

std::vector<std::string> NewDamageReports(const ReviewFile& file, std::string_view fileName,
                                          std::set<std::string>& reported) {
    std::vector<std::string> reports;
    for (const ReviewLine* line : DamagedReviewLines(file)) {
        // Keyed by the line's text, not its number: a damaged line that has moved is not reported
        // again, and two identical ones are reported once.
        if (!reported.insert(line->Damaged).second) continue;
        reports.push_back(std::string(fileName) + ", line " + std::to_string(line->LineNumber) +
                          ": " + line->Damaged);
    }
    return reports;
}

std::vector<ReviewEvent> ReviewsOfCard(const ReviewFile& file, const CardKey& card) {
    std::vector<ReviewEvent> reviews;
    for (const ReviewLine& line : file.Lines) {
        if (line.Review && line.Review->Card == card) reviews.push_back(*line.Review);
    }
    return reviews;
}

// With several card lines for one card the first counts, the same choice that PairCards makes.
std::optional<CardMemory> CardMemoryOf(const ReviewFile& file, const CardKey& card) {
    for (const ReviewLine& line : file.Lines) {
        if (line.Card && line.Card->Card == card) return line.Card->Memory;
    }
    return std::nullopt;
}

void AddReview(ReviewFile& file, const ReviewEvent& review, const SchedulerSettings& settings) {
    ReviewLine line;
    line.Review = review;
    // The new review goes to the end because the replay takes the reviews in file order.
    file.Lines.push_back(std::move(line));
    ReplayCardLines(file, settings);
}

bool ReplayCardLines(ReviewFile& file, const SchedulerSettings& settings) {
    // Each card's review lines in file order, where its first one is and its card lines.
    struct Seen {
        std::vector<ReviewEvent> Reviews;
        size_t FirstReview = 0;
        std::vector<size_t> CardLines;
    };
    // The keys are views into headwords held by file.Lines. Until this map is done with, lines may
    // have their memory changed but must not be inserted, removed or moved.
    std::map<CardKeyView, Seen> cards;
    for (size_t i = 0; i < file.Lines.size(); ++i) {
        const ReviewLine& line = file.Lines[i];
        if (line.Card) cards[ViewOf(line.Card->Card)].CardLines.push_back(i);
        if (line.Review) {
            Seen& seen = cards[ViewOf(line.Review->Card)];
            if (seen.Reviews.empty()) seen.FirstReview = i;
            seen.Reviews.push_back(*line.Review);
        }
    }
    bool changed = false;
    // Missing card lines are collected as copies and inserted after the loop, since inserting at
    // once would shift the stored indexes and upset the keys.
    std::vector<std::pair<size_t, CardRecord>> missing;
    for (const auto& [key, seen] : cards) {
        if (seen.Reviews.empty()) continue;
        // Starts from the reviews alone, not from the stored memory, so a wrong card line is
        // corrected and changed scheduler settings take effect on old cards too.
        const CardMemory memory = Replay(seen.Reviews, settings);
        if (seen.CardLines.empty())
            missing.emplace_back(seen.FirstReview, CardRecord{seen.Reviews.front().Card, memory});
        // Duplicate card lines of one card are all kept and all get the same memory.
        for (size_t index : seen.CardLines) {
            CardMemory& stored = file.Lines[index].Card->Memory;
            if (stored != memory) {
                stored = memory;
                changed = true;
            }
        }
    }
    // From the last position back, so the earlier positions stay where they were.
    std::sort(missing.begin(), missing.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [position, record] : missing) {
        ReviewLine line;
        line.Card = std::move(record);
        file.Lines.insert(file.Lines.begin() + std::ptrdiff_t(position), std::move(line));
        changed = true;
    }
    return changed;
}

// Takes no lock, so the result may be out of date once another writer acts. Changes belong in
// UpdateReviewFile, which reads the file again.
ReviewFile ReadReviewFile(const std::string& path) {
    if (!FileExists(path)) return {};
    return ParseReviewFile(ReadFileBytes(path));
}

ReviewFile UpdateReviewFile(const std::string& path, const std::string& lockPath,
                            const SchedulerSettings& settings,
                            const std::function<void(ReviewFile&)>& change) {
    // Taken before reading and held until the return. If two writers could read the same state,
    // the later one would overwrite the grade of the earlier.
    FileLock lock(lockPath);
    const std::string before = FileExists(path) ? ReadFileBytes(path) : std::string();
    ReviewFile file = ParseReviewFile(before);
    change(file);
    // AddReview has already replayed, but another `change` may edit review lines without doing so.
    ReplayCardLines(file, settings);
    const std::string after = FormatReviewFile(file);
    // Compares the bytes instead of using the result of ReplayCardLines, which knows nothing of
    // what `change` itself did.
    if (after != before) {
        // Comes before the replacement, so an exception here leaves the file as it was.
        CheckWriteThroughLink(path);
        ReplaceFileBytes(path, after);
    }
    return file;
}

ReviewFile RecordReview(const std::string& path, const std::string& lockPath,
                        const SchedulerSettings& settings, const ReviewEvent& review) {
    return UpdateReviewFile(path, lockPath, settings,
                            [&](ReviewFile& file) { AddReview(file, review, settings); });
}

}  // namespace kalm
