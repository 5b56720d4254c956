// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/update_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace kalm {
namespace {

// Pins down the text functions behind the update check, from building the two request paths and
// reading a configured server address to deciding on redirects and reading the reply. They work on
// values alone, so no connection is opened here. Apart from the two path tests, each function has
// a table: a row struct, a parameterised test that passes the row to the function, and an
// instantiation listing the rows. The last argument of an instantiation turns the row's name into
// the test's name, so names must be unique within a table and hold only letters, digits and
// underscores.
TEST(UpdatePathTest, VersionQueryAndDownloadPageForKalmduoennl) {
    EXPECT_EQ(VersionQueryPath("Kalmduoennl", "1.0"),
              "/CheckProdVersion.php?app=Kalmduoennl&ver=1.0");
    EXPECT_EQ(DownloadPagePath("Kalmduoennl"), "/DownloadFile.php?prod_code=Kalmduoennl");
}

struct EncodeCase {
    const char* name;
    // A std::string and not a C string, because the ControlBytes row holds a NUL byte at which a C
    // string would end.
    std::string text;
    std::string expected;
};

class PercentEncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeTest, Encodes) {
    EXPECT_EQ(PercentEncode(GetParam().text), GetParam().expected);
}

// The unreserved characters pass through and everything else in these rows becomes a percent sign
// and two upper-case hex digits, byte by byte. A blank gives %20 and not a plus sign, and the
// percent sign itself gives %25, since a bare one would be read as the start of an escape. The
// bytes E9 and FF guard against sign extension where char is signed.
INSTANTIATE_TEST_SUITE_P(
    Texts, PercentEncodeTest,
    testing::Values(EncodeCase{"UnreservedStay", "Az09-._~", "Az09-._~"},
                    EncodeCase{"QueryDelimiters", "a&b=c?d#e+f", "a%26b%3Dc%3Fd%23e%2Bf"},
                    EncodeCase{"BlankAndPercent", "a b%", "a%20b%25"},
                    EncodeCase{"EightBitBytesUpperHex", "\xE9\xFF", "%E9%FF"},
                    EncodeCase{"ControlBytes", std::string("\0\n", 2), "%00%0A"},
                    EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Unencoded, the "&x=1" in this identity would reach the server as a second parameter x, and the
// "#" in the other one would start a fragment, which is not part of a request.
TEST(UpdatePathTest, IdentityAndVersionAreEncodedInBothPaths) {
    EXPECT_EQ(VersionQueryPath("words.exe&x=1ennl", "1.0 beta"),
              "/CheckProdVersion.php?app=words.exe%26x%3D1ennl&ver=1.0%20beta");
    EXPECT_EQ(DownloadPagePath("my list#ennl"), "/DownloadFile.php?prod_code=my%20list%23ennl");
}

struct ServerCase {
    const char* name;
    std::string value;
    // No value means that the whole text must be refused, not that a part of it is used.
    std::optional<UpdateServerAddress> expected;
};

class ParseUpdateServerTest : public testing::TestWithParam<ServerCase> {};

TEST_P(ParseUpdateServerTest, Parses) {
    const auto& c = GetParam();
    const auto parsed = ParseUpdateServer(c.value);
    // An assertion that ends the test, because the comparisons below dereference both sides. Once
    // the two agree, testing parsed alone is enough.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->Host, c.expected->Host);
        EXPECT_EQ(parsed->Port, c.expected->Port);
    }
}

// A missing port means 80, but a colon with nothing after it is refused and does not fall back to
// 80. Ports run from 1 to 65535, so 0 and 65536 both fail. Square brackets separate the colons of
// an IPv6 address from the one before the port: "[::1]:9000" gives host "::1", without brackets,
// and port 9000. Blanks and tabs around the value are dropped, while a blank inside it refuses the
// value.
INSTANTIATE_TEST_SUITE_P(
    Values, ParseUpdateServerTest,
    testing::Values(ServerCase{"HostOnlyIsPort80", "updates.example.org",
                               UpdateServerAddress{"updates.example.org", 80}},
                    ServerCase{"HostAndPort", "127.0.0.1:8080",
                               UpdateServerAddress{"127.0.0.1", 8080}},
                    ServerCase{"BlanksAround", "  host:81\t", UpdateServerAddress{"host", 81}},
                    ServerCase{"Ipv6", "[::1]", UpdateServerAddress{"::1", 80}},
                    ServerCase{"Ipv6WithPort", "[::1]:9000", UpdateServerAddress{"::1", 9000}},
                    ServerCase{"HighestPort", "h:65535", UpdateServerAddress{"h", 65535}},
                    ServerCase{"Empty", "", std::nullopt}, ServerCase{"Blank", "   ", std::nullopt},
                    ServerCase{"PortZero", "h:0", std::nullopt},
                    ServerCase{"PortTooHigh", "h:65536", std::nullopt},
                    ServerCase{"PortNotNumeric", "h:http", std::nullopt},
                    ServerCase{"EmptyPort", "h:", std::nullopt},
                    ServerCase{"SchemeGiven", "http://h", std::nullopt},
                    ServerCase{"PathGiven", "h/x", std::nullopt},
                    ServerCase{"BlankInside", "a b", std::nullopt},
                    ServerCase{"UserInfo", "u@h", std::nullopt},
                    ServerCase{"Ipv6Unclosed", "[::1", std::nullopt},
                    ServerCase{"Ipv6JunkAfter", "[::1]x", std::nullopt},
                    ServerCase{"LeadingDot", ".h", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct RedirectCase {
    const char* name;
    std::string scheme;
    std::string host;
    // The port as the redirect target states it, with -1 for a target that names none.
    int port;
    // Counts the redirects already followed, not including the one being decided.
    int redirectsSoFar;
    bool expected;
};

class RedirectAllowedTest : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectAllowedTest, Decides) {
    const auto& c = GetParam();
    // The server is on port 80, so a target without a port and one that says 80 must both count as
    // the same server.
    const UpdateServerAddress server{"updates.example.org", 80};
    EXPECT_EQ(RedirectAllowed(server, c.scheme, c.host, c.port, c.redirectsSoFar), c.expected);
}

// A redirect passes only with scheme http, the same host and the same port, the first two compared
// without regard to case. With 2 redirects behind it a third is still allowed, and with 3 the next
// is refused. Changing to https is refused even on the same host.
INSTANTIATE_TEST_SUITE_P(
    Targets, RedirectAllowedTest,
    testing::Values(RedirectCase{"SameHostDefaultPort", "http", "updates.example.org", -1, 0, true},
                    RedirectCase{"SameHostPort80Given", "http", "updates.example.org", 80, 0, true},
                    RedirectCase{"HostCaseIgnored", "HTTP", "Updates.Example.ORG", -1, 2, true},
                    RedirectCase{"FourthRedirectRefused", "http", "updates.example.org", -1, 3,
                                 false},
                    RedirectCase{"OtherHost", "http", "example.org", -1, 0, false},
                    RedirectCase{"OtherPort", "http", "updates.example.org", 8080, 0, false},
                    RedirectCase{"Https", "https", "updates.example.org", -1, 0, false},
                    RedirectCase{"FileScheme", "file", "", -1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    std::string reply;
    std::string firstWord;
    bool offers;
};

class ReplyTest : public testing::TestWithParam<ReplyCase> {};

// Both functions get the same reply, so the word that is cut out and the decision drawn from it
// cannot drift apart.
TEST_P(ReplyTest, FirstWordDecides) {
    const auto& c = GetParam();
    EXPECT_EQ(ReplyFirstWord(c.reply), c.firstWord);
    EXPECT_EQ(ReplyOffersDownload(c.reply), c.offers);
}

// Blanks, control bytes and the delete byte end the word. They are not skipped at the front, so "
// OK:" has an empty first word and offers nothing. Only the exact word "OK:" offers a download:
// case and colon both count, and a byte such as A0 belongs to the word and spoils it. The NUL row
// passes its length of 5, or the string would stop after the colon.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTest,
    testing::Values(ReplyCase{"OkAlone", "OK:", "OK:", true},
                    ReplyCase{"OkWithText", "OK: version 2.0 is out", "OK:", true},
                    ReplyCase{"LeadingBlank", " OK:", "", false},
                    ReplyCase{"LowerCase", "ok: newer", "ok:", false},
                    ReplyCase{"Empty", "", "", false},
                    ReplyCase{"NoColon", "OK newer", "OK", false},
                    ReplyCase{"LineEndEndsTheWord", "OK:\r\n", "OK:", true},
                    ReplyCase{"NewLineEndsTheWord", "OK:\nversion 2.0", "OK:", true},
                    ReplyCase{"TabEndsTheWord", "OK:\tnewer", "OK:", true},
                    ReplyCase{"NulEndsTheWord", std::string("OK:\0x", 5), "OK:", true},
                    ReplyCase{"DeleteEndsTheWord", "OK:\x7F", "OK:", true},
                    ReplyCase{"LeadingLineEnd", "\nOK:", "", false},
                    ReplyCase{"LeadingTab", "\tOK: newer", "", false},
                    ReplyCase{"LowerCaseBeforeTab", "ok:\tnewer", "ok:", false},
                    ReplyCase{"HighByteIsPartOfTheWord", "OK:\xA0", "OK:\xA0", false},
                    ReplyCase{"OtherWord", "NO: up to date", "NO:", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
    const char* name;
    std::string reply;
    std::string expected;
};

class StatusLineTextTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusLineTextTest, OneLine) {
    EXPECT_EQ(StatusLineText(GetParam().reply), GetParam().expected);
}

// A run of line ends shrinks to one blank, while other control bytes become one blank each, so
// "a\tb" followed by two control bytes ends in two blanks. The limit is 200 bytes before the dots
// are added. In the split row 199 letters are followed by a two-byte character, so a cut at 200
// would keep half of it; the text is cut at 199 instead.
INSTANTIATE_TEST_SUITE_P(
    Replies, StatusLineTextTest,
    testing::Values(StatusCase{"Unchanged", "OK: newer", "OK: newer"},
                    StatusCase{"CrLfBecomesOneBlank", "OK:\r\nnewer\r\n", "OK: newer "},
                    StatusCase{"BlankLinesBecomeOneBlank", "a\n\n\r\nb", "a b"},
                    StatusCase{"ControlBytesBecomeBlanks", "a\tb\x01\x7F", "a b  "},
                    StatusCase{"EightBitBytesKept", "caf\xC3\xA9", "caf\xC3\xA9"},
                    StatusCase{"LongTextCut", std::string(250, 'x'), std::string(200, 'x') + "..."},
                    StatusCase{"ExactlyTheLimitKept", std::string(200, 'x'), std::string(200, 'x')},
                    StatusCase{"CutNeverSplitsACharacter", std::string(199, 'x') + "\xC3\xA9yz",
                               std::string(199, 'x') + "..."},
                    StatusCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProdNameCase {
    const char* name;
    std::string message;
    std::string expected;
};

class ReplaceProdNameTest : public testing::TestWithParam<ProdNameCase> {};

TEST_P(ReplaceProdNameTest, Replaces) {
    EXPECT_EQ(ReplaceProdName(GetParam().message, "Kalmduoennl"), GetParam().expected);
}

// The placeholder is found in any case and replaced wherever it occurs, but without its closing
// bracket it stays as plain text. The lone byte C9 is not valid UTF-8 and must still come through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Messages, ReplaceProdNameTest,
    testing::Values(ProdNameCase{"Once", "A newer <ProdName> is ready.",
                                 "A newer Kalmduoennl is ready."},
                    ProdNameCase{"Twice", "<ProdName>/<ProdName>", "Kalmduoennl/Kalmduoennl"},
                    ProdNameCase{"AnyCase", "<PRODNAME> <prodname>", "Kalmduoennl Kalmduoennl"},
                    ProdNameCase{"WithoutPlaceholder", "No newer version.", "No newer version."},
                    ProdNameCase{"Unclosed", "<ProdName", "<ProdName"},
                    ProdNameCase{"EightBitTextKept", "\xC9 <ProdName>", "\xC9 Kalmduoennl"},
                    ProdNameCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
