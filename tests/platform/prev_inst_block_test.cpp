// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prev_inst_block.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace kalm {
namespace {

// Checks the pure parts of telling one running instance of the program from the next: names made
// from paths and user numbers, the ownership test for a private folder, the eight-byte block with
// a handle and a count, the decision whether a start is admitted, and the text of a raise request.
// The functions take plain values, so no second process is started. Encoders are checked against
// fixed bytes and then fed back to their decoders. Wrong input is expected to give an empty
// optional, a status or an omitted line.
struct NameCase {
    const char* name;
    std::string path;
    std::string expected;
};

class MappingNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(MappingNameTest, RemovesEverySlashAndKeepsTheRest) {
    EXPECT_EQ(MappingName(GetParam().path), GetParam().expected);
}

// Removing the slashes loses where they stood: "/x/ab/c" and "/x/a/bc" both give "xabc", so
// different paths can share one name. Case, blanks, backslashes and bytes above 0x7F pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, MappingNameTest,
    testing::Values(NameCase{"Plain", "/home/ann/lists/kalmviewennl", "homeannlistskalmviewennl"},
                    NameCase{"CaseKept", "/Opt/Kalm/KALMVIEWDENL", "OptKalmKALMVIEWDENL"},
                    NameCase{"SlashesMovedGiveTheSameName", "/x/ab/c", "xabc"},
                    NameCase{"SlashesMovedOtherWay", "/x/a/bc", "xabc"},
                    NameCase{"DoubleSlashes", "//x//y", "xy"},
                    NameCase{"BackslashAndBlanksKept", "/a b\\c/d", "a b\\cd"},
                    NameCase{"EightBitBytesKept", "/l\xE9xico/k", "l\xE9xicok"},
                    NameCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument counts the attempts. Attempt 0 has no suffix, and later ones append their
// number, as 12 does in "kalmview-0-12".
TEST(PrivateFolderTest, NamesGoOnWithANumberAfterThePlainOne) {
    EXPECT_EQ(PrivateFolderName(1000, 0), "kalmview-1000");
    EXPECT_EQ(PrivateFolderName(1000, 1), "kalmview-1000-1");
    EXPECT_EQ(PrivateFolderName(0, 12), "kalmview-0-12");
}

// The mode holds the file type as well as the permission bits, and one deviation in either is
// enough to refuse. Fewer rights than 0700 fail just as more do, and 01700 fails although its
// lower nine bits are right.
TEST(PrivateFolderTest, OnlyAFolderOfTheUserWithMode0700IsItsOwn) {
    const struct {
        const char* name;
        uint32_t mode;
        uint32_t owner;
        bool own;
    } cases[] = {
        {"own", S_IFDIR | 0700, 1000, true},
        {"another_users", S_IFDIR | 0700, 1001, false},
        {"others_may_enter", S_IFDIR | 0711, 1000, false},
        {"group_may_read", S_IFDIR | 0740, 1000, false},
        {"owner_may_not_write", S_IFDIR | 0500, 1000, false},
        {"sticky", S_IFDIR | 01700, 1000, false},
        {"link", S_IFLNK | 0777, 1000, false},
        {"file", S_IFREG | 0700, 1000, false},
    };
    // The last argument is the user the folder must belong to, so the row owned by 1001 fails on
    // the owner alone.
    for (const auto& c : cases)
        EXPECT_EQ(IsOwnPrivateFolder(c.mode, c.owner, 1000), c.own) << c.name;
}

// The limit is inclusive: the name has 19 characters and stays as it is with a limit of 19.
TEST(GuardObjectNameTest, ShortNamesStayAsTheyAre) {
    EXPECT_EQ(GuardObjectName("homeannkalmviewennl", 19), "homeannkalmviewennl");
    EXPECT_EQ(GuardObjectName("", 0), "");
}

// The second argument decides whether a name is hashed; it does not cut the result. "abc" exceeds
// a limit of 2 and becomes "kalm-" with 16 hexadecimal digits, 21 characters in all.
TEST(GuardObjectNameTest, LongNamesBecomeAStableHashOfTheWholeName) {
    const std::string longName(300, 'a');
    const std::string hashed = GuardObjectName(longName, 100);
    EXPECT_EQ(hashed.size(), HashedGuardNameLength);
    // A search backwards from position 0 can match only there, so this tests that the name starts
    // with the prefix.
    EXPECT_EQ(hashed.rfind("kalm-", 0), 0u);
    EXPECT_EQ(hashed, GuardObjectName(longName, 100)) << "the same name must give the same hash";
    // FNV-1a of "abc", fixed so that every build and every process agrees on the name.
    EXPECT_EQ(GuardObjectName("abc", 2), "kalm-e71fa2190541574b");
    // The two changed names differ from the first in just the last or the first of 300 characters.
    // A hash over only a part of the name would miss one of them.
    std::string otherTail = longName;
    otherTail.back() = 'b';
    EXPECT_NE(GuardObjectName(otherTail, 100), hashed) << "the hash covers the whole name";
    std::string otherHead = longName;
    otherHead.front() = 'b';
    EXPECT_NE(GuardObjectName(otherHead, 100), hashed);
}

// The fixed bytes pin the layout whatever the byte order of the machine: 0x01020304 is stored as
// 04 03 02 01, and -2 in two's complement, 0xFFFFFFFE, as FE FF FF FF. The negative count also
// shows that the sign survives decoding.
TEST(PrevInstBlockTest, EightBytesLittleEndianHandleThenCount) {
    const auto bytes = EncodePrevInstBlock({0x01020304, -2});
    const std::array<unsigned char, 8> expected{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytes, expected);
    const auto decoded =
        DecodePrevInstBlock(std::string_view(reinterpret_cast<const char*>(bytes.data()), 8));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Handle, 0x01020304);
    EXPECT_EQ(decoded->Count, -2);
}

// Eight bytes are the minimum, not the exact size: seven give nothing, while nine are accepted.
TEST(PrevInstBlockTest, ShortBlockReadsAsNothing) {
    EXPECT_FALSE(DecodePrevInstBlock(""));
    EXPECT_FALSE(DecodePrevInstBlock(std::string(7, '\0')));
    EXPECT_TRUE(DecodePrevInstBlock(std::string(9, '\0')));
}

// One start of the program: whether it got the lock, what it read of the block, and the maximum
// number of instances. An empty block stands for one that could not be read.
struct AdmissionCase {
    const char* name;
    bool lockAcquired;
    std::optional<PrevInstBlock> block;
    int32_t maximum;
    Admission expected;
};

class AdmissionTest : public testing::TestWithParam<AdmissionCase> {};

TEST_P(AdmissionTest, Decides) {
    const auto& c = GetParam();
    EXPECT_EQ(DecideAdmission(c.lockAcquired, c.block, c.maximum), c.expected);
}

// Holding the lock decides first, whatever the block or the maximum says, so a stale count of 7 or
// a maximum of 0 does not stop the first instance. Without the lock, a start needs a readable
// block whose count is below the maximum: count 1 with maximum 2 is admitted, count 2 with maximum
// 2 is turned away.
INSTANTIATE_TEST_SUITE_P(
    Starts, AdmissionTest,
    testing::Values(
        AdmissionCase{"LockFreeIsFirstEvenWithAStaleBlock", true, PrevInstBlock{99, 7}, 1,
                      Admission::FirstInstance},
        AdmissionCase{"LockFreeWithoutBlock", true, std::nullopt, 1, Admission::FirstInstance},
        AdmissionCase{"SecondStartIsTurnedAway", false, PrevInstBlock{42, 1}, 1,
                      Admission::TurnedAway},
        AdmissionCase{"UnreadableBlockTurnsAway", false, std::nullopt, 5, Admission::TurnedAway},
        AdmissionCase{"MaximumAboveCountRegisters", false, PrevInstBlock{42, 1}, 2,
                      Admission::FurtherInstance},
        AdmissionCase{"MaximumReachedTurnsAway", false, PrevInstBlock{42, 2}, 2,
                      Admission::TurnedAway},
        AdmissionCase{"MaximumZeroStillAdmitsTheFirst", true, std::nullopt, 0,
                      Admission::FirstInstance}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty third field, the word, produces no line at all. The blank line at the end is what
// marks the request as complete.
TEST(RaiseRequestTest, RoundTripsBothTokens) {
    const std::string bytes = EncodeRaiseRequest({"tok-123_ABC", "host+42+time_TIME123", ""});
    EXPECT_EQ(bytes,
              "KALMVIEW-RAISE 1\nXDG_ACTIVATION_TOKEN=tok-123_ABC\n"
              "DESKTOP_STARTUP_ID=host+42+time_TIME123\n\n");
    const ParsedRaiseRequest parsed = ParseRaiseRequest(bytes);
    EXPECT_EQ(parsed.Status, RaiseRequestStatus::Complete);
    EXPECT_EQ(parsed.Request.XdgActivationToken, "tok-123_ABC");
    EXPECT_EQ(parsed.Request.DesktopStartupId, "host+42+time_TIME123");
}

// A token with a blank or a line break, or of more than 1024 characters, is dropped while the
// request itself is still sent, so the receiver gets a complete request without it.
TEST(RaiseRequestTest, TokensThatCannotTravelAreLeftOut) {
    EXPECT_EQ(EncodeRaiseRequest({}), "KALMVIEW-RAISE 1\n\n");
    EXPECT_EQ(EncodeRaiseRequest({"two words", "line\nbreak", ""}), "KALMVIEW-RAISE 1\n\n");
    EXPECT_EQ(EncodeRaiseRequest({std::string(1025, 'x'), "", ""}), "KALMVIEW-RAISE 1\n\n");
    EXPECT_EQ(EncodeRaiseRequest({std::string(1024, 'x'), "", ""}),
              "KALMVIEW-RAISE 1\nXDG_ACTIVATION_TOKEN=" + std::string(1024, 'x') + "\n\n");
}

// The word travels as hexadecimal, so any byte of it (a line break, a zero) arrives as it was
// sent and can end no line of the request; whether it is a word the receiver decides.
TEST(RaiseRequestTest, WordRoundTripsAsHexadecimal) {
    // The length of 8 is needed because the word holds a zero byte: three letters, two bytes for
    // the accented one, the line break, the zero and "x".
    const std::string word("caf\xC3\xA9\n\0x", 8);
    const std::string bytes = EncodeRaiseRequest({"", "", word});
    EXPECT_EQ(bytes, "KALMVIEW-RAISE 1\nWORD=636166c3a90a0078\n\n");
    const ParsedRaiseRequest parsed = ParseRaiseRequest(bytes);
    EXPECT_EQ(parsed.Status, RaiseRequestStatus::Complete);
    EXPECT_EQ(parsed.Request.Word, word);
    // Upper-case digits are read too: 4B and 61 are "K" and "a".
    EXPECT_EQ(ParseRaiseRequest("KALMVIEW-RAISE 1\nWORD=4B61\n\n").Request.Word, "Ka");
}

// The sender leaves out a word that is one byte over the limit; a receiver given such a line calls
// the request malformed, as the row WordTooLong below shows.
TEST(RaiseRequestTest, WordTooLongIsLeftOut) {
    const std::string longest(MaxLookupBytes, 'a');
    EXPECT_EQ(ParseRaiseRequest(EncodeRaiseRequest({"", "", longest})).Request.Word, longest);
    EXPECT_EQ(EncodeRaiseRequest({"", "", longest + "a"}), "KALMVIEW-RAISE 1\n\n");
}

// Bytes received so far and the status they must give.
struct ParseCase {
    const char* name;
    std::string received;
    RaiseRequestStatus expected;
};

class ParseRaiseRequestTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRaiseRequestTest, Status) {
    EXPECT_EQ(ParseRaiseRequest(GetParam().received).Status, GetParam().expected);
}

// Incomplete means that further bytes could still finish a valid request, as after "KALMVIEW-RA";
// Malformed means that none could. WordTooLong has 2 * MaxLookupBytes + 2 digits, an even number
// that stands for one byte too many, so the length is at fault and not the pairing.
// TooLongWithoutEnd shows that input without an end is not waited for indefinitely.
INSTANTIATE_TEST_SUITE_P(
    Received, ParseRaiseRequestTest,
    testing::Values(
        ParseCase{"Nothing", "", RaiseRequestStatus::Incomplete},
        ParseCase{"PartOfTheHeader", "KALMVIEW-RA", RaiseRequestStatus::Incomplete},
        ParseCase{"HeaderOnly", "KALMVIEW-RAISE 1\n", RaiseRequestStatus::Incomplete},
        ParseCase{"TokenLineWithoutItsEnd", "KALMVIEW-RAISE 1\nXDG_ACTIVATION_TOKEN=ab",
                  RaiseRequestStatus::Incomplete},
        ParseCase{"NoTokens", "KALMVIEW-RAISE 1\n\n", RaiseRequestStatus::Complete},
        ParseCase{"WrongHeader", "GET / HTTP/1.0\r\n\r\n", RaiseRequestStatus::Malformed},
        ParseCase{"OtherVersion", "KALMVIEW-RAISE 2\n\n", RaiseRequestStatus::Malformed},
        ParseCase{"UnknownLine", "KALMVIEW-RAISE 1\nPATH=/bin\n\n", RaiseRequestStatus::Malformed},
        ParseCase{"EmptyToken", "KALMVIEW-RAISE 1\nDESKTOP_STARTUP_ID=\n\n",
                  RaiseRequestStatus::Malformed},
        ParseCase{"WordEmpty", "KALMVIEW-RAISE 1\nWORD=\n\n", RaiseRequestStatus::Malformed},
        ParseCase{"WordOdd", "KALMVIEW-RAISE 1\nWORD=616\n\n", RaiseRequestStatus::Malformed},
        ParseCase{"WordNotHex", "KALMVIEW-RAISE 1\nWORD=bank\n\n", RaiseRequestStatus::Malformed},
        ParseCase{"WordTooLong",
                  "KALMVIEW-RAISE 1\nWORD=" + std::string(2 * MaxLookupBytes + 2, 'a') + "\n\n",
                  RaiseRequestStatus::Malformed},
        ParseCase{"WordWithoutItsEnd", "KALMVIEW-RAISE 1\nWORD=61", RaiseRequestStatus::Incomplete},
        ParseCase{"TooLongWithoutEnd", "KALMVIEW-RAISE 1\n" + std::string(5000, 'x'),
                  RaiseRequestStatus::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalm
