// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/order_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "dictionary/load_test_support.h"
#include "dictionary/loader.h"
#include "ordering/sort_key.h"
#include "platform/errors.h"
#include "program/app_files.h"

namespace kalm {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_support::LoadTest;
using testing_support::ReadBytes;
using testing_support::ReadCrLfLines;
using testing_support::Rec;
using testing_support::RecordingSink;
using testing_support::WriteBytes;

// Copies the text before the first grave accent of each line, so the result does not depend on the
// table's storage. A line without a grave accent is copied whole, since substr accepts npos as a
// length.
std::vector<std::string> Headwords(const EntryTable& lines) {
    std::vector<std::string> words;
    for (const std::string_view line : lines) {
        words.emplace_back(line.substr(0, line.find('`')));
    }
    return words;
}

// One run of SortEntries: the lines' headwords, the state of the OutOfOrder flag, and what must
// come out. counterMoves tells whether the splash counter runs to the full count or only receives
// its first empty text.
struct SortCase {
    std::vector<std::string> headwords;
    bool outOfOrder;
    std::vector<std::string> expected;
    bool counterMoves;
    const char* name;
};

class SortEntriesTest : public LoadTest, public ::testing::WithParamInterface<SortCase> {};

// With the flag clear, the last pair decides. In b, c, e, a the pair e, a is reversed, and the
// last line finds its place without the counter moving. In c, a, d, e the pair d, e ascends, and a
// full sort repairs the early disorder. In c, a, e, e the last pair is equal and the lines stay as
// they are, reversed first pair included. With the flag set, the full sort runs even for b, c, e,
// a.
TEST_P(SortEntriesTest, ChoosesTheMethodByTheLastPair) {
    const SortCase& c = GetParam();
    std::vector<std::string> lines;
    for (size_t i = 0; i < c.headwords.size(); ++i) {
        // Equal headwords get different translations: equal keys, different lines.
        lines.push_back(Rec(c.headwords[i], "#t" + std::to_string(i)));
    }
    // The local lines stay untouched by the sort, which works on the store, so they serve below as
    // the reference for what went in.
    Store().EntryLines[1] = lines;
    Store().OutOfOrder[1] = c.outOfOrder ? 1 : 0;
    RecordingSink splash;
    // Progress reaches the sink only when the flag and the window are both set; with either one
    // absent, ActiveSplash gives null.
    Splash().SplashActive = true;
    Splash().frmSplash = &splash;
    SortEntries(1);
    EXPECT_EQ(Headwords(Store().EntryLines[1]), c.expected);
    // The maximum is the line count in all the cases, also where the lines keep their order.
    EXPECT_EQ(Store().ProgressMax, static_cast<int>(lines.size()));
    EXPECT_THAT(splash.Texts("Phase"), ElementsAre("Sorting English words...."));
    const auto counters = splash.Texts("Counter");
    // An assertion, not an expectation, because front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(counters.front(), "");
    if (c.counterMoves) {
        // The last text pairs slot 1 with the number of lines, so a full sort of four lines ends
        // on "1,4".
        EXPECT_EQ(counters.back(), "1," + std::to_string(lines.size()));
    } else {
        EXPECT_THAT(counters, ElementsAre(""));
    }
    // Whatever moved, no line was lost or changed.
    auto sortedBefore = lines;
    // Sorting both copies removes the order from the comparison. Since the "#t" numbers make each
    // line unique, a line dropped, doubled or altered leaves the two lists unequal.
    auto sortedAfter = Store().EntryLines[1].ToStrings();
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore);
}

// The first and fourth cases share input and result and differ only in the flag, so the counter
// alone shows which method ran. The names become part of the test names, where googletest takes
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortEntriesTest,
    ::testing::Values(
        SortCase{{"b", "c", "e", "a"}, false, {"a", "b", "c", "e"}, false, "OnlyLastOutOfPlace"},
        SortCase{{"c", "a", "d", "e"}, false, {"a", "c", "d", "e"}, true, "EarlierPairReversed"},
        SortCase{{"c", "a", "e", "e"}, false, {"c", "a", "e", "e"}, false, "LastPairEqual"},
        SortCase{{"b", "c", "e", "a"}, true, {"a", "b", "c", "e"}, true, "LoaderMetDisorder"},
        SortCase{{"d", "b", "a", "c", "a"},
                 true,
                 {"a", "a", "b", "c", "d"},
                 true,
                 "FullSortOfEveryPosition"}),
    [](const auto& info) { return std::string(info.param.name); });

