// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/http_reply.h"

#include <algorithm>

#include "platform/ascii.h"
#include "search/update_reply.h"

namespace kalm {

namespace {

// Builds a GET request and reads the reply to it from pieces of any size, cut at any place. Feed
// gathers the head line by line, and the blank line after it decides how the body ends: after a
// given length, after the last chunk, or when the connection closes. Body bytes are then collected
// up to a fixed bound. The step moves from head to body to done, or to failed, and further bytes
// are ignored once it is done or failed. The owner must call Close when the connection ends, since
// only that completes a body without a stated length.
const char HeadTooLongText[] = "Reply header too long";
const char NotHttpText[] = "The reply is not HTTP";
const char MalformedHeaderText[] = "Malformed reply header";
const char MalformedChunkText[] = "Malformed chunked reply";

std::string TooLongText() {
    return "The reply is longer than " + std::to_string(MaxReplySize) + " bytes";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A field of the request line or a header, with control bytes dropped so it stays one line.
std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        // The cast keeps bytes above 127, which would be negative where char is signed. Dropping
        // CR and LF means a value cannot end its line early.
        if (static_cast<unsigned char>(c) >= 32 && c != 127) line += c;
    }
    return line;
}

// Decimal digits only; more than MaxReplySize + 1 is kept as MaxReplySize + 1.
bool ParseLength(std::string_view text, uint64_t& value) {
    // A sign, a blank or an empty text is refused.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return false;
    value = 0;
    for (const char c : text) {
        // Capping at every digit keeps a long run of digits from overflowing, while the result
        // still shows as over the bound.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - '0'), MaxReplySize + 1);
    }
    return true;
}

// Hexadecimal, with anything from a semicolon on ignored: "1a;x=y" gives 26. Large sizes are
// capped as in ParseLength.
bool ParseChunkSize(std::string_view line, uint64_t& value) {
    line = TrimBlanks(line.substr(0, line.find(';')));
    if (line.empty()) return false;
    value = 0;
    for (const char c : line) {
        int digit = -1;
        if (IsDigit(c)) digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), MaxReplySize + 1);
    }
    return true;
}

// "HTTP/<digits>.<digits> <3 digits>[ <reason>]".
bool ParseStatusLine(std::string_view line, int& status, std::string_view& reason) {
    if (!line.starts_with("HTTP/")) return false;
    line.remove_prefix(5);
    const std::size_t dot = line.find('.');
    const std::size_t space = line.find(' ');
    // The last test refuses an empty minor number and a dot that comes only after the blank.
    if (dot == std::string_view::npos || space == std::string_view::npos || dot == 0 ||
        dot + 1 >= space)
        return false;
    const std::string_view major = line.substr(0, dot);
    const std::string_view minor = line.substr(dot + 1, space - dot - 1);
    if (!std::all_of(major.begin(), major.end(), IsDigit) ||
        !std::all_of(minor.begin(), minor.end(), IsDigit))
        return false;
    line.remove_prefix(space + 1);
    // "200" alone is accepted, but "2000" is not, as a fourth character must be a blank.
    if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, IsDigit) ||
        (line.size() > 3 && line[3] != ' '))
        return false;
    status = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (status < 100) return false;
    // A view into the caller's line, valid only as long as that line is.
    reason = line.size() > 3 ? line.substr(4) : std::string_view();
    return true;
}

}  // namespace

// `extraHeaders` goes in unchanged, so each of its lines must bring its own CR LF. Asking the
// server to close the connection gives a reply without a length its end.
std::string HttpGetRequest(std::string_view target, std::string_view host,
                           std::string_view userAgent, std::string_view extraHeaders) {
    return "GET " + OneLine(target) + " HTTP/1.0\r\nHost: " + OneLine(host) +
           "\r\nUser-Agent: " + OneLine(userAgent) + "\r\nConnection: close\r\n" +
           std::string(extraHeaders) + "\r\n";
}

// Moves bytes up to and including the next LF into m_line, where an unfinished line waits for the
// next piece. Line ends count against the budget too. CR is removed only once the line is whole,
// so a CR and LF that arrive in separate pieces are handled alike.
HttpReplyReader::LineState HttpReplyReader::gatherLine(std::string_view& bytes,
                                                       std::size_t& budget) {
    const std::size_t end = bytes.find('\n');
    const std::size_t take = end == std::string_view::npos ? bytes.size() : end + 1;
    if (take > budget) return LineState::TooLong;
    budget -= take;
    m_line.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (end == std::string_view::npos) return LineState::Partial;
    m_line.pop_back();
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    return LineState::Whole;
}

