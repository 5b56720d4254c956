// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/update_reply.h"

#include <algorithm>

#include "languages/text_tables.h"
#include "platform/ascii.h"

namespace kalm {

namespace {

// Explicit ranges rather than the C library's character tests keep the result independent of the
// locale. Bytes from 128 up fall outside them all, so each byte of a UTF-8 character is escaped on
// its own.
bool IsUnreserved(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '.' || b == '_' || b == '~';
}

bool IsHostNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsIpv6Char(char c) {
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9') || c == ':' ||
           c == '.';
}

std::optional<uint16_t> ParsePort(std::string_view text) {
    // Five digits bound the value at 99999, so the sum below cannot overflow. Leading zeros count
    // as digits: "00080" is port 80, "000080" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // This must come before the narrowing cast, which would turn 65536 into 0.
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and index outside Hex; as
        // unsigned it gives "C" and "3", so "é" in UTF-8 becomes "%C3%A9".
        const auto b = static_cast<unsigned char>(c);
        if (IsUnreserved(b)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[b >> 4];
            encoded += Hex[b & 0xF];
        }
    }
    return encoded;
}

// Encoding both values keeps a "&", "=" or blank inside them from ending or splitting a parameter
// of the query.
std::string VersionQueryPath(std::string_view settingsIdentity, std::string_view version) {
    return "/CheckProdVersion.php?app=" + PercentEncode(settingsIdentity) +
           "&ver=" + PercentEncode(version);
}

std::string DownloadPagePath(std::string_view settingsIdentity) {
    return "/DownloadFile.php?prod_code=" + PercentEncode(settingsIdentity);
}

std::optional<UpdateServerAddress> ParseUpdateServer(std::string_view value) {
    value = TrimBlanks(value);
    if (value.empty()) return std::nullopt;
    UpdateServerAddress address;
    std::string_view rest;
    // The brackets separate the colons of an IPv6 address from the one before the port. Without
    // them "fe80::1" is split at its first colon and refused, because ":1" is no port.
    if (value.front() == '[') {
        const std::size_t close = value.find(']');
        // A closing bracket at index 1 means "[]", an empty address.
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        const std::string_view host = value.substr(1, close - 1);
        if (!std::all_of(host.begin(), host.end(), IsIpv6Char) ||
            host.find(':') == std::string_view::npos)
            return std::nullopt;
        address.Host = std::string(host);
        rest = value.substr(close + 1);
    } else {
        const std::size_t colon = value.find(':');
        // Without a colon the count is npos, and substr then yields the whole value.
        const std::string_view host = value.substr(0, colon);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostNameChar) ||
            host.front() == '.' || host.front() == '-')
            return std::nullopt;
        address.Host = std::string(host);
        rest = colon == std::string_view::npos ? std::string_view() : value.substr(colon);
    }
    if (rest.empty()) return address;
    // Only reached with text after a bracketed address that does not start a port, as in
    // "[::1]80". A bare "host:" passes here but fails in ParsePort, which refuses empty text.
    if (rest.front() != ':') return std::nullopt;
    const std::optional<uint16_t> port = ParsePort(rest.substr(1));
    if (!port) return std::nullopt;
    address.Port = *port;
    return address;
}

bool RedirectAllowed(const UpdateServerAddress& server, std::string_view scheme,
                     std::string_view host, int port, int redirectsSoFar) {
    if (redirectsSoFar >= MaxUpdateRedirects) return false;
    if (!EqualsIgnoringAsciiCase(scheme, "http")) return false;
    // A negative port means that the address names none, as QUrl::port() reports it. With the
    // server on 8080, a redirect without a port therefore counts as port 80 and is refused.
    const int effectivePort = port < 0 ? 80 : port;
    return EqualsIgnoringAsciiCase(host, server.Host) && effectivePort == server.Port;
}

std::string_view ReplyFirstWord(std::string_view reply) {
    // A server that ends the word with a line end or a tab still means it as one word.
    const auto end = std::find_if(reply.begin(), reply.end(), [](char c) {
        // As a signed char, every byte from 128 up would compare below the blank and end the word
        // in the middle of UTF-8 text.
        const auto b = static_cast<unsigned char>(c);
        return b <= ' ' || b == 127;
    });
    return reply.substr(0, static_cast<std::size_t>(end - reply.begin()));
}

// The comparison is exact, so "ok:" and "OK" offer nothing; neither does a reply with a leading
// blank, whose first word is empty.
bool ReplyOffersDownload(std::string_view reply) { return ReplyFirstWord(reply) == "OK:"; }

std::string StatusLineText(std::string_view reply) {
    std::string line;
    bool inLineEnd = false;
    for (char c : reply) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r' || b == '\n') {
            // Only the first byte of a run adds the blank: "a\r\n\r\nb" becomes "a b".
            if (!inLineEnd) line += ' ';
            inLineEnd = true;
            continue;
        }
        inLineEnd = false;
        line += (b < 32 || b == 127) ? ' ' : c;
    }
    if (line.size() <= MaxStatusTextLength) return line;
    // line[cut] is the first byte dropped. If a two-byte character occupies bytes 199 and 200,
    // line[200] is a continuation byte and the cut moves back to 199. The "..." comes on top of
    // the limit, so the result has at most 203 bytes.
    std::size_t cut = MaxStatusTextLength;
    // Back up over UTF-8 continuation bytes so no character is cut in half.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line.resize(cut);
    return line + "...";
}

std::string ReplaceProdName(std::string_view message, std::string_view settingsIdentity) {
    return ReplacePlaceholder(message, "<ProdName>", settingsIdentity);
}

}  // namespace kalm