// Equal keys: by the headword's bytes, so that equal spellings stand together, and among
// those in the order of the file.
TEST_F(LoadTest, FullSortOrdersEqualKeysBySpellingThenFileOrder) {
    // The four spellings of pear share one key, so bytes decide: "P" comes before "p", and in
    // second place "-" comes before "e". That gives Pear, p-e-a-r, pear, and the two lines spelled
    // pear keep their file order, #p1 before #p4.
    Store().EntryLines[1] = {Rec("pear", "#p1"),  Rec("apple", "#a1"),   Rec("Pear", "#p2"),
                             Rec("apple", "#a2"), Rec("p-e-a-r", "#p3"), Rec("apple", "#a3"),
                             Rec("pear", "#p4")};
    // The flag asks for the full sort outright, so the test does not hang on what the last pair
    // happens to be.
    Store().OutOfOrder[1] = 1;
    SortEntries(1);
    EXPECT_THAT(Store().EntryLines[1],
                ElementsAre(Rec("apple", "#a1"), Rec("apple", "#a2"), Rec("apple", "#a3"),
                            Rec("Pear", "#p2"), Rec("p-e-a-r", "#p3"), Rec("pear", "#p1"),
                            Rec("pear", "#p4")));
}

// The order check and the sort read the sort key of the headword, not of the whole line,
// whose leading "(" would find its ")" in a later field: a file in order stays as it is at
// every start, with nothing logged.
TEST_F(LoadTest, AFileInOrderStaysSoWhateverItsLaterFieldsHold) {
    // The stem is 31 characters long, and the two headwords differ only in the character after it,
    // b against c. The "a) zz" in the first line's translations is the later ")" that a key made
    // from the whole line would run into.
    const std::string stem = "(" + std::string(30, 'a');
    // The header already gives the true count of two records, so the file's bytes are the same
    // whether or not a load writes it back.
    const std::string bytes = testing_support::JoinCrLf(
        {"#R:2", stem + "b`1````a) zz`````#b1", stem + "c`1`````````#c1"});
    WriteBytes(DataFile(1), bytes);
    SetLanguages(1, 2);
    // Later rounds load what the earlier ones left on disk, so a change that only shows after a
    // rewrite is caught too.
    for (int start = 1; start <= 3; ++start) {
        LoadDictionary(1);
        CloseEventLog();
        EXPECT_EQ(ReadBytes(DataFile(1)), bytes) << "start " << start;
        EXPECT_FALSE(std::filesystem::exists(SortLogPath(m_appDir))) << "start " << start;
    }
}

// Every member of a decoded record, RecordLine included, as one text.
std::string Describe(const WordRecordBuffer& r) {
    std::ostringstream out;
    // RecordLine goes first, which RestoreRecordsBringsBackEverythingButTheLine relies on when it
    // replaces the start of the text. The int() casts are needed because a stream prints an int8_t
    // as a character, not as a number.
    out << r.RecordLine << '|' << r.Headword << '|' << r.Variant << '|' << int(r.Marked) << '|'
        << int(r.WordType) << '|' << int(r.Gender) << '|' << int(r.AuxVerb) << '|' << r.PastTense
        << '|' << r.PastParticiple << '|' << int(r.Level) << '|';
    for (auto c : r.Categories) out << int(c) << ',';
    for (const auto& w : r.Synonyms) out << w << ',';
    for (const auto& w : r.Antonyms) out << w << ',';
    // The semicolon closes a group, so a word that slips from the end of one group to the start of
    // the next changes the text.
    for (const auto& group : r.Translations) {
        for (const auto& w : group) out << w << ',';
        out << ';';
    }
    return out.str();
}

