// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pure parts of the update check: the request paths, the update server setting, which
// redirects are followed, the decision on the reply and the texts the command shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalm {

// Percent-encodes every byte except the unreserved A-Z a-z 0-9 - . _ ~ (upper-case hex).
std::string PercentEncode(std::string_view text);

// "/CheckProdVersion.php?app=<identity>&ver=<version>", both percent-encoded.
std::string VersionQueryPath(std::string_view settingsIdentity, std::string_view version);

// "/DownloadFile.php?prod_code=<identity>", percent-encoded.
std::string DownloadPagePath(std::string_view settingsIdentity);

struct UpdateServerAddress {
    std::string Host;  // a host name, an IPv4 address, or an IPv6 address without brackets
    uint16_t Port = 80;
};

// The setting's value: "host" or "host:port" ("[v6]" or "[v6]:port"), surrounding blanks
// ignored. Nothing for an empty value or one that is no such address.
std::optional<UpdateServerAddress> ParseUpdateServer(std::string_view value);

inline constexpr int MaxUpdateRedirects = 3;

// Whether a redirect to `scheme`://`host`:`port` is followed: plain HTTP to the update server
// itself (host compared ignoring ASCII case), and only `redirectsSoFar` < MaxUpdateRedirects.
bool RedirectAllowed(const UpdateServerAddress& server, std::string_view scheme,
                     std::string_view host, int port, int redirectsSoFar);

inline constexpr std::size_t MaxReplySize = 64 * 1024;

// The reply's first word: the bytes before its first blank or control byte (0 to 32, 127),
// or the whole reply.
std::string_view ReplyFirstWord(std::string_view reply);

// Whether the reply offers a download: its first word is exactly "OK:".
bool ReplyOffersDownload(std::string_view reply);

inline constexpr std::size_t MaxStatusTextLength = 200;

// The reply for the one-line status area: each run of line ends (CR, LF) becomes one blank,
// other control bytes a blank each, and a text longer than MaxStatusTextLength bytes is cut
// there (never inside a UTF-8 sequence) and ends with "...".
std::string StatusLineText(std::string_view reply);

// `message` with every "<ProdName>" (any ASCII letter case) replaced by `settingsIdentity`.
std::string ReplaceProdName(std::string_view message, std::string_view settingsIdentity);

}  // namespace kalm
