// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/dictd_index.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "import/import_error.h"

namespace kalm {

namespace {

// Reads a dictd index into offset and length pairs, and converts numbers from and to dictd's
// base64 digits. ParseDictdIndex walks the bytes line by line, cuts each line at its tabs and has
// DecodeDictdNumber read the two number fields. The first malformed line throws, so a caller gets
// a whole list or none. A second pass drops entries that repeat the offset and length of an
// earlier line, and the rest keep the index's order.
constexpr std::string_view Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint64_t Largest = uint64_t{1} << 48;

// Must agree with the order of Digits, or a number would not survive being encoded and decoded.
// The -1 is needed because 0 is the value of 'A'.
int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A view of the text in quotes, with bytes below the blank written as \xNN.
std::string Shown(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown = "\"";
    for (const char c : text.substr(0, 40)) {
        // A plain char may be signed, and a negative value would fall below 0x20 and give a wrong
        // index into Hex.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            shown += "\\x";
            shown += Hex[b >> 4];
            shown += Hex[b & 15];
        } else {
            shown += c;
        }
    }
    return shown + (text.size() > 40 ? "...\"" : "\"");
}

}  // namespace

std::optional<uint64_t> DecodeDictdNumber(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c);
        if (digit < 0) return std::nullopt;
        // "BA" gives 1, then 1 * 64 + 0 = 64. The bound is tested after each digit, so the value
        // is at most 2^48 before this step and the product cannot overflow 64 bits.
        value = value * 64 + static_cast<uint64_t>(digit);
        if (value > Largest) return std::nullopt;
    }
    return value;
}

std::string EncodeDictdNumber(uint64_t value) {
    std::string digits;
    // The test comes last so that 0 still gives one digit, "A". For 64, the remainder 0 writes "A"
    // and the 1 left over puts "B" in front: "BA".
    do {
        digits.insert(digits.begin(), Digits[value % 64]);
        value /= 64;
    } while (value != 0);
    return digits;
}

std::vector<DictdIndexEntry> ParseDictdIndex(std::string_view bytes, const std::string& fileName) {
    std::vector<DictdIndexEntry> entries;
    entries.reserve(bytes.size() / 24);
    int line = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so that blank and "00database" lines keep the number
        // in step with the file.
        ++line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (text.empty()) continue;
        const size_t tab1 = text.find('\t');
        // Without a first tab there is no second search: npos + 1 wraps to 0 and would search from
        // the line's start.
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : text.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) {
            throw ImportFileError(fileName, line,
                                  "not an index line (headword, offset and length separated by "
                                  "tabs): " + Shown(text));
        }
        const std::string_view headword = text.substr(0, tab1);
        if (headword.starts_with("00database") || headword.starts_with("00-database")) continue;
        size_t tab3 = text.find('\t', tab2 + 1);
        if (tab3 == std::string_view::npos) tab3 = text.size();
        const std::string_view offsetText = text.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string_view lengthText = text.substr(tab2 + 1, tab3 - tab2 - 1);
        const std::optional<uint64_t> offset = DecodeDictdNumber(offsetText);
        const std::optional<uint64_t> length = DecodeDictdNumber(lengthText);
        if (!offset || !length) {
            throw ImportFileError(fileName, line,
                                  "the " + std::string(!offset ? "offset " : "length ") +
                                      Shown(!offset ? offsetText : lengthText) +
                                      " is not a number in dictd's base64 digits");
        }
        entries.push_back({*offset, *length, line});
    }

    // A second index line for the same data is the same entry under another spelling.
    std::vector<uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const DictdIndexEntry& x = entries[a];
        const DictdIndexEntry& y = entries[b];
        return std::tie(x.Offset, x.Length, x.Line) < std::tie(y.Offset, y.Length, y.Line);
    });
    std::vector<bool> repeated(entries.size(), false);
    bool anyRepeated = false;
    for (size_t i = 1; i < order.size(); ++i) {
        const DictdIndexEntry& before = entries[order[i - 1]];
        const DictdIndexEntry& here = entries[order[i]];
        if (before.Offset == here.Offset && before.Length == here.Length) {
            repeated[order[i]] = true;
            anyRepeated = true;
        }
    }
    if (anyRepeated) {
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            // `kept` never passes `i`, so no entry is overwritten before it has been read.
            if (!repeated[i]) entries[kept++] = entries[i];
        }
        entries.resize(kept);
    }
    return entries;
}

}  // namespace kalm
