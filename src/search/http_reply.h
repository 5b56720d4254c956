// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update check's HTTP/1.0 exchange without the socket: the request it sends and a reader
// that takes the reply as its bytes arrive, within fixed bounds, whatever the server sends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalm {

// Longest head of a reply (status line, header lines and the empty line that ends them).
inline constexpr std::size_t MaxReplyHeadSize = 16 * 1024;
// Longest size line of a chunked body (its size, extensions and line end).
inline constexpr std::size_t MaxChunkLineSize = 1024;

// "GET <target> HTTP/1.0" with Host, User-Agent and "Connection: close", then `extraHeaders`
// (whole lines, each ending in CR LF), then the empty line.
std::string HttpGetRequest(std::string_view target, std::string_view host,
                           std::string_view userAgent, std::string_view extraHeaders = {});

// Reads one reply of an HTTP/1.x server. Only the body of a 200 reply is read (up to
// MaxReplySize bytes, by Content-Length, chunked, or to the end of the connection); any other
// status is complete with its head. A reply over a bound fails at once.
class HttpReplyReader {
public:
    enum class Step { Head, Body, Done, Failed };

    // Takes the next bytes of the connection. Bytes after the end of the reply are ignored.
    Step Feed(std::string_view bytes);
    // The server closed the connection.
    Step Close();

    Step step() const { return m_step; }
    int Status() const { return m_status; }
    // The reason phrase, one line without control bytes.
    const std::string& Reason() const { return m_reason; }
    // The Location header's value, empty without one.
    const std::string& Location() const { return m_location; }
    const std::string& Body() const { return m_body; }
    // Why the reply failed.
    const std::string& Error() const { return m_error; }

private:
    enum class BodyMode { Length, Chunked, ToClose };
    enum class ChunkPart { SizeLine, Data, DataEnd, Trailer };
    enum class LineState { Partial, Whole, TooLong };

    Step fail(std::string error);
    // Moves the bytes up to and including the next LF into m_line, within `budget` bytes;
    // a whole line loses its line end (LF or CR LF).
    LineState gatherLine(std::string_view& bytes, std::size_t& budget);
    void headLine(std::string_view line);
    // Where the value of the header `lowerName` is kept; nothing for headers not needed.
    std::string* keptHeader(std::string_view lowerName);
    void endOfHead();
    void bodyBytes(std::string_view& bytes);
    void chunkedBytes(std::string_view& bytes);
    void appendBody(std::string_view bytes);

    Step m_step = Step::Head;
    // What is left of the head's bound; trailer lines of a chunked body use it up too.
    std::size_t m_headBudget = MaxReplyHeadSize;
    std::size_t m_lineBudget = MaxChunkLineSize;
    std::string m_line;  // the unfinished line of the head or of a chunked body
    bool m_statusSeen = false;
    std::string m_lastHeader;  // lower-case name of the header a folded line continues
    bool m_contentLengthSeen = false;
    std::string m_contentLength;
    std::string m_transferEncoding;

    int m_status = 0;
    std::string m_reason;
    std::string m_location;
    std::string m_body;
    std::string m_error;

    BodyMode m_mode = BodyMode::ToClose;
    uint64_t m_remaining = 0;  // of the body (Length) or of the chunk (Chunked)
    ChunkPart m_chunkPart = ChunkPart::SizeLine;
};

}  // namespace kalm
