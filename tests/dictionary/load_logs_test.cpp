// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ordering/load_logs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "dictionary/load_test_support.h"
#include "dictionary/loader.h"

namespace kalm {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;
using testing_support::LoadTest;
using testing_support::ReadCrLfLines;
using testing_support::Rec;
using testing_support::WriteBytes;

// Both stamps are built from two-character pieces cut at fixed positions, without parsing the
// date: characters 4-5, then 1-2, then characters 1-2, 4-5 and 7-8 of the time. They differ only
// in the leading piece, which is characters 9-10 of the date for the event stamp and 7-8 for the
// sort stamp. So 15/12/2009 starts with 09 in one and 20 in the other.
TEST(LogStamps, CutByCharacterPositions) {
    struct Case {
        const char* date;
        const char* time;
        const char* event;
        const char* sort;
        const char* name;
    };
    // A piece past the end of its text adds only what is there: "1.2.3" gives ".3" and "1.", and
    // "9:5" gives "9:", hence ".31.9:". Positions count whole characters in valid UTF-8 and bytes
    // otherwise. The literals are split after a hex escape because a following digit would be read
    // as part of it.
    const Case cases[] = {
        {"15/12/2009", "14:05:09", "091215140509", "201215140509", "FourDigitYear"},
        {"15/12/09", "14:05:09", "1215140509", "091215140509", "TwoDigitYear"},
        {"12/15/09", "02:05:09 PM", "1512020509", "091512020509", "MonthFirstTwelveHours"},
        {"15.12.2009", "14.05.09", "091215140509", "201215140509", "DotSeparators"},
        {"1.2.3", "9:5", ".31.9:", ".31.9:", "ShortTextsContributeWhatTheyHave"},
        {"", "", "", "", "EmptyTexts"},
        {"2009\xE5\xB9\xB4"
         "12\xE6\x9C\x88"
         "15\xE6\x97\xA5",
         "14:05:09",
         "159\xE5\xB9\xB4"
         "20140509",
         "2\xE6\x9C\x88"
         "9\xE5\xB9\xB4"
         "20140509",
         "MultiByteCharactersStayWhole"},
        {"\xE9"
         "5/12/09",
         "14:05:09",
         "12\xE9"
         "5140509",
         "0912\xE9"
         "5140509",
         "NotUtf8CutByBytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventLogStamp(c.date, c.time), c.event) << c.name;
        EXPECT_EQ(SortLogStamp(c.date, c.time), c.sort) << c.name;
    }
}

class LoadLogsTest : public LoadTest {
protected:
    // Both language slots write to this one file, so a line's slot number is what tells them
    // apart.
    std::filesystem::path EventLog() const { return m_folder / "Kalmoria.EVT"; }
    std::filesystem::path SortLog() const { return m_folder / "Kalmoria.SRT"; }
};

// In the "C" locale of the tests the date is mm/dd/yy and the time hh:mm:ss, so the event
// stamp has five pairs of digits (characters 9-10 are past the date's end) and the sort
// stamp six.
TEST_F(LoadLogsTest, FirstPairOutOfOrderLogsTwoLinesInEach) {
    InstallFixture("descending.txt", 1);
    LoadDictionary(1);
    // The event log stays open between lines, so it is closed before its content is read; the sort
    // log needs no such call.
    CloseEventLog();
    const auto events = ReadCrLfLines(EventLog());
    const auto sorts = ReadCrLfLines(SortLog());
    ASSERT_THAT(events, SizeIs(2));
    ASSERT_THAT(sorts, SizeIs(2));
    const std::string delta = Rec("delta", "#delta");
    const std::string charlie = Rec("charlie", "#charlie");
    // The asterisk is escaped because it is a literal field of the line, followed by the slot and
    // the line number.
    EXPECT_TRUE(std::regex_match(events[0], std::regex("[0-9]{10}~\\*~1~1~" + delta))) << events[0];
    EXPECT_TRUE(std::regex_match(events[1], std::regex("[0-9]{10}~\\*~1~2~" + charlie)))
        << events[1];
    EXPECT_TRUE(std::regex_match(sorts[0], std::regex("[0-9]{12},S,1,1," + delta))) << sorts[0];
    EXPECT_TRUE(std::regex_match(sorts[1], std::regex("[0-9]{12},S,1,2," + charlie))) << sorts[1];
}

TEST_F(LoadLogsTest, OrderedFileLogsNothing) {
    InstallFixture("altindex.txt", 1);
    LoadDictionary(1);
    // Existence alone is enough to check here, since an event log file appears with its first
    // line, even before it is closed.
    EXPECT_FALSE(std::filesystem::exists(SortLog()));
    EXPECT_FALSE(std::filesystem::exists(EventLog()));
}

TEST_F(LoadLogsTest, BothLanguagesLogInLoadOrderIntoOneOpenEventLog) {
    // This line must survive as the first of five, which shows that opening the log appends: one
    // earlier line plus two for each slot.
    WriteBytes(EventLog(), "earlier run\r\n");
    InstallFixture("descending.txt", 1);
    InstallFixture("merge.txt", 2);
    SetLanguages(1, 2);
    LoadDictionary(1);
    LoadDictionary(2);
    CloseEventLog();
    const auto events = ReadCrLfLines(EventLog());
    ASSERT_THAT(events, SizeIs(5));
    EXPECT_EQ(events[0], "earlier run");
    const std::regex slotA("[0-9]{10}~\\*~1~[12]~.*");
    const std::regex slotB("[0-9]{10}~\\*~2~[12]~.*");
    EXPECT_TRUE(std::regex_match(events[1], slotA)) << events[1];
    EXPECT_TRUE(std::regex_match(events[2], slotA)) << events[2];
    EXPECT_TRUE(std::regex_match(events[3], slotB)) << events[3];
    EXPECT_TRUE(std::regex_match(events[4], slotB)) << events[4];
    EXPECT_THAT(ReadCrLfLines(SortLog()), SizeIs(4));
}

// The event log is opened once per run: lines written after its file was removed do not
// create it again.
TEST_F(LoadLogsTest, EventLogIsOpenedOnce) {
    WriteEventLogLine(3, 1, "first", "*");
    ASSERT_TRUE(std::filesystem::exists(EventLog()));
    // The log is still open here, so "second" goes to a file that no longer has a name.
    std::filesystem::remove(EventLog());
    WriteEventLogLine(3, 2, "second", "*");
    EXPECT_FALSE(std::filesystem::exists(EventLog()));
    // Closing lets the next write open the log afresh, so the new file holds only "third".
    CloseEventLog();
    WriteEventLogLine(3, 3, "third", "*");
    const auto lines = ReadCrLfLines(EventLog());
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("[0-9]{10}~\\*~3~3~third")));
}

TEST_F(LoadLogsTest, SortLogIsCreatedAndAppendedPerLine) {
    // The text comes last and is written unescaped, so its own comma and tilde stay as they are;
    // only the first four commas separate fields.
    WriteSortLogLine(2, 17, "a,b~c", "S");
    WriteSortLogLine(2, 18, "d", "S");
    const auto lines = ReadCrLfLines(SortLog());
    ASSERT_THAT(lines, SizeIs(2));
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("[0-9]{12},S,2,17,a,b~c")));
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-9]{12},S,2,18,d")));
}

}  // namespace
}  // namespace kalm
