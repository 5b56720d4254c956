// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// LoadPair: the two data files of the shown pair loaded under the folder's lock, with the
// splash's progress, and errors that name the file.

#include "dictionary/load_pair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dictionary/load_ahead.h"
#include "dictionary/store.h"
#include "load_test_support.h"
#include "ordering/load_logs.h"
#include "platform/errors.h"
#include "platform/folder_lock.h"
#include "program/app_files.h"

namespace kalm {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace testing_support;

// Hears of a wait for the folder and ends it at once, as a termination request does.
class EndingWaiter : public FolderLockWaiter {
public:
    void Waiting() override { ++waits; }
    bool KeepWaiting() override { return false; }
    int waits = 0;
};

const std::string DutchFile = JoinCrLf({"#R:2", Rec("een", "#one"), Rec("twee", "#two")});

class LoadPairTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        SetLanguages(1, 2);
        // LoadPair names the files itself.
        for (int slot = 1; slot <= LanguageCount; ++slot) Store().DataFileName[slot].clear();
    }

    std::filesystem::path FileOf(int slot) const { return DataFilePath(m_appDir, slot); }

    void Install(const std::string& fixture, int slot) const {
        std::filesystem::copy_file(
            std::filesystem::path(KALM_TEST_DATA_DIR) / "dictionary" / fixture, FileOf(slot),
            std::filesystem::copy_options::overwrite_existing);
    }

    void Load(std::array<int, 2> slots, FolderLockWaiter* waiter = nullptr) {
        LoadPair(m_appDir, slots, waiter, [this](int slot) { heard.push_back(slot); });
    }

    std::vector<int> heard;
};

TEST_F(LoadPairTest, LoadsBothFilesWithTheSplashsProgress) {
    RecordingSink splash;
    Splash().SplashActive = true;
    Splash().frmSplash = &splash;
    Install("descending.txt", 1);
    WriteBytes(FileOf(2), DutchFile);

    Load({1, 2});

    EXPECT_THAT(heard, ElementsAre(1, 2));
    EXPECT_EQ(Store().DataFileName[1], FileOf(1).string());
    EXPECT_EQ(Store().DataFileName[2], FileOf(2).string());
    EXPECT_EQ(Store().EntryCount(1), 4);
    EXPECT_EQ(Store().EntryCount(2), 2);
    EXPECT_THAT(splash.Texts("Phase"),
                ElementsAre("Loading English words.....", "Sorting English words....",
                            "Loading Dutch words....."));
    // The unsorted file was rewritten in order, and the folder is free again afterwards.
    EXPECT_EQ(ReadCrLfLines(FileOf(1)).at(1).substr(0, 6), "alpha`");
    FolderLock other(FolderLockPath(m_appDir));
    EXPECT_TRUE(other.Take(FolderLock::Mode::Exclusive, nullptr, std::chrono::milliseconds(0)));
}

TEST_F(LoadPairTest, ASecondSlotOfNoneLoadsTheFirstAlone) {
    Install("descending.txt", 1);
    WriteBytes(FileOf(2), DutchFile);
    Load({1, 0});
    EXPECT_THAT(heard, ElementsAre(1));
    EXPECT_EQ(Store().EntryCount(1), 4);
    EXPECT_EQ(Store().EntryCount(2), 0);
}

// A shuffled file of many records with equal keys (spellings apart only in case or a hyphen)
// and repeated lines; with `merging`, also neighbours of one word that merge.
std::string ShuffledFile(size_t records, unsigned seed, bool merging) {
    const char* const stems[] = {"pear", "Pear", "p-e-a-r", "to be able to ", "apple", "b"};
    std::mt19937 random(seed);
    std::vector<std::string> lines = {"#R:" + std::to_string(records), "#kept comment"};
    std::string previous;
    for (size_t i = 0; i < records; ++i) {
        std::string headword = stems[random() % std::size(stems)];
        headword += static_cast<char>('a' + random() % 4);
        if (!merging && headword == previous) headword += 'z';
        previous = headword;
        lines.push_back(Rec(headword, "#t" + std::to_string(random() % 6)));
        if (random() % 50 == 0) lines.push_back(lines.back());
    }
    return JoinCrLf(lines);
}

// The lines of a log without their time stamps.
std::vector<std::string> Unstamped(const std::filesystem::path& log, char separator) {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(log)) return lines;
    for (const std::string& line : ReadCrLfLines(log))
        lines.push_back(line.substr(line.find(separator)));
    return lines;
}

