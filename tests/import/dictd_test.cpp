// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gzip_support.h"
#include "import/dict_data.h"
#include "import/dictd_index.h"
#include "import/import_error.h"
#include "platform/scratch_folder.h"

namespace kalm {
namespace {

// Checks the reading of a dictd dictionary from the bottom up: the base-64 numbers, the index
// lines built from them, and the gzip or dictzip data those lines point into. Faulty input goes
// through parameterized suites that look for a telling part of the ImportFileError message. The
// reader that inflates dictzip chunks is held against the stream reader, and the stream reader
// against the text that was compressed. A byte limit links index and data: DataNeeded turns index
// entries into a count, and the readers stop at such a count.
struct NumberCase {
    const char* name;
    std::string digits;
    std::optional<uint64_t> value;
};

class DictdNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(DictdNumber, Decodes) {
    EXPECT_EQ(DecodeDictdNumber(GetParam().digits), GetParam().value);
    // Several digit strings can mean one number, as "AAB" and "B" both mean 1, so a string with a
    // leading zero digit cannot be expected back from the encoder. Single digits are left out here
    // as well.
    if (GetParam().value && GetParam().digits.size() > 1 && GetParam().digits[0] != 'A') {
        EXPECT_EQ(EncodeDictdNumber(*GetParam().value), GetParam().digits);
    }
}

// Digits run from A to Z, a to z, 0 to 9, then + and /, the most significant first: "BA" is 1 * 64
// + 0 = 64. The upper bound is inclusive: a B and eight A give 64^8 = 2^48, which still decodes,
// and one more is refused. A refused string gives no value instead of an exception.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictdNumber,
    testing::Values(NumberCase{"Zero", "A", 0}, NumberCase{"One", "B", 1},
                    NumberCase{"LastDigit", "/", 63}, NumberCase{"Plus", "+", 62},
                    NumberCase{"TwoDigits", "BA", 64}, NumberCase{"LeadingZeroDigits", "AAB", 1},
                    NumberCase{"RealOffset", "Bn1s", ((1 * 64 + 39) * 64 + 53) * 64 + 44},
                    NumberCase{"Digit", "z9", 51 * 64 + 61},
                    NumberCase{"Empty", "", std::nullopt},
                    NumberCase{"OutsideTheAlphabet", "A-B", std::nullopt},
                    NumberCase{"Blank", "B C", std::nullopt},
                    NumberCase{"Largest", "BAAAAAAAA", uint64_t{1} << 48},
                    NumberCase{"TooLarge", "BAAAAAAAB", std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(DictdNumberEncoding, RoundTripsEveryMagnitude) {
    // The steps 0, 3, 24, 171 and on grow about sevenfold, so numbers of each length up to 2^40
    // are met in a few rounds. The last product stays below 2^43 and cannot overflow.
    for (uint64_t value = 0; value < (uint64_t{1} << 40); value = value * 7 + 3) {
        EXPECT_EQ(DecodeDictdNumber(EncodeDictdNumber(value)), value) << value;
    }
}

TEST(DictdIndex, ReadsEntriesSkipsDatabaseLinesAndRepeatedData) {
    const std::string index =
        "00databaseinfo\tc\tfz\n"
        "00-database-short\tgP\tr\r\n"
        "a\tiq\tL\n"
        "\n"
        "able\ti1\tl\textra field\r\n"
        "Able\ti1\tl\n"  // the same data under another spelling
        "able\tja\tk\n";
    const std::vector<DictdIndexEntry> entries = ParseDictdIndex(index, "x.index");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Offset, *DecodeDictdNumber("iq"));
    // "L" is the twelfth letter, so its digit value is 11.
    EXPECT_EQ(entries[0].Length, 11u);
    EXPECT_EQ(entries[0].Line, 3);
    EXPECT_EQ(entries[1].Line, 5);
    EXPECT_EQ(entries[2].Line, 7);
    EXPECT_EQ(entries[2].Offset, *DecodeDictdNumber("ja"));
}

struct IndexFault {
    const char* name;
    std::string index;
    std::string messagePart;
};

class DictdIndexFaults : public testing::TestWithParam<IndexFault> {};

TEST_P(DictdIndexFaults, NameFileAndLine) {
    try {
        // Without this, a parser that accepted the faulty index would throw nothing and the test
        // would pass.
        ParseDictdIndex(GetParam().index, "d.index");
        FAIL() << "accepted";
    } catch (const ImportFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictdIndexFaults,
    testing::Values(
        IndexFault{"NoTabs", "a\tB\tC\nhouse B C\n", "d.index:2: not an index line"},
        IndexFault{"OneTab", "house\tB\n", "d.index:1: not an index line"},
        IndexFault{"BadOffset", "a\tB\tC\nb\tB*\tC\n",
                   "d.index:2: the offset \"B*\" is not a number"},
        IndexFault{"EmptyLength", "a\tB\t\n", "d.index:1: the length \"\" is not a number"},
        IndexFault{"ControlByteShownEscaped", "a\t\x1b[1m\tB\n", "\"\\x1b[1m\""}),
    [](const testing::TestParamInfo<IndexFault>& info) { return std::string(info.param.name); });

const std::string Text = "house /haʊs/\nhuis\n\nhome\nthuis, woning\n";

TEST(DictData, GzipOneOrMoreMembersAndPlainText) {
    // A gzip file may hold several members in a row, and their contents are joined into one text.
    EXPECT_EQ(InflateGzip(test::Gzip(Text), "d.dict.dz"), Text);
    EXPECT_EQ(InflateGzip(test::Gzip("first\n") + test::Gzip("second\n"), "d.dict.dz"),
              "first\nsecond\n");
    std::string large;
    // The result is 538890 bytes, so inflating has to go on well past a small output buffer.
    for (int i = 0; i < 50000; ++i) large += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(InflateGzip(test::Gzip(large), "d.dict.dz"), large);

    test::ScratchFolder folder;
    test::WriteRaw(folder.File("d.dict"), Text);
    EXPECT_EQ(ReadDictData(folder.File("d.dict")), Text);
    test::WriteRaw(folder.File("d.dict.dz"), test::Gzip(Text));
    EXPECT_EQ(ReadDictData(folder.File("d.dict.dz")), Text);
}

// Only the part of the data that the index needs is inflated: what lies after it is never
// made, however much it would be.
TEST(DictData, InflatesOnlyThePartTheIndexNeeds) {
    std::string large;
    // About 2.3 million bytes of text, far more than the smaller limits below ask for.
    for (int i = 0; i < 200000; ++i) large += "line " + std::to_string(i) + "\n";
    const std::string compressed = test::Gzip(large);
    // Compared whole rather than shown: a difference of megabytes is no message.
    for (const size_t needed : {size_t{0}, size_t{1}, size_t{100}, large.size() / 2}) {
        const std::string got = InflateGzip(compressed, "d.dict.dz", needed);
        EXPECT_EQ(got.size(), needed);
        EXPECT_TRUE(got == large.substr(0, needed)) << needed;
    }
    // A limit past the end is no error; the whole data comes back.
    EXPECT_TRUE(InflateGzip(compressed, "d.dict.dz", large.size() + 10) == large);
    // The limit counts output across members: 6 bytes of the first and 3 of the second make 9.
    EXPECT_EQ(InflateGzip(test::Gzip("first\n") + test::Gzip("second\n"), "d.dict.dz", 9),
              "first\nsec");

    test::ScratchFolder folder;
    test::WriteRaw(folder.File("d.dict.dz"), compressed);
    EXPECT_EQ(ReadDictData(folder.File("d.dict.dz"), 5), "line ");
}

TEST(DictData, MoreThanOneGibibyteNeededIsRefusedByName) {
    // Each entry is offset, length and line. The need is the largest end, not the last one nor the
    // sum: the ends are 10, 42 and 17, so 42.
    const std::vector<DictdIndexEntry> small{{0, 10, 1}, {40, 2, 2}, {12, 5, 3}};
    EXPECT_EQ(DataNeeded(small), 42u);
    const uint64_t limit = MaxDictDataSize;
    EXPECT_EQ(limit, uint64_t{1} << 30);
    EXPECT_NO_THROW(CheckDictDataNeeded(limit, "d.dict.dz"));
    try {
        // The limit itself is allowed, and an entry of one byte starting there needs 2^30 + 1.
        // Only the count is handed over, so no data of that size has to exist.
        CheckDictDataNeeded(DataNeeded({{0, 1, 1}, {limit, 1, 2}}), "d.dict.dz");
        FAIL() << "accepted";
    } catch (const ImportFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "d.dict.dz: the index needs 1073741825 bytes of this data, more than the 1 GiB "
                  "a dictionary may have");
    }
}

struct GzipFault {
    const char* name;
    std::string bytes;
    std::string messagePart;
};

class DictDataFaults : public testing::TestWithParam<GzipFault> {};

TEST_P(DictDataFaults, AreNamed) {
    try {
        InflateGzip(GetParam().bytes, "d.dict.dz");
        FAIL() << "accepted";
    } catch (const ImportFileError& e) {
        // The position is not checked, only that the file name directly precedes the reason.
        EXPECT_NE(std::string(e.what()).find("d.dict.dz: " + GetParam().messagePart),
                  std::string::npos)
            << e.what();
    }
}

std::string Truncated() {
    const std::string whole = test::Gzip(Text);
    return whole.substr(0, whole.size() / 2);
}

std::string WithFlippedByte(size_t fromEnd) {
    std::string bytes = test::Gzip(Text);
    // Counted from the end, so 1 is the last byte and 0 would lie outside the string. The XOR with
    // a nonzero value guarantees that the byte differs.
    bytes[bytes.size() - fromEnd] = static_cast<char>(bytes[bytes.size() - fromEnd] ^ 0x55);
    return bytes;
}

// A gzip member ends in 8 bytes, a 4-byte checksum and a 4-byte length. The sixth byte from the
// end therefore lies in the checksum and the fourteenth in the compressed data. Without those 8
// bytes the text itself is complete, yet the file still counts as ending early.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictDataFaults,
    testing::Values(GzipFault{"Truncated", Truncated(), "the compressed data ends early"},
                    GzipFault{"WithoutItsTrailer", test::Gzip(Text).substr(0, test::Gzip(Text).size() - 8),
                              "the compressed data ends early"},
                    GzipFault{"ChecksumWrong", WithFlippedByte(6), "the compressed data is corrupt"},
                    GzipFault{"DataWrong", WithFlippedByte(14), "the compressed data is corrupt"},
                    GzipFault{"GarbageAfterTheData", test::Gzip(Text) + "junk",
                              "unknown data after the compressed data"},
                    GzipFault{"Empty", "", "the file is empty"}),
    [](const testing::TestParamInfo<GzipFault>& info) { return std::string(info.param.name); });

// What a reader gives for some bytes: the data, or the message of its error.
std::string Outcome(std::string (*reader)(std::string_view, const std::string&, size_t),
                    std::string_view bytes, size_t limit) {
    try {
        // The prefixes keep a text apart from an error message, so two outcomes are equal only if
        // both readers succeeded or both failed alike.
        return "data " + reader(bytes, "d.dict.dz", limit);
    } catch (const ImportFileError& e) {
        return std::string("error ") + e.what();
    }
}

struct ChunkLayout {
    const char* name;
    size_t textSize;
    size_t chunkLength;
    size_t limit;
    int damagedChunk;   // -1: none; else a byte in the middle of that chunk is changed
    bool trailerWrong;  // the checksum in the trailer changed
    std::string after;  // bytes after the member
    bool chunked;       // whether the chunks are inflated apart
    bool finalInLastChunk = false;  // the final block counted in the last chunk's size
};

class DictzipChunks : public testing::TestWithParam<ChunkLayout> {};

// Chunks inflated side by side give what the stream reader gives, bytes and errors alike,
// and a layout they cannot vouch for is left to it.
TEST_P(DictzipChunks, GiveWhatTheStreamGives) {
    const ChunkLayout& c = GetParam();
    std::string text;
    // The running number makes the content differ from chunk to chunk. The loop overshoots by part
    // of a line, and the resize cuts the text to the exact size the layout depends on.
    for (size_t i = 0; text.size() < c.textSize; ++i) {
        text += "entry " + std::to_string(i * 7919) + "\n";
    }
    text.resize(c.textSize);
    std::vector<size_t> sizes;
    std::string bytes = test::Dictzip(text, c.chunkLength, &sizes, c.finalInLastChunk);
    // The header is the same whatever the text but for the chunk table.
    const size_t dataStart = 12 + 10 + 2 * sizes.size();
    // The compressed chunks follow the header in order, so the sizes before the damaged one lead
    // to its start. For chunk 2 that is dataStart + sizes[0] + sizes[1], plus half of sizes[2].
    // The 25 chunks of a 100000-byte text put dataStart at 22 + 50 = 72.
    if (c.damagedChunk >= 0) {
        size_t at = dataStart;
        for (int k = 0; k < c.damagedChunk; ++k) at += sizes[static_cast<size_t>(k)];
        at += sizes[static_cast<size_t>(c.damagedChunk)] / 2;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
    }
    // The eighth byte from the end is the first of the checksum, but only until the extra bytes
    // are appended, so this has to come first.
    if (c.trailerWrong) bytes[bytes.size() - 8] = static_cast<char>(bytes[bytes.size() - 8] ^ 1);
    bytes += c.after;

    const std::string stream = Outcome(InflateGzipStream, bytes, c.limit);
    EXPECT_TRUE(Outcome(InflateGzip, bytes, c.limit) == stream) << stream.substr(0, 200);
    const std::optional<std::string> chunks = InflateDictzipChunks(bytes, c.limit);
    // No value means that the chunk reader declines and leaves the bytes to the stream reader.
    EXPECT_EQ(chunks.has_value(), c.chunked);
    if (chunks) {
        EXPECT_TRUE("data " + *chunks == stream) << stream.substr(0, 200);
    }
    // Agreement alone would also hold if both readers were wrong in the same way, so undamaged
    // layouts are compared with the text itself. Zero bytes after the member count as padding.
    if (c.damagedChunk < 0 && !c.trailerWrong &&
        c.after.find_first_not_of('\0') == std::string::npos) {
        EXPECT_TRUE(stream == "data " + text.substr(0, std::min(c.limit, text.size())));
    }
}

// With chunks of 4096, the limit 10000 ends 1808 bytes into the third chunk, and 8192 exactly at
// the end of the second. Chunk 20 starts at text byte 81920, so its damage is out of reach of a
// limit of 10000. The checksum covers the whole text and goes unchecked in a limited read, which
// is why the same wrong trailer is declined without a limit and accepted with one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DictzipChunks,
    testing::Values(
        ChunkLayout{"OneChunk", 1000, 4096, SIZE_MAX, -1, false, "", true},
        ChunkLayout{"FinalBlockInTheLastChunk", 100000, 4096, SIZE_MAX, -1, false, "", true, true},
        ChunkLayout{"ShortLastChunk", 100000, 4096, SIZE_MAX, -1, false, "", true},
        ChunkLayout{"ExactMultipleOfTheChunk", 8192 * 40, 8192, SIZE_MAX, -1, false, "", true},
        ChunkLayout{"EmptyText", 0, 4096, SIZE_MAX, -1, false, "", true},
        ChunkLayout{"LimitInsideAChunk", 100000, 4096, 10000, -1, false, "", true},
        ChunkLayout{"LimitAtAChunkEnd", 100000, 4096, 8192, -1, false, "", true},
        ChunkLayout{"LimitZero", 100000, 4096, 0, -1, false, "", true},
        ChunkLayout{"LimitPastTheEnd", 100000, 4096, 100010, -1, false, "", true},
        ChunkLayout{"ZeroBytesAfter", 100000, 4096, SIZE_MAX, -1, false, std::string(5, '\0'), true},
        ChunkLayout{"DamagedChunk", 100000, 4096, SIZE_MAX, 2, false, "", false},
        ChunkLayout{"DamagedLastChunk", 100000, 4096, SIZE_MAX, 24, false, "", false},
        // Read only up to the limit, the damage may still inflate: both readers give the same bytes.
        ChunkLayout{"DamagedChunkBeforeTheLimit", 100000, 4096, 50000, 2, false, "", true},
        ChunkLayout{"DamagedChunkPastTheLimit", 100000, 4096, 10000, 20, false, "", true},
        ChunkLayout{"ChecksumWrong", 100000, 4096, SIZE_MAX, -1, true, "", false},
        ChunkLayout{"ChecksumWrongPastTheLimit", 100000, 4096, 10000, -1, true, "", true},
        ChunkLayout{"AnotherMemberAfter", 100000, 4096, SIZE_MAX, -1, false, test::Gzip("more\n"), false},
        ChunkLayout{"GarbageAfter", 100000, 4096, SIZE_MAX, -1, false, "junk", false}),
    [](const testing::TestParamInfo<ChunkLayout>& info) { return std::string(info.param.name); });

TEST(DictData, PlainGzipIsLeftToTheStreamReader) {
    // Input without a chunk table, empty input and text that is not gzip at all give no value here
    // rather than an exception.
    EXPECT_FALSE(InflateDictzipChunks(test::Gzip(Text)).has_value());
    EXPECT_FALSE(InflateDictzipChunks("").has_value());
    EXPECT_FALSE(InflateDictzipChunks(Text).has_value());
}

TEST(DictData, ACompressedNameWithPlainContentIsRefused) {
    test::ScratchFolder folder;
    test::WriteRaw(folder.File("d.dict.dz"), Text);
    // The same text reads fine as "d.dict"; under the .dz name it has to be gzip.
    EXPECT_THROW(ReadDictData(folder.File("d.dict.dz")), ImportFileError);
}

}  // namespace
}  // namespace kalm
