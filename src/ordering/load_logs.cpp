// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordering/load_logs.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <vector>

#include "platform/errors.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "program/app_files.h"
#include "program/program.h"

namespace kalm {

// The event log; the program's root holds it.
struct LogState {
    std::string directory;
    std::FILE* eventLog = nullptr;
    bool EventLogOpen = false;
    std::string eventLogPath;

    LogState() = default;
    LogState(const LogState&) = delete;
    LogState& operator=(const LogState&) = delete;
    // A reset of the program closes the event log as CloseEventLog does.
    ~LogState() {
        if (eventLog != nullptr) std::fclose(eventLog);
    }
};

namespace {

LogState& Logs() { return TheProgram().Logs.Get(); }

// The characters of a date or time text. A UTF-8 locale may write a date with multi-byte
// characters; cutting inside one would leave a broken byte in the log, so a text that is
// valid UTF-8 is split into its characters, any other text into bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        if (!NextCodePoint(text, i)) {
            chars.clear();
            for (size_t b = 0; b < text.size(); ++b) chars.push_back(text.substr(b, 1));
            return chars;
        }
        chars.push_back(text.substr(start, i - start));
    }
    return chars;
}

// Characters at the given positions (counted from 1); a position past the end gives nothing.
void AppendPositions(std::string& out, std::string_view text,
                     std::initializer_list<int> positions) {
    const auto chars = Characters(text);
    for (int position : positions) {
        if (position >= 1 && static_cast<size_t>(position) <= chars.size()) {
            out.append(chars[position - 1]);
        }
    }
}

std::string TimeStamp(std::string_view timeText) {
    std::string stamp;
    AppendPositions(stamp, timeText, {1, 2, 4, 5, 7, 8});
    return stamp;
}

// The current local date or time in the user's format of `item` (D_FMT or T_FMT).
std::string NowText(nl_item item) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[256];
    const size_t length = std::strftime(buffer, sizeof buffer, nl_langinfo(item), &local);
    return std::string(buffer, length);
}

std::string LogLine(std::string_view stamp, char separator, int slot, int entry,
                    std::string_view recordLine, std::string_view mark) {
    std::string line(stamp);
    line += separator;
    line += mark;
    line += separator;
    line += std::to_string(slot);
    line += separator;
    line += std::to_string(entry);
    line += separator;
    line += recordLine;
    return line;
}

}  // namespace

void SetLogDirectory(const std::string& appDir) {
    if (appDir != Logs().directory) CloseEventLog();
    Logs().directory = appDir;
}

std::string EventLogStamp(std::string_view dateText, std::string_view timeText) {
    std::string stamp;
    AppendPositions(stamp, dateText, {9, 10, 4, 5, 1, 2});
    return stamp + TimeStamp(timeText);
}

std::string SortLogStamp(std::string_view dateText, std::string_view timeText) {
    std::string stamp;
    AppendPositions(stamp, dateText, {7, 8, 4, 5, 1, 2});
    return stamp + TimeStamp(timeText);
}

void WriteEventLogLine(int slot, int entry, std::string_view recordLine, std::string_view mark) {
    LogState& logs = Logs();
    const std::string line = LogLine(EventLogStamp(NowText(D_FMT), NowText(T_FMT)),
                                     LogFieldSeparator, slot, entry, recordLine, mark);
    if (!logs.EventLogOpen) {
        logs.eventLogPath = EventLogPath(logs.directory);
        // "a" creates the log when it is missing and keeps every earlier line.
        logs.eventLog = std::fopen(logs.eventLogPath.c_str(), "ab");
        if (logs.eventLog == nullptr) throw IoErrorFromErrno(errno, logs.eventLogPath);
        logs.EventLogOpen = true;
    }
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), logs.eventLog) == line.size() &&
                         std::fwrite("\r\n", 1, 2, logs.eventLog) == 2 &&
                         std::fflush(logs.eventLog) == 0;
    if (!written) throw IoErrorFromErrno(errno != 0 ? errno : EIO, logs.eventLogPath);
}

void WriteSortLogLine(int slot, int entry, std::string_view recordLine, std::string_view mark) {
    const std::string line =
        LogLine(SortLogStamp(NowText(D_FMT), NowText(T_FMT)), ',', slot, entry, recordLine, mark);
    AppendLine(SortLogPath(Logs().directory), line);
}

void CloseEventLog() {
    LogState& logs = Logs();
    if (logs.eventLog != nullptr) std::fclose(logs.eventLog);
    logs.eventLog = nullptr;
    logs.EventLogOpen = false;
}

}  // namespace kalm