HttpReplyReader::Step HttpReplyReader::Feed(std::string_view bytes) {
    // One piece can hold the end of the head and the start of the body, so the step is looked at
    // again on each pass.
    while (!bytes.empty() && (m_step == Step::Head || m_step == Step::Body)) {
        if (m_step == Step::Body) {
            bodyBytes(bytes);
            continue;
        }
        const LineState state = gatherLine(bytes, m_headBudget);
        if (state == LineState::TooLong) return fail(HeadTooLongText);
        if (state == LineState::Partial) break;
        const std::string line = std::move(m_line);
        // A moved-from string may hold anything, and gatherLine appends to m_line, so it has to be
        // emptied.
        m_line.clear();
        headLine(line);
    }
    return m_step;
}

HttpReplyReader::Step HttpReplyReader::Close() {
    if (m_step == Step::Head) {
        // Even a partial line lowers the budget, so an untouched one means that not a single byte
        // came.
        const bool nothing = m_headBudget == MaxReplyHeadSize;
        return fail(nothing ? "The server closed the connection without a reply"
                            : "The connection closed before the reply was complete");
    }
    if (m_step == Step::Body) {
        // Only a body without a stated length may end this way; with a length or chunks the end is
        // known, and closing earlier means that data is lost.
        if (m_mode != BodyMode::ToClose)
            return fail("The connection closed before the reply was complete");
        m_step = Step::Done;
    }
    return m_step;
}

HttpReplyReader::Step HttpReplyReader::fail(std::string error) {
    m_step = Step::Failed;
    m_error = std::move(error);
    // A failed reply leaves no partial body behind that could be taken for a result.
    m_body.clear();
    return m_step;
}

void HttpReplyReader::headLine(std::string_view line) {
    if (!m_statusSeen) {
        std::string_view reason;
        if (!ParseStatusLine(line, m_status, reason)) {
            fail(NotHttpText);
            return;
        }
        m_statusSeen = true;
        m_reason = StatusLineText(reason);
        return;
    }
    if (line.empty()) {
        endOfHead();
        return;
    }
    // Stays null for headers that are not kept. Their form is still checked and their name
    // remembered, so that folded lines after them are accepted.
    std::string* value = nullptr;
    std::string_view text;
    if (IsSpaceOrTab(line.front())) {
        // A folded line continues the header before it.
        if (m_lastHeader.empty()) {
            fail(MalformedHeaderText);
            return;
        }
        text = TrimBlanks(line);
        value = keptHeader(m_lastHeader);
        if (value && !value->empty() && !text.empty()) *value += ' ';
    } else {
        const std::size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        // A blank in the name is refused, also one before the colon, as in "Content-Length : 5".
        if (colon == std::string_view::npos || name.empty() ||
            std::any_of(name.begin(), name.end(), IsSpaceOrTab)) {
            fail(MalformedHeaderText);
            return;
        }
        m_lastHeader = LowerAscii(name);
        text = TrimBlanks(line.substr(colon + 1));
        if (m_lastHeader == "content-length") {
            // Two different lengths leave no way to tell where the body ends.
            if (m_contentLengthSeen && m_contentLength != text) {
                fail(MalformedHeaderText);
                return;
            }
            m_contentLengthSeen = true;
            // Emptied because the value is appended at the end; a repeated "5" would otherwise
            // become "55".
            m_contentLength.clear();
            value = &m_contentLength;
        } else if (m_lastHeader == "transfer-encoding") {
            // Repeated headers form one list. "gzip" and then "chunked" give "gzip, chunked",
            // which endOfHead refuses.
            if (!m_transferEncoding.empty() && !text.empty()) m_transferEncoding += ", ";
            value = &m_transferEncoding;
        } else if (m_lastHeader == "location") {
            // The first Location wins. Forgetting the header name keeps a folded line after the
            // second one from being joined to the first; such a line is refused.
            if (!m_location.empty()) {
                m_lastHeader.clear();
                return;
            }
            value = &m_location;
        }
    }
    if (value) *value += text;
}

std::string* HttpReplyReader::keptHeader(std::string_view lowerName) {
    if (lowerName == "content-length") return &m_contentLength;
    if (lowerName == "transfer-encoding") return &m_transferEncoding;
    if (lowerName == "location") return &m_location;
    return nullptr;
}

