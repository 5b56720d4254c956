// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile data files: NUL bytes, huge lines, too many fields, groups and items, numbers out
// of range, a file of half a million records, a file without line ends, a binary file, a
// device, a line over 64 MiB. None may crash or hang the load; a failure names the file and
// the line and changes nothing; the memory a load needs stays within a small multiple of the
// file's size. Big inputs are generated here at run time.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dictionary/load_ahead.h"
#include "dictionary/load_test_support.h"
#include "dictionary/loader.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "ordering/sort_key.h"
#include "platform/errors.h"
#include "platform/process_status.h"

namespace kalm {
namespace {

using namespace std::string_literals;
using kalm::test::StatusKilobytes;
using testing_support::LoadTest;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// A record line with `head` and a translation into slot 2 (so language A keeps it), with
// fields 1.. given whole when `rest` is not empty.
std::string Record(const std::string& head, const std::string& rest = "") {
    return head + (rest.empty() ? "`1`````````#x" : rest);
}

std::string Repeat(const std::string& item, int count, char separator) {
    std::string out;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out.push_back(separator);
        out += item + std::to_string(i);
    }
    return out;
}

std::string File(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// What a load must give: the entries' count and a look at the decoded first entry, or the
// exact error text.
struct HostileCase {
    const char* name;
    std::function<std::string()> bytes;
    int entries = -1;  // -1: the load must fail with `error`
    std::string error;
    std::function<void(const WordRecordBuffer&)> firstEntry;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HostileCase> HostileCases() {
    const std::string megabyte(1 << 20, 'm');
    return {
        {"NulBytesInWordsAreKept",
         [] {
             return File({"#R:1", Record("a\0b"s, "`1`````````#x\0y"s)});
         },
         1, "",
         [](const WordRecordBuffer& r) {
             EXPECT_EQ(r.Headword, "a\0b"s);
             EXPECT_EQ(r.Translations[2][0], "x\0y"s);
         }},
        {"NulInANumberNamesTheLine",
         [] {
             return File({"#R:2", Record("a"), Record("b", "`1\0`````````#x"s)});
         },
         -1, "'1\\0' is not a valid integer value (Kalmoria.D01, line 3)", nullptr},
        {"OneMegabyteHeadword", [megabyte] { return File({Record(megabyte)}); }, 1, "",
         [megabyte](const WordRecordBuffer& r) { EXPECT_EQ(r.Headword, megabyte); }},
        {"OneMegabyteTranslation",
         [megabyte] { return File({Record("w", "`1`````````#" + megabyte)}); }, 1, "",
         [megabyte](const WordRecordBuffer& r) { EXPECT_EQ(r.Translations[2][0], megabyte); }},
        {"ThirtyFieldsBeyondTheTwentiethIgnored",
         [] { return File({Record("w", "`7`````````#x`" + Repeat("f", 19, '`'))}); }, 1, "",
         [](const WordRecordBuffer& r) {
             EXPECT_EQ(r.WordType, 7);
             EXPECT_EQ(r.Translations[2][0], "x");
         }},
        {"HundredTranslationGroupsKeepEight",
         [] { return File({Record("w", "`1`````````" + Repeat("g", 100, '#'))}); }, 1, "",
         [](const WordRecordBuffer& r) {
             EXPECT_EQ(r.Translations[1][0], "g1");
             EXPECT_EQ(r.Translations[8][0], "g8");
         }},
        {"ThousandItemsInEveryList",
         [] {
             return File(
                 {Record("w", "`1`" + Repeat("", 1000, '^') + "``````" + Repeat("s", 1000, '^') +
                                  "`" + Repeat("a", 1000, '^') + "`#" + Repeat("t", 1000, '^'))});
         },
         1, "",
         [](const WordRecordBuffer& r) {
             EXPECT_EQ(r.Categories[4], 5);
             EXPECT_EQ(r.Synonyms[19], "s20");
             EXPECT_EQ(r.Antonyms[19], "a20");
             EXPECT_EQ(r.Translations[2][19], "t20");
         }},
        {"NumberBeyondThirtyTwoBitsNamesTheLine",
         [] {
             return File({"#R:1", Record("w", "`99999999999`````````#x")});
         },
         -1, "'99999999999' is not a valid integer value (Kalmoria.D01, line 2)", nullptr},
        {"CategoryBeyondThirtyTwoBitsNamesTheLine",
         [] {
             return File({Record("v"), Record("w", "`1`3^99999999999````````#x")});
         },
         -1, "'99999999999' is not a valid integer value (Kalmoria.D01, line 2)", nullptr},
        {"HeaderBeyondThirtyTwoBitsNamesTheLine",
         [] {
             return File({"#R:99999999999", Record("w")});
         },
         -1, "'99999999999' is not a valid integer value (Kalmoria.D01, line 1)", nullptr},
        {"NegativeNumbersAreCodes", [] { return File({Record("w", "`-5`-5`-5`-5```-5```#x")}); }, 1,
         "",
         [](const WordRecordBuffer& r) {
             EXPECT_EQ(r.WordType, -5);
             EXPECT_EQ(r.Categories[0], -5);
             EXPECT_EQ(r.Gender, -5);
             EXPECT_EQ(r.Level, -5);
         }},
        {"LargeNumbersKeepTheirLowByte", [] { return File({Record("w", "`300`````````#x")}); }, 1,
         "", [](const WordRecordBuffer& r) { EXPECT_EQ(r.WordType, 300 - 256); }},
        {"OneLongLineWithoutLineEnds",
         [] { return Record("w", "`1`````````#" + Repeat("x", 400000, '^')); }, 1, "",
         [](const WordRecordBuffer& r) { EXPECT_EQ(r.Translations[2][19], "x20"); }},
    };
}

class HostileFileTest : public LoadTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, LoadsOrNamesFileAndLine) {
    const HostileCase& c = GetParam();
    const std::string bytes = c.bytes();
    WriteBytes(DataFile(1), bytes);
    SetLanguages(1, 2);
    Store().EntryLines[1] = {"earlier`1`"};
    if (c.entries < 0) {
        try {
            LoadDictionary(1);
            FAIL() << "no error";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(ReadBytes(DataFile(1)), bytes);
        EXPECT_EQ(Store().EntryLines[1], std::vector<std::string>{"earlier`1`"});
        return;
    }
    LoadDictionary(1);
    ASSERT_EQ(Store().EntryCount(1), c.entries);
    WordRecordBuffer& record = Store().WordRecord[1];
    record.RecordLine = Store().EntryLines[1][0];
    DecodeRecord(1);
    c.firstEntry(record);
    // What was written loads again to the same entries.
    const std::vector<std::string> entries = Store().EntryLines[1].ToStrings();
    LoadDictionary(1);
    EXPECT_EQ(Store().EntryLines[1], entries);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFileTest, testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes from a fixed seed: every byte value, line ends and end-of-text bytes among them.
std::string BinaryBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Binary files either load or fail with the conversion error at a line of the file; a
// failure leaves the file as it was. Without byte 26 the whole file is read.
TEST_F(LoadTest, BinaryFilesLoadOrNameALine) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::string bytes = BinaryBytes(64 * 1024, seed);
        if (seed % 2 == 0) std::replace(bytes.begin(), bytes.end(), '\x1a', 'z');
        WriteBytes(DataFile(1), bytes);
        SetLanguages(seed % 3 == 0 ? 2 : 1, seed % 3 == 0 ? 1 : 2);
        try {
            LoadDictionary(1);
        } catch (const ConvertError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(" (Kalmoria.D01, line "), std::string::npos) << message;
            EXPECT_EQ(ReadBytes(DataFile(1)), bytes) << "seed " << seed;
        }
        EXPECT_EQ(Store().Loading[1], 0);
    }
}

// ---- Half a million records, and the memory a load needs ----

// The peak memory a child process adds while it runs `work`, in bytes; the child's own result
// says whether `work` went through.
struct ChildRun {
    bool exited = false;
    bool succeeded = false;
    int64_t peakGrowth = 0;
};

ChildRun RunInChild(const std::function<bool()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        // The peak starts again from what the child holds now.
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const int64_t base = StatusKilobytes("VmRSS");
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
            ok = false;
        }
        const int64_t growth = (StatusKilobytes("VmHWM") - base) * 1024;
        const int64_t message[2] = {ok ? 1 : 0, growth};
        [[maybe_unused]] const ssize_t put = ::write(pipeEnds[1], message, sizeof message);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    int64_t message[2] = {0, 0};
    const bool got = ::read(pipeEnds[0], message, sizeof message) == sizeof message;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildRun run;
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got;
    run.succeeded = message[0] == 1;
    run.peakGrowth = message[1];
    return run;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;  // the sanitizer's shadow and quarantine dominate
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryIsMeasurable = false;
#else
constexpr bool MemoryIsMeasurable = true;
#endif
#else
constexpr bool MemoryIsMeasurable = true;
#endif

// A load's memory: the entries as strings, one identity key per entry while sorting and the
// write-back's buffer; bounded by this many times the file plus a small fixed part.
constexpr int64_t MemoryPerFileByte = 6;
constexpr int64_t MemoryFixedPart = 32 << 20;

// In descending order, so the full sort runs, with pairs of duplicates that merge and records
// without a word for language B that are left out: one entry for each of the 250,001 even
// numbers from 0 to 500,000.
constexpr int HalfAMillionEntries = 250001;
std::string HalfAMillionRecords() {
    std::string bytes = "#R:500000\r\n";
    bytes.reserve(40u << 20);
    char head[32];
    for (int i = 500000; i >= 1; --i) {
        std::snprintf(head, sizeof head, "w%07d", i / 2 * 2);
        bytes += head;
        bytes += i % 97 == 0 ? "`1`3^7``````syn``\r\n" : "`1`3^7``````syn``#vertaling\r\n";
    }
    return bytes;
}

TEST_F(LoadTest, HalfAMillionRecordsLoadWithinAFewTimesTheFileSize) {
    {
        const std::string bytes = HalfAMillionRecords();
        WriteBytes(DataFile(1), bytes);
    }
    const int64_t fileSize = static_cast<int64_t>(std::filesystem::file_size(DataFile(1)));
    SetLanguages(1, 2);
    const ChildRun run = RunInChild([] {
        LoadDictionary(1);
        const auto& entries = Store().EntryLines[1];
        if (entries.size() != HalfAMillionEntries) return false;
        std::string previous;
        std::string key;
        for (const std::string_view line : entries) {
            IdentityKeyInto(1, line, key);
            if (key < previous) return false;
            previous.swap(key);
        }
        return true;
    });
    ASSERT_TRUE(run.exited) << "the load crashed";
    EXPECT_TRUE(run.succeeded) << "the load failed or left the entries out of order";
    if (MemoryIsMeasurable) {
        EXPECT_LE(run.peakGrowth, MemoryPerFileByte * fileSize + MemoryFixedPart)
            << "file " << fileSize << " bytes";
    }
    // The child wrote the file back in order: it loads again here, now without sorting.
    LoadDictionary(1);
    EXPECT_EQ(Store().EntryCount(1), HalfAMillionEntries);
}

// A file that is one long line: the line is in memory once (plus its decoded words).
TEST_F(LoadTest, OneLongLineLoadsWithinAFewTimesItsSize) {
    {
        std::string bytes = "w`1`````````#";
        bytes.reserve(24u << 20);
        while (bytes.size() < (20u << 20)) bytes += "vertaling^";
        WriteBytes(DataFile(1), bytes);
    }
    const int64_t fileSize = static_cast<int64_t>(std::filesystem::file_size(DataFile(1)));
    SetLanguages(1, 2);
    const ChildRun run = RunInChild([] {
        LoadDictionary(1);
        return Store().EntryCount(1) == 1;
    });
    ASSERT_TRUE(run.exited) << "the load crashed";
    EXPECT_TRUE(run.succeeded);
    if (MemoryIsMeasurable) {
        EXPECT_LE(run.peakGrowth, MemoryPerFileByte * fileSize + MemoryFixedPart)
            << "file " << fileSize << " bytes";
    }
}

// A data file that is a device (here a link to /dev/zero, which never ends) is refused by
// name before anything is read. Run in a child with its memory bounded, so that a load that
// does read it fails there instead of filling the machine (not under AddressSanitizer, whose
// shadow memory alone is beyond any such bound).
TEST_F(LoadTest, DeviceAsDataFileIsRefusedByName) {
    const std::string path = DataFile(1).string();
    ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    SetLanguages(1, 2);
    for (const bool ahead : {true, false}) {
        PreparationAhead().enabled = ahead;
        const ChildRun run = RunInChild([&path] {
            if (MemoryIsMeasurable) {
                const rlimit bound{size_t{1} << 30, size_t{1} << 30};
                ::setrlimit(RLIMIT_AS, &bound);
            }
            try {
                LoadDictionary(1);
            } catch (const InOutError& e) {
                return std::string(e.what()) == "Is a device: " + path;
            }
            return false;
        });
        EXPECT_TRUE(run.exited && run.succeeded) << (ahead ? "read ahead" : "line by line");
    }
    PreparationAhead().enabled = true;
}

// A line longer than 64 MiB is refused with the file and the line, read ahead whole and read
// line by line alike; the file stays as it was.
TEST_F(LoadTest, LineLongerThan64MiBIsRefusedWithFileAndLine) {
    {
        std::string bytes = File({"#R:2", Record("a")});
        std::string line = Record("b", "`1`````````#");
        line.resize(MaxLineLength + 1, 'x');
        bytes += line + "\r\n";
        WriteBytes(DataFile(1), bytes);
    }
    const auto size = std::filesystem::file_size(DataFile(1));
    SetLanguages(1, 2);
    for (const bool ahead : {true, false}) {
        PreparationAhead().enabled = ahead;
        try {
            LoadDictionary(1);
            ADD_FAILURE() << "loaded " << (ahead ? "read ahead" : "line by line");
        } catch (const InOutError& e) {
            EXPECT_EQ(std::string(e.what()), "Line longer than 64 MiB: " + DataFile(1).string() +
                                                 " (Kalmoria.D01, line 3)");
        }
    }
    PreparationAhead().enabled = true;
    EXPECT_EQ(std::filesystem::file_size(DataFile(1)), size);
}

}  // namespace
}  // namespace kalm
