// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/http_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "search/update_reply.h"

namespace kalm {
namespace {

using Step = HttpReplyReader::Step;

// The number in this text is the value of MaxReplySize: the LengthAtTheLimit row announces 65536
// and sends MaxReplySize bytes. A change to that limit also has to change this text and the sizes
// spelled out in the rows, 65537 in decimal and 10001, 8000 and 8001 in hex.
const std::string TooLong = "The reply is longer than 65536 bytes";
// Expected when the connection closes part way through the head or the body. A close before the
// first byte has a message of its own, in the ClosedWithoutAReply row.
const std::string Incomplete = "The connection closed before the reply was complete";

// One reply and what the reader must make of it. Each row is read twice, once whole and once in
// single bytes, and both readings are held to the same expectations. In rows that end in
// Step::Failed the status is only a filler, because the test stops comparing before it gets there.
struct ReplyCase {
    const char* name;
    std::string bytes;
    bool closeAfter;  // the server closes the connection after the bytes
    Step step;
    int status;
    std::string body;
    std::string error;
    std::string location = {};
    // Compared only when it is not empty, so a row that leaves it out makes no claim about the
    // reason phrase.
    std::string reason = {};
};

// Adds the blank line that ends the head, so each header in lines must bring its own line end.
// Head("") is a status line with no headers at all, which leaves the body without a stated length.
std::string Head(const std::string& lines) { return "HTTP/1.1 200 OK\r\n" + lines + "\r\n"; }

// Close is called only when the row asks for it. A row that expects Step::Done without it
// therefore shows that the reader found the end of the reply from the bytes alone.
HttpReplyReader ReadAtOnce(const ReplyCase& c) {
    HttpReplyReader reader;
    reader.Feed(c.bytes);
    if (c.closeAfter) reader.Close();
    return reader;
}

// Splits the reply at every possible place, also between a carriage return and its line feed or
// inside a chunk size. Feeding goes on after the reply is complete or has failed, so later bytes
// must not change the result. Each view points at the loop's own copy of the byte and is good only
// during that call to Feed.
HttpReplyReader ReadByteByByte(const ReplyCase& c) {
    HttpReplyReader reader;
    for (const char b : c.bytes) reader.Feed(std::string_view(&b, 1));
    if (c.closeAfter) reader.Close();
    return reader;
}

class HttpReplyReaderTest : public testing::TestWithParam<ReplyCase> {};

// However the bytes are split as they arrive, the reply reads the same.
TEST_P(HttpReplyReaderTest, ReadsAtOnceAndByteByByte) {
    const ReplyCase& c = GetParam();
    // The braced list copies both readers, so HttpReplyReader has to stay copyable.
    for (const HttpReplyReader& reader : {ReadAtOnce(c), ReadByteByByte(c)}) {
        EXPECT_EQ(reader.step(), c.step);
        EXPECT_EQ(reader.Error(), c.error);
        // Compared for failed replies too: the body must read as empty after a failure, even where
        // part of it had arrived, as in ChunkedCutOff and BodyCutOff.
        EXPECT_EQ(reader.Body(), c.body);
        if (c.step == Step::Failed) continue;
        EXPECT_EQ(reader.Status(), c.status);
        EXPECT_EQ(reader.Location(), c.location);
        if (!c.reason.empty()) {
            EXPECT_EQ(reader.Reason(), c.reason);
        }
    }
}

// Limits are tested from both sides, and an announced size is enough to fail. Chunk size 10001 in
// hex is 65537, one byte too many, and fails before its data comes. Chunks of 8000 and 8001 in hex
// are 32768 and 32769 bytes, again 65537 together, so the sizes are added up over the whole reply.
// The name of a row becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpReplyReaderTest,
    testing::Values(
        ReplyCase{"LengthGiven", Head("Content-Length: 9\r\n") + "OK: newer", false, Step::Done,
                  200, "OK: newer", ""},
        ReplyCase{"BytesAfterTheLengthIgnored", Head("Content-Length: 3\r\n") + "OK: newer",
                  false, Step::Done, 200, "OK:", ""},
        ReplyCase{"LengthZero", Head("Content-Length: 0\r\n"), false, Step::Done, 200, "", ""},
        ReplyCase{"ToTheEndOfTheConnection", Head("Connection: close\r\n") + "OK: x", true,
                  Step::Done, 200, "OK: x", ""},
        ReplyCase{"BodyGoesOnUntilClosed", Head("") + "OK: x", false, Step::Body, 200, "OK: x",
                  ""},
        ReplyCase{"LineFeedsAlone", "HTTP/1.0 200 OK\nContent-Length: 2\n\nNO", false,
                  Step::Done, 200, "NO", ""},
        ReplyCase{"HeaderNamesInAnyCase", Head("CONTENT-length:   2  \r\n") + "NO", false,
                  Step::Done, 200, "NO", ""},
        ReplyCase{"Chunked",
                  Head("Transfer-Encoding: chunked\r\n") +
                      "4\r\nOK: \r\n3;name=value\r\nnew\r\n0\r\nTrailer: x\r\n\r\nafter",
                  false, Step::Done, 200, "OK: new", ""},
        ReplyCase{"ChunkedWinsOverLength",
                  Head("Content-Length: 100\r\nTransfer-Encoding: Chunked\r\n") +
                      "2\r\nNO\r\n0\r\n\r\n",
                  false, Step::Done, 200, "NO", ""},
        ReplyCase{"ChunkedCutOff", Head("Transfer-Encoding: chunked\r\n") + "4\r\nOK", true,
                  Step::Failed, 0, "", Incomplete},
        ReplyCase{"ChunkSizeNotHex", Head("Transfer-Encoding: chunked\r\n") + "4x\r\nOK: \r\n",
                  false, Step::Failed, 0, "", "Malformed chunked reply"},
        ReplyCase{"ChunkWithoutLineEnd",
                  Head("Transfer-Encoding: chunked\r\n") + "2\r\nNOxx\r\n0\r\n\r\n", false,
                  Step::Failed, 0, "", "Malformed chunked reply"},
        ReplyCase{"ChunkSizeLineEndless",
                  Head("Transfer-Encoding: chunked\r\n") + std::string(2000, '0'), false,
                  Step::Failed, 0, "", "Malformed chunked reply"},
        ReplyCase{"ChunkOverTheLimit", Head("Transfer-Encoding: chunked\r\n") + "10001\r\n",
                  false, Step::Failed, 0, "", TooLong},
        ReplyCase{"ChunksOverTheLimitTogether",
                  Head("Transfer-Encoding: chunked\r\n") + "8000\r\n" +
                      std::string(0x8000, 'x') + "\r\n8001\r\n",
                  false, Step::Failed, 0, "", TooLong},
        ReplyCase{"OtherTransferEncoding", Head("Transfer-Encoding: gzip\r\n"), false,
                  Step::Failed, 0, "", "Unsupported transfer encoding gzip"},
        ReplyCase{"NotFoundEndsWithItsHead",
                  "HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\n<html>", false,
                  Step::Done, 404, "", "", "", "Not Found"},
        ReplyCase{"StatusWithoutReason", "HTTP/1.0 204\r\n\r\n", false, Step::Done, 204, "", ""},
        ReplyCase{"ReasonCleanedToOneLine", "HTTP/1.1 500 Bad\x01\x7fthing\r\n\r\n", false,
                  Step::Done, 500, "", "", "", "Bad  thing"},
        ReplyCase{"LongReasonCut", "HTTP/1.1 500 " + std::string(300, 'r') + "\r\n\r\n", false,
                  Step::Done, 500, "", "", "", std::string(MaxStatusTextLength, 'r') + "..."},
        ReplyCase{"RedirectKeepsItsLocation",
                  "HTTP/1.1 302 Found\r\nLocation: /moved?a=1\r\nLocation: /second\r\n\r\n", false,
                  Step::Done, 302, "", "", "/moved?a=1"},
        ReplyCase{"FoldedLocation", "HTTP/1.1 301 Moved\r\nLocation: /a\r\n  b\r\n\r\n", false,
                  Step::Done, 301, "", "", "/a b"},
        ReplyCase{"FoldedLineFirst", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", false, Step::Failed,
                  0, "", "Malformed reply header"},
        ReplyCase{"HeaderWithoutColon", Head("Content-Length 2\r\n") + "NO", false, Step::Failed,
                  0, "", "Malformed reply header"},
        ReplyCase{"BlankBeforeTheColon", Head("Content-Length : 2\r\n") + "NO", false,
                  Step::Failed, 0, "", "Malformed reply header"},
        ReplyCase{"LengthNotANumber", Head("Content-Length: -2\r\n") + "NO", false, Step::Failed,
                  0, "", "Malformed reply header"},
        ReplyCase{"TwoDifferentLengths",
                  Head("Content-Length: 2\r\nContent-Length: 3\r\n") + "NO!", false, Step::Failed,
                  0, "", "Malformed reply header"},
        ReplyCase{"SameLengthTwice", Head("Content-Length: 2\r\nContent-Length: 2\r\n") + "NO",
                  false, Step::Done, 200, "NO", ""},
        ReplyCase{"LengthOverTheLimit", Head("Content-Length: 65537\r\n"), false, Step::Failed, 0,
                  "", TooLong},
        ReplyCase{"HugeLength", Head("Content-Length: 99999999999999999999999\r\n"), false,
                  Step::Failed, 0, "", TooLong},
        ReplyCase{"LengthAtTheLimit",
                  Head("Content-Length: 65536\r\n") + std::string(MaxReplySize, 'x'), false,
                  Step::Done, 200, std::string(MaxReplySize, 'x'), ""},
        ReplyCase{"BodyToCloseOverTheLimit", Head("") + std::string(MaxReplySize + 1, 'x'),
                  false, Step::Failed, 0, "", TooLong},
        ReplyCase{"BodyCutOff", Head("Content-Length: 9\r\n") + "OK:", true, Step::Failed, 0, "",
                  Incomplete},
        ReplyCase{"HeadCutOff", "HTTP/1.1 200 OK\r\nContent-", true, Step::Failed, 0, "",
                  Incomplete},
        ReplyCase{"ClosedWithoutAReply", "", true, Step::Failed, 0, "",
                  "The server closed the connection without a reply"},
        ReplyCase{"EndlessHeaderLine",
                  "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(MaxReplyHeadSize, 'p'), false,
                  Step::Failed, 0, "", "Reply header too long"},
        ReplyCase{"ManyShortHeaderLines",
                  [] {
                      // Lines of six bytes each go on until the head is larger than
                      // MaxReplyHeadSize, with no blank line to end it. No single line is long, so
                      // this row fails only if the limit counts the head as a whole.
                      std::string head = "HTTP/1.1 200 OK\r\n";
                      while (head.size() <= MaxReplyHeadSize) head += "X: y\r\n";
                      return head;
                  }(),
                  false, Step::Failed, 0, "", "Reply header too long"},
        ReplyCase{"HeadAtTheLimit",
                  [] {
                      // Builds a head of exactly MaxReplyHeadSize bytes, the largest that is still
                      // accepted.
                      std::string head = "HTTP/1.1 200 OK\r\nX: ";
                      // The text so far is 20 bytes and the two line ends take 4, so the filler is
                      // the limit less 24 and the sum comes out at the limit. The size is read
                      // before anything is appended.
                      head += std::string(MaxReplyHeadSize - head.size() - 4, 'y') + "\r\n\r\n";
                      // These two bytes lie past the head limit but belong to the body, so they
                      // must not count towards it. With no length given, the body ends when the
                      // row closes the connection.
                      return head + "NO";
                  }(),
                  true, Step::Done, 200, "NO", ""},
        ReplyCase{"EndlessTrailer",
                  Head("Transfer-Encoding: chunked\r\n") + "0\r\nX: " +
                      std::string(MaxReplyHeadSize, 't'),
                  false, Step::Failed, 0, "", "Reply header too long"},
        ReplyCase{"NoStatusLine", "OK: newer\r\n\r\n", true, Step::Failed, 0, "",
                  "The reply is not HTTP"},
        ReplyCase{"StatusOfTwoDigits", "HTTP/1.1 20 OK\r\n\r\n", false, Step::Failed, 0, "",
                  "The reply is not HTTP"},
        ReplyCase{"StatusOfFourDigits", "HTTP/1.1 2000 OK\r\n\r\n", false, Step::Failed, 0, "",
                  "The reply is not HTTP"},
        ReplyCase{"VersionWithoutMinor", "HTTP/1 200 OK\r\n\r\n", false, Step::Failed, 0, "",
                  "The reply is not HTTP"},
        ReplyCase{"EmptyLineFirst", "\r\nHTTP/1.1 200 OK\r\n\r\n", false, Step::Failed, 0, "",
                  "The reply is not HTTP"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpGetRequestTest, RequestLineAndHeaders) {
    EXPECT_EQ(HttpGetRequest("/CheckProdVersion.php?app=Kalmduoennl&ver=1.0", "example.org:8080",
                             "Kalmview/1.0"),
              "GET /CheckProdVersion.php?app=Kalmduoennl&ver=1.0 HTTP/1.0\r\n"
              "Host: example.org:8080\r\nUser-Agent: Kalmview/1.0\r\nConnection: close\r\n\r\n");
    // A request to a proxy names the whole address in its first line. The optional last argument
    // is put in as it stands, after the other headers and before the blank line, so it must carry
    // its own line end.
    EXPECT_EQ(HttpGetRequest("http://h/x", "h", "K", "Proxy-Authorization: Basic dTpw\r\n"),
              "GET http://h/x HTTP/1.0\r\nHost: h\r\nUser-Agent: K\r\nConnection: close\r\n"
              "Proxy-Authorization: Basic dTpw\r\n\r\n");
}

// Without this a line end inside a field would start a header of its own. Here "/a\r\nX: 1"
// becomes "/aX: 1" and stays within the request line.
TEST(HttpGetRequestTest, LineEndsInAFieldAreDropped) {
    EXPECT_EQ(HttpGetRequest("/a\r\nX: 1", "h\n", "K\r"),
              "GET /aX: 1 HTTP/1.0\r\nHost: h\r\nUser-Agent: K\r\nConnection: close\r\n\r\n");
}

}  // namespace
}  // namespace kalm