// Fills slots 1 to LanguageCount and leaves slot 0 alone. The slot number goes into the texts, so
// a record restored into the wrong slot is noticed.
void FillRecords() {
    for (int s = 1; s <= LanguageCount; ++s) {
        WordRecordBuffer& r = Store().WordRecord[s];
        const std::string tag = std::to_string(s);
        r.RecordLine = "line" + tag;
        r.Headword = "head" + tag;
        r.Variant = "variant" + tag;
        r.Marked = 1;
        r.WordType = static_cast<int8_t>(s);
        // Deliberately unsorted and with a zero in the middle: had the codes been sorted on the
        // way, the description would differ.
        r.Categories = {3, static_cast<int8_t>(s), 0, 9, 1};
        r.Gender = 2;
        r.AuxVerb = 1;
        r.PastTense = "past" + tag;
        r.PastParticiple = "participle" + tag;
        r.Level = 4;
        // First, middle and last places of the lists are used, so a save that copies only the
        // leading words fails.
        r.Synonyms[0] = "syn" + tag;
        r.Synonyms[19] = "last" + tag;
        r.Antonyms[7] = "ant" + tag;
        r.Translations[s][0] = "own" + tag;
        r.Translations[8][19] = "far" + tag;
    }
}

TEST_F(LoadTest, CheckOrderLeavesEveryDecodedRecordAsItWas) {
    InstallFixture("descending.txt", 1);
    FillRecords();
    std::vector<std::string> before;
    // Counts from 0 so that the scratch slot, which FillRecords does not touch, must also come
    // back unchanged.
    for (int s = 0; s <= LanguageCount; ++s) before.push_back(Describe(Store().WordRecord[s]));
    Store().EntryLines[1] = {Rec("delta", "#d"), Rec("bravo", "#b"), Rec("charlie", "#c")};
    // CheckOrder sorts only while the slot counts as loading;
    // CheckOrderOutsideALoadNeitherSortsNorWrites shows the other side.
    Store().Loading[1] = 1;
    Store().OutOfOrder[1] = 1;
    CheckOrder(1);
    EXPECT_THAT(Headwords(Store().EntryLines[1]), ElementsAre("bravo", "charlie", "delta"));
    // The flag is cleared once the lines are in order.
    EXPECT_EQ(Store().OutOfOrder[1], 0);
    for (int s = 0; s <= LanguageCount; ++s) {
        EXPECT_EQ(Describe(Store().WordRecord[s]), before[s]) << "slot " << s;
    }
}

TEST_F(LoadTest, RestoreRecordsBringsBackEverythingButTheLine) {
    FillRecords();
    const std::string before = Describe(Store().WordRecord[5]);
    SaveRecords();
    // Wipes the record between saving and restoring, so whatever reappears must come from the
    // saved copy. The new line text shows that restoring leaves RecordLine alone.
    Store().WordRecord[5] = WordRecordBuffer{};
    Store().WordRecord[5].RecordLine = "changed";
    RestoreRecords();
    std::string expected = before;
    // Describe writes RecordLine first, so swapping the leading "line5" for "changed" gives the
    // old record with the new line.
    expected.replace(0, std::string("line5").size(), "changed");
    EXPECT_EQ(Describe(Store().WordRecord[5]), expected);
}

