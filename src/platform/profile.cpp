// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile.h"

#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/file_lock.h"
#include "platform/int_conv.h"
#include "platform/linked_file.h"
#include "platform/text_file.h"

namespace kalm {

ProfileWriteError::ProfileWriteError(const std::string& fileName, const std::string& cause)
    : std::runtime_error("Unable to write to " + fileName +
                         (cause.empty() ? std::string() : " (" + cause + ")")) {}

namespace {

// A byte 26 (the end-of-text mark some editors leave) counts as a blank wherever it stands.
constexpr char EndOfText = 26;
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == EndOfText; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Where a run of blanks at the end of [begin, end) that holds a byte 26 starts keeping it: at
// its first byte 26; `end` when there is none. What comes from there on stays after any text
// written in front of it.
size_t EndOfTextIn(std::string_view bytes, size_t begin, size_t end) {
    size_t run = end;
    while (run > begin && IsBlank(bytes[run - 1])) --run;
    const size_t mark = bytes.substr(run, end - run).find(EndOfText);
    return mark == std::string_view::npos ? end : run + mark;
}

enum class LineKind { Other, Header, Key };

struct ProfileLine {
    size_t begin = 0;       // first byte of the line
    size_t contentEnd = 0;  // first byte of its line end
    size_t end = 0;         // first byte after its line end
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name of a header, key of a key line
    size_t valueBegin = 0;  // key line: first byte after "=" and the blanks after it
    bool blank = false;     // nothing but blanks
};

ProfileLine ClassifyLine(std::string_view bytes, size_t begin, size_t contentEnd, size_t end) {
    ProfileLine line;
    line.begin = begin;
    line.contentEnd = contentEnd;
    line.end = end;
    const std::string_view content = bytes.substr(begin, contentEnd - begin);
    size_t first = 0;
    while (first < content.size() && IsBlank(content[first])) ++first;
    if (first == content.size()) {
        line.blank = true;
        return line;
    }
    if (content[first] == ';') return line;
    if (content[first] == '[') {
        const size_t close = content.find(']', first + 1);
        if (close != std::string_view::npos) {
            line.kind = LineKind::Header;
            line.name = Trim(content.substr(first + 1, close - first - 1));
        }
        return line;
    }
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) return line;
    line.kind = LineKind::Key;
    line.name = Trim(content.substr(0, equals));
    size_t value = equals + 1;
    while (value < content.size() && IsBlank(content[value])) ++value;
    line.valueBegin = begin + value;
    return line;
}

std::vector<ProfileLine> ParseProfile(std::string_view bytes) {
    std::vector<ProfileLine> lines;
    // A byte-order mark of a file saved as UTF-8 is passed over, and stays where it is.
    size_t begin = bytes.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (begin < bytes.size()) {
        size_t i = begin;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') ++i;
        size_t end = i;
        if (end < bytes.size()) {
            end += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        }
        lines.push_back(ClassifyLine(bytes, begin, i, end));
        begin = end;
    }
    return lines;
}

// The lines [first, last) of the first section named `section`; first is its header.
struct SectionRange {
    size_t first = 0;
    size_t last = 0;
};

std::optional<SectionRange> FindSection(const std::vector<ProfileLine>& lines,
                                        std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Header || !EqualsIgnoringAsciiCase(lines[i].name, section)) {
            continue;
        }
        size_t last = i + 1;
        while (last < lines.size() && lines[last].kind != LineKind::Header) ++last;
        return SectionRange{i, last};
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<ProfileLine>& lines, SectionRange range,
                              std::string_view key) {
    for (size_t i = range.first + 1; i < range.last; ++i) {
        if (lines[i].kind == LineKind::Key && EqualsIgnoringAsciiCase(lines[i].name, key)) return i;
    }
    return std::nullopt;
}