// The second file, sorted beside the first one's load, loads as it does without that: its
// entries, both files written, both logs and the splash's texts (each count where it ended).
TEST_F(LoadPairTest, AnUnsortedPairLoadsAsWithoutReadingAhead) {
    struct Result {
        std::vector<std::string> entries[2];
        std::string files[2];
        std::vector<std::string> eventLog;
        std::vector<std::string> sortLog;
        std::vector<std::string> splash;
    };
    const auto load = [this](bool ahead) {
        for (const char* log : {"Kalmoria.EVT", "Kalmoria.SRT"})
            std::filesystem::remove(m_folder / log);
        WriteBytes(FileOf(1), ShuffledFile(20000, 1, true));
        WriteBytes(FileOf(2), ShuffledFile(30000, 2, false));
        RecordingSink splash;
        Splash().SplashActive = true;
        Splash().frmSplash = &splash;
        PreparationAhead().enabled = ahead;
        Load({1, 2});
        PreparationAhead() = PreparationSettings{};
        CloseEventLog();
        Splash().frmSplash = nullptr;
        Result result;
        for (int k = 0; k < 2; ++k) {
            result.entries[k] = Store().EntryLines[k + 1].ToStrings();
            result.files[k] = ReadBytes(FileOf(k + 1));
        }
        result.eventLog = Unstamped(m_folder / "Kalmoria.EVT", LogFieldSeparator);
        result.sortLog = Unstamped(m_folder / "Kalmoria.SRT", ',');
        for (const std::string& text : splash.Texts("Phase")) result.splash.push_back(text);
        // The counter shows steps as often as time allows, so only where each count ended
        // is the same from run to run.
        const std::vector<std::string> counts = splash.Texts("Counter");
        for (size_t i = 0; i < counts.size(); ++i) {
            if (counts[i].empty() || i + 1 == counts.size() || counts[i + 1].empty())
                result.splash.push_back(counts[i]);
        }
        return result;
    };
    const Result ahead = load(true);
    const Result plain = load(false);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(ahead.entries[k], plain.entries[k]) << "slot " << k + 1;
        EXPECT_EQ(ahead.files[k], plain.files[k]) << "slot " << k + 1;
    }
    EXPECT_FALSE(ahead.sortLog.empty());
    EXPECT_EQ(ahead.eventLog, plain.eventLog);
    EXPECT_EQ(ahead.sortLog, plain.sortLog);
    EXPECT_EQ(ahead.splash, plain.splash);
}

struct FaultCase {
    const char* name;
    const char* fixtureA;
    const char* fixtureB;
    const char* message;
    std::vector<int> heard;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class LoadPairFaultTest : public LoadPairTest, public ::testing::WithParamInterface<FaultCase> {};

// The window shows the error and opens with what was loaded before it; the faulty file is
// left as it was.
TEST_P(LoadPairFaultTest, NamesTheFileAndKeepsWhatLoadedBefore) {
    const FaultCase& c = GetParam();
    Install(c.fixtureA, 1);
    Install(c.fixtureB, 2);
    const std::string faultyBefore = ReadBytes(FileOf(c.heard.empty() ? 1 : 2));
    try {
        Load({1, 2});
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(Store().EntryCount(1), c.heard.empty() ? 0 : 4);
    EXPECT_EQ(Store().EntryCount(2), 0);
    EXPECT_EQ(ReadBytes(FileOf(c.heard.empty() ? 1 : 2)), faultyBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadPairFaultTest,
    ::testing::Values(
        FaultCase{"FirstFile", "badline.txt", "descending.txt", "(Kalmoria.D01, line 5)", {}},
        FaultCase{"SecondFile", "descending.txt", "badline.txt", "(Kalmoria.D02, line 5)", {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// An import holds the folder alone: the wait is heard of, and ended, nothing is read.
TEST_F(LoadPairTest, AnEndedWaitForTheFolderLoadsNothing) {
    Install("descending.txt", 1);
    WriteBytes(FileOf(2), DutchFile);
    const std::string before = ReadBytes(FileOf(1));
    FolderLock import(FolderLockPath(m_appDir));
    ASSERT_TRUE(import.Take(FolderLock::Mode::Exclusive, nullptr));
    EndingWaiter waiter;
    try {
        Load({1, 2}, &waiter);
        FAIL() << "no error";
    } catch (const InOutError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the folder is busy"));
    }
    EXPECT_EQ(waiter.waits, 1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Store().EntryCount(1), 0);
    EXPECT_EQ(ReadBytes(FileOf(1)), before);
}

// Another reader shares the folder: the files load, but the rewrite waits to be alone, and an
// ended wait leaves the file as it was.
TEST_F(LoadPairTest, TheRewriteWaitsToBeAloneInTheFolder) {
    Install("descending.txt", 1);
    WriteBytes(FileOf(2), DutchFile);
    const std::string before = ReadBytes(FileOf(1));
    FolderLock reader(FolderLockPath(m_appDir));
    ASSERT_TRUE(reader.Take(FolderLock::Mode::Shared, nullptr));
    EndingWaiter waiter;
    Load({1, 2}, &waiter);
    EXPECT_THAT(heard, ElementsAre(1, 2));
    EXPECT_EQ(waiter.waits, 2);  // each file's rewrite
    EXPECT_EQ(Store().EntryCount(1), 4);
    EXPECT_EQ(ReadBytes(FileOf(1)), before);
}

}  // namespace
}  // namespace kalm