void HttpReplyReader::endOfHead() {
    // For any other status the reply is done with its head, and the body is not read.
    if (m_status != 200) {
        m_step = Step::Done;
        return;
    }
    const std::string encoding = LowerAscii(TrimBlanks(m_transferEncoding));
    // The transfer encoding is looked at first, so a chunked reply ignores its Content-Length.
    if (!encoding.empty() && encoding != "identity") {
        if (encoding != "chunked") {
            fail("Unsupported transfer encoding " + StatusLineText(encoding));
            return;
        }
        m_mode = BodyMode::Chunked;
    } else if (m_contentLengthSeen) {
        if (!ParseLength(m_contentLength, m_remaining)) {
            fail(MalformedHeaderText);
            return;
        }
        if (m_remaining > MaxReplySize) {
            fail(TooLongText());
            return;
        }
        m_mode = BodyMode::Length;
    } else {
        m_mode = BodyMode::ToClose;
    }
    // An empty body is done at once, because no further bytes would come to finish it.
    m_step = m_mode == BodyMode::Length && m_remaining == 0 ? Step::Done : Step::Body;
}

void HttpReplyReader::bodyBytes(std::string_view& bytes) {
    switch (m_mode) {
        case BodyMode::ToClose:
            appendBody(bytes);
            bytes = {};
            return;
        case BodyMode::Length: {
            const std::size_t take =
                static_cast<std::size_t>(std::min<uint64_t>(m_remaining, bytes.size()));
            appendBody(bytes.substr(0, take));
            bytes.remove_prefix(take);
            m_remaining -= take;
            // appendBody may have failed the reply, and Done must not overwrite that.
            if (m_remaining == 0 && m_step == Step::Body) m_step = Step::Done;
            return;
        }
        case BodyMode::Chunked:
            chunkedBytes(bytes);
            return;
    }
}

// The parts go round as size line, data and the empty line after the data, until a size of 0 leads
// to the trailer. "5", "hello", "", "0", "" gives the body "hello". Each call handles one part or
// one line, and Feed calls again while bytes are left.
void HttpReplyReader::chunkedBytes(std::string_view& bytes) {
    if (m_chunkPart == ChunkPart::Data) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<uint64_t>(m_remaining, bytes.size()));
        appendBody(bytes.substr(0, take));
        bytes.remove_prefix(take);
        m_remaining -= take;
        if (m_remaining == 0) {
            m_chunkPart = ChunkPart::DataEnd;
            m_lineBudget = MaxChunkLineSize;
        }
        return;
    }
    // A reference, so that gatherLine charges the budget of the part being read, also across
    // pieces.
    std::size_t& budget = m_chunkPart == ChunkPart::Trailer ? m_headBudget : m_lineBudget;
    const LineState state = gatherLine(bytes, budget);
    if (state == LineState::TooLong) {
        fail(m_chunkPart == ChunkPart::Trailer ? HeadTooLongText : MalformedChunkText);
        return;
    }
    if (state == LineState::Partial) return;
    const std::string line = std::move(m_line);
    m_line.clear();
    switch (m_chunkPart) {
        case ChunkPart::SizeLine:
            if (!ParseChunkSize(line, m_remaining)) {
                fail(MalformedChunkText);
            } else if (m_body.size() + m_remaining > MaxReplySize) {
                fail(TooLongText());
            } else if (m_remaining == 0) {
                // Trailer lines count against what is left of the head's bound.
                m_chunkPart = ChunkPart::Trailer;
            } else {
                m_chunkPart = ChunkPart::Data;
            }
            return;
        case ChunkPart::DataEnd:
            if (!line.empty()) {
                fail(MalformedChunkText);
                return;
            }
            m_chunkPart = ChunkPart::SizeLine;
            m_lineBudget = MaxChunkLineSize;
            return;
        case ChunkPart::Trailer:
            // Trailer lines with content are read and dropped; the empty one ends the reply.
            if (line.empty()) m_step = Step::Done;
            return;
        case ChunkPart::Data:
            return;
    }
}

// Checks before appending, so the body never exceeds the bound. A body that runs until the
// connection closes has no other limit.
void HttpReplyReader::appendBody(std::string_view bytes) {
    if (m_body.size() + bytes.size() > MaxReplySize) {
        fail(TooLongText());
        return;
    }
    m_body.append(bytes);
}

}  // namespace kalm