// What the sort put in order stays in order at the next start: no pair is logged and no sort
// runs, also where identity keys cut two long headwords to the same 30 characters (the order
// then goes by word type, not by the rest of the headword), and in a language whose keys keep
// spaces and control characters, which the identity key trims.
TEST_F(LoadTest, AFileTheProgramSortedIsInOrderAtItsNextStart) {
    struct Case {
        int slot;
        std::vector<std::string> lines;
        const char* name;
    };
    // The first 30 characters of both long headwords are "the quick brown fox jumps over", so cat
    // and dog at the end play no part in the identity key.
    const Case cases[] = {
        {1,
         {Rec("the quick brown fox jumps over the lazy cat", "#kat", "", "", "2"),
          Rec("the quick brown fox jumps over the lazy dog", "#hond", "", "", "1")},
         "HeadwordsCutToTheSameThirtyCharacters"},
        {1,
         {Rec("the quick brown fox jumps over the lazy dog", "#hond"),
          Rec("the quick brown fox jumps over the lazy cat", "#kat")},
         "EqualIdentityKeys"},
        {5, {Rec("ab", "cat"), Rec("a\x01", "dog"), Rec("a", "cow")}, "TrimmedControlCharacter"},
    };
    // Gives slot 5 the keys the third case needs, and has to be set before the first load computes
    // any.
    Languages().FontCharset[5] = 222;
    for (const Case& c : cases) {
        WriteBytes(DataFile(c.slot), testing_support::JoinCrLf(c.lines));
        // The second language only has to differ from the slot under test: 2 beside slot 1, and 1
        // beside slot 5.
        SetLanguages(c.slot, c.slot == 1 ? 2 : 1);
        // The first load puts the file in order; the second one, below, is the one being tested.
        LoadDictionary(c.slot);
        const std::string sorted = ReadBytes(DataFile(c.slot));
        // The log is closed before it is removed, because on Linux an open handle would go on
        // writing to the deleted file and the check after the second load would see nothing.
        CloseEventLog();
        std::filesystem::remove(EventLogPath(m_appDir));

        RecordingSink splash;
        Splash().SplashActive = true;
        Splash().frmSplash = &splash;
        LoadDictionary(c.slot);
        // The splash state is reset while the sink still exists. The first load of the next round
        // would otherwise report to a destroyed object.
        Splash() = SplashState{};
        EXPECT_FALSE(std::filesystem::exists(EventLogPath(m_appDir))) << c.name;
        // The one phase text is the load's own; a sort would add a second, as SortEntriesTest
        // shows.
        EXPECT_EQ(splash.Texts("Phase").size(), 1u) << c.name << ": a sort ran";
        EXPECT_EQ(ReadBytes(DataFile(c.slot)), sorted) << c.name;
    }
}

TEST_F(LoadTest, CheckOrderOutsideALoadNeitherSortsNorWrites) {
    // The file's content has nothing to do with the lines in memory, so any write would be
    // visible.
    WriteBytes(DataFile(1), "old\r\n");
    Store().EntryLines[1] = {Rec("b", "#b"), Rec("a", "#a")};
    Store().Loading[1] = 0;
    CheckOrder(1);
    EXPECT_THAT(Headwords(Store().EntryLines[1]), ElementsAre("b", "a"));
    EXPECT_EQ(ReadBytes(DataFile(1)), "old\r\n");
}

TEST_F(LoadTest, WriteBackDependsOnTheSettingsIdentity) {
    struct Case {
        const char* identity;
        bool rewritten;
    };
    // A seven-letter beginning decides, in any letter case: "KALMDUOxy" and "kalmduo" suppress the
    // write, while "Kalmdu", one letter short, does not.
    const Case cases[] = {{"Kalmduoennl", false}, {"KALMDUOxy", false},    {"kalmduo", false},
                          {"Kalmviewennl", true}, {"words.exeennl", true}, {"Kalmdu", true}};
    for (const auto& c : cases) {
        // The fixture is installed anew for each identity, since a case that writes leaves a
        // sorted file behind.
        InstallFixture("descending.txt", 1);
        const std::string before = ReadBytes(DataFile(1));
        App().SettingsIdentity = c.identity;
        LoadDictionary(1);
        // Sorted in memory either way.
        EXPECT_THAT(Headwords(Store().EntryLines[1]),
                    ElementsAre("alpha", "bravo", "charlie", "delta"))
            << c.identity;
        EXPECT_EQ(ReadBytes(DataFile(1)) != before, c.rewritten) << c.identity;
    }
}