std::string_view LineEndOf(std::string_view bytes) {
    const size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (bytes[at] == '\n') return "\n";
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

bool Storable(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasLineBreak = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos) return false;
    const std::string_view trimmedKey = Trim(key);
    return trimmedKey.empty() || (trimmedKey.front() != '[' && trimmedKey.front() != ';');
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view bytes, std::string_view section,
                                            std::string_view key) {
    const std::vector<ProfileLine> lines = ParseProfile(bytes);
    const auto range = FindSection(lines, section);
    if (!range) return std::nullopt;
    const auto at = FindKey(lines, *range, key);
    if (!at) return std::nullopt;
    const ProfileLine& line = lines[*at];
    std::string_view value = Trim(bytes.substr(line.valueBegin, line.contentEnd - line.valueBegin));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::optional<std::string> SetProfileValue(std::string_view bytes, std::string_view section,
                                           std::string_view key, std::string_view value) {
    if (!Storable(section, key, value)) return std::nullopt;
    const std::vector<ProfileLine> lines = ParseProfile(bytes);
    const std::string_view lineEnd = LineEndOf(bytes);
    std::string keyLine = std::string(key) + "=" + std::string(value);

    std::string result;
    result.reserve(bytes.size() + section.size() + keyLine.size() + 8);
    const auto range = FindSection(lines, section);
    if (!range) {
        // A new section goes before the byte 26 that ends the text, if blanks alone follow.
        size_t at = bytes.size();
        size_t last = lines.size();
        while (last > 0 && lines[last - 1].blank) --last;
        if (last < lines.size()) {
            const size_t mark = bytes.find(EndOfText, lines[last].begin);
            if (mark != std::string_view::npos) at = mark;
        } else if (last > 0) {
            at = EndOfTextIn(bytes, lines[last - 1].begin, lines[last - 1].contentEnd);
            if (at == lines[last - 1].contentEnd) at = bytes.size();
        }
        result.append(bytes.substr(0, at));
        if (at > 0 && !lines.empty() && bytes[at - 1] != '\n' && bytes[at - 1] != '\r')
            result.append(lineEnd);
        result.append("[").append(section).append("]").append(lineEnd);
        result.append(keyLine).append(lineEnd);
        result.append(bytes.substr(at));
        return result;
    }
    if (const auto at = FindKey(lines, *range, key)) {
        const ProfileLine& line = lines[*at];
        result.append(bytes.substr(0, line.valueBegin));
        result.append(value);
        result.append(bytes.substr(EndOfTextIn(bytes, line.valueBegin, line.contentEnd)));
        return result;
    }
    size_t after = range->first;
    for (size_t i = range->first + 1; i < range->last; ++i) {
        if (!lines[i].blank) after = i;
    }
    const ProfileLine& line = lines[after];
    // A byte 26 at the end of that line stays after the added key.
    if (const size_t mark = EndOfTextIn(bytes, line.begin, line.contentEnd);
        mark != line.contentEnd) {
        result.append(bytes.substr(0, mark)).append(lineEnd);
        result.append(keyLine).append(lineEnd);
        result.append(bytes.substr(mark));
        return result;
    }
    result.append(bytes.substr(0, line.end));
    if (line.contentEnd == line.end) result.append(lineEnd);
    // A bare CR before a line that starts with LF would read as one CR LF and swallow that line.
    const bool lineFeedFollows = line.end < bytes.size() && bytes[line.end] == '\n';
    result.append(keyLine).append(lineEnd == "\r" && lineFeedFollows ? "\r\n" : lineEnd);
    result.append(bytes.substr(line.end));
    return result;
}

std::string ReadProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
    // As the platform's call does, a default loses its trailing blanks.
    std::string_view fallback = defaultValue;
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) {
        fallback.remove_suffix(1);
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const InOutError&) {
        return std::string(fallback);
    }
    return FindProfileValue(bytes, section, key).value_or(std::string(fallback));
}

int32_t ReadProfileInt(const std::string& fileName, const std::string& section,
                       const std::string& key, int32_t defaultValue) {
    // A missing or empty value gives the default; any other value its leading digits, so a
    // value without any is 0.
    const std::string text = ReadProfileString(fileName, section, key, std::string());
    if (text.empty()) return defaultValue;
    return ProfileStrToInt(text, 0);
}

void WriteProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value) {
    const ProfileEntry entry{section, key, value};
    WriteProfileStrings(fileName, std::span(&entry, 1));
}

void WriteProfileStrings(const std::string& fileName, std::span<const ProfileEntry> entries) {
    try {
        // Another program sharing the file writes under the same lock, so the file read here
        // is the one replaced; one that an editor saves meanwhile is read again.
        CheckWriteThroughLink(fileName);
        const FileLock lock(fileName + ".lock");
        for (int attempt = 0;; ++attempt) {
            std::string bytes;
            FileVersion read;
            if (FileExists(fileName)) bytes = ReadFileBytes(fileName, &read);
            for (const ProfileEntry& entry : entries) {
                auto updated = SetProfileValue(bytes, entry.Section, entry.Key, entry.Value);
                if (!updated) throw ProfileWriteError(fileName);
                bytes = std::move(*updated);
            }
            try {
                ReplaceFileBytes(fileName, bytes, &read);
                return;
            } catch (const ReplaceDeclined&) {
                if (attempt == 2) throw;
            }
        }
    } catch (const LinkedFileLeft&) {
        throw;
    } catch (const FileFaultError& fault) {
        throw ProfileWriteError(fileName, fault.what());
    } catch (const InOutError&) {
        throw ProfileWriteError(fileName);
    }
}

}  // namespace kalm
