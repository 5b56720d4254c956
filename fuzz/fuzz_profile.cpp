// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The profile (INI) reader and writer. The input gives a section, a key and a value (each
// ended by a backslash and one more byte) and then the file's text. A write must be refused
// exactly for what the format cannot hold; a write of a value the format can hold reads back;
// it changes only the key's own line (or adds lines) and leaves every other byte and every
// other key as it was; writing the same value again changes nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/profile.h"

namespace {

using kalm::fuzz::Quote;

// A byte 26 is a blank as a space is.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == 26; }

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

struct Line {
    std::string content;
    std::string end;
    bool operator==(const Line&) const = default;
};

// CR LF, CR and LF end a line; a last line may have no end.
std::vector<Line> SplitProfileLines(std::string_view bytes) {
    std::vector<Line> lines;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t i = begin;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') ++i;
        Line line{std::string(bytes.substr(begin, i - begin)), ""};
        if (i < bytes.size()) {
            const size_t n =
                bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            line.end = std::string(bytes.substr(i, n));
            i += n;
        }
        lines.push_back(std::move(line));
        begin = i;
    }
    return lines;
}

// The (section, key) pairs of every key line that lies under a header, in file order.
std::vector<std::pair<std::string, std::string>> KeysOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // a byte-order mark
    std::vector<std::pair<std::string, std::string>> keys;
    std::optional<std::string> section;
    for (const Line& line : SplitProfileLines(bytes)) {
        const std::string_view t = Trim(line.content);
        if (t.empty() || t.front() == ';') continue;
        if (t.front() == '[') {
            const size_t close = t.find(']');
            if (close != std::string_view::npos)
                section = std::string(Trim(t.substr(1, close - 1)));
            continue;
        }
        const size_t eq = line.content.find('=');
        if (section && eq != std::string::npos) {
            keys.emplace_back(*section,
                              std::string(Trim(std::string_view(line.content).substr(0, eq))));
        }
    }
    return keys;
}

bool Storable(std::string_view section, std::string_view key, std::string_view value) {
    for (std::string_view t : {section, key, value}) {
        if (t.find_first_of("\r\n") != std::string_view::npos) return false;
    }
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
        return false;
    }
    const std::string_view k = Trim(key);
    return k.empty() || (k.front() != '[' && k.front() != ';');
}

// A value the reader gives back as written: no blanks at its ends, no pair of quotes around
// it; names without blanks at their ends.
bool ReadsBackAsWritten(std::string_view section, std::string_view key, std::string_view value) {
    if (Trim(section) != section || Trim(key) != key || Trim(value) != value) return false;
    return !(value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

// `after` is `before` with one line's value rewritten, or with lines added (the line before
// the addition may gain the line end it lacked at the end of the file).
void CheckOnlyTheKeyChanged(std::string_view before, std::string_view after,
                            std::string_view section, std::string_view key,
                            std::string_view value) {
    // A byte-order mark is no part of the first line: it stays in front, and a line added to
    // a file holding nothing else follows it directly.
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    if (before.starts_with(Mark)) {
        KALM_FUZZ_CHECK(after.starts_with(Mark), "byte-order mark lost before " + Quote(before));
        before.remove_prefix(Mark.size());
        after.remove_prefix(Mark.size());
    }
    const std::vector<Line> b = SplitProfileLines(before);
    const std::vector<Line> a = SplitProfileLines(after);
    size_t prefix = 0;
    while (prefix < b.size() && prefix < a.size() && b[prefix] == a[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < b.size() - prefix && suffix < a.size() - prefix &&
           b[b.size() - 1 - suffix] == a[a.size() - 1 - suffix]) {
        ++suffix;
    }
    std::vector<Line> bm(b.begin() + prefix, b.end() - suffix);
    std::vector<Line> am(a.begin() + prefix, a.end() - suffix);
    const std::string context = " before " + Quote(before) + " after " + Quote(after);
    if (bm.empty() && am.empty()) return;
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    if (bm.size() == 1 && am.size() == 1 && bm[0].end == am[0].end) {
        const std::string& now = am[0].content;
        KALM_FUZZ_CHECK(now.ends_with(value), "rewritten line keeps no value" + context);
        const std::string kept = now.substr(0, now.size() - value.size());
        KALM_FUZZ_CHECK(bm[0].content.starts_with(kept) && kept.find('=') != std::string::npos,
                        "rewritten line lost its key" + context);
        return;
    }
    // An addition: maybe a last line that gains its end, then the new lines.
    size_t first = 0;
    if (bm.size() == 1) {
        KALM_FUZZ_CHECK(!am.empty() && bm[0].end.empty() && !am[0].end.empty() &&
                            am[0].content == bm[0].content,
                        "a line other than the key's changed" + context);
        first = 1;
    } else {
        KALM_FUZZ_CHECK(bm.empty(), "lines other than the key's changed" + context);
    }
    const size_t added = am.size() - first;
    KALM_FUZZ_CHECK(added == 1 || added == 2, "unexpected number of added lines" + context);
    if (added == 2) {
        KALM_FUZZ_CHECK(am[first].content == "[" + std::string(section) + "]",
                        "added section header" + context);
    }
    KALM_FUZZ_CHECK(am.back().content == keyLine && !am.back().end.empty(),
                    "added key line" + context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(256);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::optional<std::string> written = kalm::SetProfileValue(text, section, key, value);
    const std::string what = "section " + Quote(section) + " key " + Quote(key) + " value " +
                             Quote(value) + " in " + Quote(text);
    KALM_FUZZ_CHECK(written.has_value() == Storable(section, key, value),
                    "refused exactly what the format cannot hold: " + what);
    if (!written) return 0;
    if (!ReadsBackAsWritten(section, key, value)) return 0;

    KALM_FUZZ_CHECK(kalm::FindProfileValue(*written, section, key) == value,
                    "value reads back: " + what + " gave " + Quote(*written));
    // A byte 26 stays after what is written in front of it, which splits lines differently;
    // the table tests hold those cases.
    if (text.find('\x1a') == std::string::npos) {
        CheckOnlyTheKeyChanged(text, *written, section, key, value);
    }
    KALM_FUZZ_CHECK(kalm::SetProfileValue(*written, section, key, value) == written,
                    "writing the same value again changes nothing: " + what);
    for (const auto& [s, k] : KeysOf(text)) {
        if (SameName(s, section) && SameName(k, key)) continue;
        KALM_FUZZ_CHECK(
            kalm::FindProfileValue(*written, s, k) == kalm::FindProfileValue(text, s, k),
            "another key kept its value: [" + s + "] " + k + " after " + what);
    }
    return 0;
}