// With no record or just one there is no pair to be out of order, yet the file is still written
// with a header: "#R:0" for an empty file, "#R:1" for a single record.
TEST_F(LoadTest, SmallFilesAreRewrittenWithTheirCount) {
    WriteBytes(DataFile(1), "");
    LoadDictionary(1);
    EXPECT_EQ(ReadBytes(DataFile(1)), "#R:0\r\n");
    WriteBytes(DataFile(1), Rec("only", "#een") + "\r\n");
    LoadDictionary(1);
    EXPECT_EQ(ReadBytes(DataFile(1)), "#R:1\r\n" + Rec("only", "#een") + "\r\n");
}

// The words of each translation group of a record line.
std::map<int, std::set<std::string>> TranslationWords(const std::string& line) {
    std::vector<std::string> fields(12);
    size_t field = 0;
    for (char c : line) {
        if (c == '`') {
            // Stops at the twelfth grave accent, which keeps the index inside the vector; the
            // translations in field 10 are complete by then.
            if (++field >= fields.size()) break;
        } else {
            fields[field] += c;
        }
    }
    std::map<int, std::set<std::string>> words;
    int group = 1;
    std::string word;
    // The added "#" closes the last word, which has no separator of its own. Groups count from 1,
    // so "wood^tree#######" gives group 1 the words tree and wood, and empty groups get no entry.
    for (char c : fields[10] + "#") {
        if (c == '#' || c == '^') {
            if (!word.empty()) words[group].insert(word);
            word.clear();
            if (c == '#') ++group;
        } else {
            word += c;
        }
    }
    return words;
}

bool HoldsAllWordsOf(const std::string& merged, const std::string& part) {
    // Not const, because all[group] inserts an empty set for a group the merged line lacks, and
    // the lookup then fails as it should. The check goes one way: the merged line may hold more
    // words.
    auto all = TranslationWords(merged);
    for (const auto& [group, words] : TranslationWords(part)) {
        for (const auto& word : words) {
            if (!all[group].count(word)) return false;
        }
    }
    return true;
}

// Every line of the old file survives the write-back: a comment as it was, an alternative-
// index line as it was, a record as it was or inside the merged record made of it (or it
// repeated the record line before it).
TEST_F(LoadTest, WriteBackKeepsEveryLineOfTheOldFile) {
    InstallFixture("lossless.txt", 2);
    SetLanguages(2, 1);
    // Read before the load, which replaces the file.
    const auto old = ReadCrLfLines(DataFile(2));
    LoadDictionary(2);
    const auto rewritten = ReadCrLfLines(DataFile(2));
    // The eight grave accents close the empty fields 2 to 9, which puts the words in field 10.
    const std::string mergedBoom = "boom`1`" + std::string(8, '`') + "wood^tree#######`";
    // The count of 5 covers appel, the merged boom, huis, fiets and the second boom. Comments and
    // the lines after "#ALTINDEX" are not counted.
    EXPECT_THAT(
        rewritten,
        ElementsAre("#R:5", "# Dutch word list", "# kept comment", "# a comment between records",
                    "#R: 12 (a later header is a comment)", Rec("appel", "apple#"), mergedBoom,
                    Rec("huis", "house^home#", "", "woning"), Rec("fiets", "#fiets#Fahrrad"),
                    Rec("boom", "#boom#Baum"), "#ALTINDEX", "bike`fiets", "#R:99",
                    Rec("appel", "apple#"), ""));

    const auto marker = std::find(rewritten.begin(), rewritten.end(), "#ALTINDEX");
    // Without the marker, marker + 1 below would step past the end.
    ASSERT_NE(marker, rewritten.end());
    const std::vector<std::string> newRecords(rewritten.begin() + 1, marker);
    const std::vector<std::string> newAltIndex(marker + 1, rewritten.end());
    // A multiset, so that two identical old lines must claim two lines of the new file. Comments
    // are in it too, as newRecords leaves out only the header.
    std::multiset<std::string> unclaimed(newRecords.begin(), newRecords.end());
    bool altMode = false;
    std::string previousRecord;
    std::vector<std::string> oldAltIndex;
    for (size_t i = 0; i < old.size(); ++i) {
        const std::string& line = old[i];
        // After the marker no line is interpreted any more, so "#R:99" counts there as an index
        // line and not as a header or comment.
        if (altMode) {
            oldAltIndex.push_back(line);
        } else if (line.rfind("#ALTINDEX", 0) == 0) {
            altMode = true;
        } else if (line.rfind("#", 0) == 0) {
            if (line == "#R: 7") continue;  // the header is written anew with the new count
            EXPECT_EQ(unclaimed.count(line), 1u) << "comment lost: " << line;
            // Erasing by iterator takes out one copy; erasing by value would take out all equal
            // lines.
            unclaimed.erase(unclaimed.find(line));
        } else if (line == previousRecord) {
            // A repeat needs no counterpart in the new file. previousRecord stays as it is, so a
            // longer run of the same line passes as well.
            continue;
        } else if (auto at = unclaimed.find(line); at != unclaimed.end()) {
            unclaimed.erase(at);
            previousRecord = line;
        } else {
            // Both conditions are needed: the same identity key shows it is the same entry, and
            // the word check shows that the merge kept its translations.
            const std::string key = IdentityKey(2, line);
            const bool merged = std::any_of(newRecords.begin(), newRecords.end(), [&](auto& r) {
                return IdentityKey(2, r) == key && HoldsAllWordsOf(r, line);
            });
            EXPECT_TRUE(merged) << "record lost: " << line;
            previousRecord = line;
        }
    }
    EXPECT_EQ(oldAltIndex, newAltIndex);
    // What is left unclaimed is the merged record itself.
    EXPECT_THAT(unclaimed, ElementsAre(mergedBoom));
}

// A bind mount that makes a folder read-only for as long as it lives (root ignores mode bits).
class ReadOnlyFolder {
public:
    // Root gets a read-only mount, any other user a change of mode bits. m_mode is set before the
    // command runs, so the destructor restores the bits even if the command fails.
    explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder) {
        if (geteuid() != 0) {
            m_mode = true;
            m_ok = std::system(("chmod a-w '" + folder + "'").c_str()) == 0;
            return;
        }
        // Linux needs two steps: first bind the folder onto itself, then remount that bind
        // read-only. m_mounted records the first alone, so the destructor also undoes a mount
        // whose remount failed.
        m_mounted = mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        m_ok = m_mounted && mount(nullptr, folder.c_str(), nullptr,
                                  MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() {
        if (m_mode) {
            EXPECT_EQ(std::system(("chmod u+w '" + m_folder + "'").c_str()), 0) << m_folder;
        }
        if (m_mounted) umount(m_folder.c_str());
    }
    bool ok() const { return m_ok; }

private:
    std::string m_folder;
    bool m_mode = false;
    bool m_mounted = false;
    bool m_ok = false;
};

TEST_F(LoadTest, FailedWriteBackLeavesTheOldFile) {
    // A subfolder of its own, so that only the data file's folder becomes read-only and the test
    // folder stays writable.
    const std::filesystem::path data = m_folder / "data";
    std::filesystem::create_directory(data);
    Store().DataFileName[1] = (data / "Kalmoria.D01").string();
    InstallFixture("altindex.txt", 1);
    const std::string before = ReadBytes(DataFile(1));
    FillRecords();
    const std::string recordBefore = Describe(Store().WordRecord[3]);
    // Created after the fixture, which still has to be written, and kept until the test ends.
    ReadOnlyFolder readOnly(data.string());
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder read-only here (mount refused)";
    try {
        LoadDictionary(1);
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.fileName(), DataFile(1).string());
    }
    EXPECT_EQ(ReadBytes(DataFile(1)), before);
    // Only the data file may remain; a temporary file left by the failed write would add a name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, ElementsAre("Kalmoria.D01"));
    // The error path must also end the loading state and put back the decoded records, or later
    // work would run on half-changed state.
    EXPECT_EQ(Store().Loading[1], 0);
    EXPECT_EQ(Describe(Store().WordRecord[3]), recordBefore);
}

}  // namespace
}  // namespace kalm
