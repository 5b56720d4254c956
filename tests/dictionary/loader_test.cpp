// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/load_ahead.h"
#include "dictionary/load_index.h"
#include "dictionary/load_test_support.h"
#include "dictionary/record_codec.h"
#include "dictionary/store.h"
#include "platform/errors.h"

namespace kalm {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing_support::LoadTest;
using testing_support::ReadBytes;
using testing_support::Rec;
using testing_support::RecordingSink;
using testing_support::WriteBytes;

std::array<std::string, 6> Words(std::vector<std::string> words) {
    std::array<std::string, 6> list;
    for (size_t i = 0; i < words.size(); ++i) list[i] = words[i];
    return list;
}

struct ListCase {
    std::vector<std::string> list;
    std::vector<std::string> expected;
    const char* name;
};

TEST(CompactWordList, RemovesRepeatsAndBlanksKeepingOrder) {
    const ListCase cases[] = {
        {{}, {}, "AllBlank"},
        {{"a", "b", "c"}, {"a", "b", "c"}, "NothingToDo"},
        {{"", "a", "", "b"}, {"a", "b"}, "BlankPositionsClosed"},
        {{"b", "a", "b", "a", "c"}, {"b", "a", "c"}, "RepeatsLaterRemoved"},
        {{" ", "a", "\tx", "b"}, {"a", "b"}, "LoneBlankAndControlStartAreBlank"},
        {{"a", "A", " a"}, {"a", "A", " a"}, "RepeatsAreByteWise"},
    };
    for (const auto& c : cases) {
        auto list = Words(c.list);
        CompactWordList(list);
        EXPECT_EQ(list, Words(c.expected)) << c.name;
    }
}

struct AddCase {
    std::vector<std::string> group;
    std::string word;
    std::vector<std::string> expected;
    const char* name;
};

TEST(AddTranslation, PutsTheWordAtTheFirstFreePositionUnlessHeld) {
    const AddCase cases[] = {
        {{}, "huis", {"huis"}, "IntoEmptyGroup"},
        {{"a", "b"}, "c", {"a", "b", "c"}, "AppendedAfterPresent"},
        {{"a", "b"}, "a", {"a", "b"}, "AlreadyHeld"},
        {{"", "a", "a", "", "b"}, "c", {"a", "b", "c"}, "GroupCompactedFirst"},
        {{"", "a", "a"}, "", {"a"}, "BlankWordOnlyCompacts"},
        {{"a", "b", "c", "d", "e", "f"}, "g", {"a", "b", "c", "d", "e", "f"}, "FullGroupUnchanged"},
    };
    for (const auto& c : cases) {
        auto group = Words(c.group);
        AddTranslation(c.word, group);
        EXPECT_EQ(group, Words(c.expected)) << c.name;
    }
}

class ReadRecordCountTest : public LoadTest {};

TEST_F(ReadRecordCountTest, TakesTheFirstHeaderBeforeAnyRecord) {
    struct Case {
        const char* bytes;
        int expected;
        const char* name;
    };
    const Case cases[] = {
        {"", 0, "EmptyFile"},
        {"#R:  250  \r\nx\r\n", 250, "BlanksAroundCount"},
        {"#R:\t7\x01\r\n", 7, "ControlCharactersAroundCount"},
        {"# words\r\n# more\r\n#R:12\r\n", 12, "CommentsBeforeHeader"},
        {"x\r\n#R:12\r\n", 0, "RecordBeforeHeader"},
        {"\r\n#R:12\r\n", 0, "EmptyLineIsARecord"},
        {"#R:-5\r\n", 0, "NegativeGivesZero"},
        {"#R:3\r\n#R:9\r\n", 3, "FirstHeaderCounts"},
        {"# only comments\r\n", 0, "NoHeader"},
    };
    for (const auto& c : cases) {
        WriteBytes(DataFile(1), c.bytes);
        EXPECT_EQ(ReadRecordCount(1), c.expected) << c.name;
    }
}

TEST_F(ReadRecordCountTest, CreatesAMissingFileEmpty) {
    ASSERT_FALSE(std::filesystem::exists(DataFile(3)));
    EXPECT_EQ(ReadRecordCount(3), 0);
    EXPECT_TRUE(std::filesystem::exists(DataFile(3)));
    EXPECT_EQ(std::filesystem::file_size(DataFile(3)), 0u);
}

TEST_F(ReadRecordCountTest, BadCountNamesFileAndLine) {
    InstallFixture("badheader.txt", 1);
    try {
        ReadRecordCount(1);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value (Kalmoria.D01, line 2)");
    }
}

class LoadDictionaryTest : public LoadTest {
protected:
    // An empty store and no logs, as before a start.
    void StartAfresh() const {
        ResetStore();
        for (int s = 1; s <= LanguageCount; ++s) Store().DataFileName[s] = DataFilePath(m_appDir, s);
        CloseEventLog();
        std::filesystem::remove(m_folder / "Kalmoria.EVT");
        std::filesystem::remove(m_folder / "Kalmoria.SRT");
    }
    // Everything a load of `bytes` into slot 1 leaves: entries, set-aside lines, digest,
    // buffers, the file, both logs and the error.
    std::string LoadReport(const std::string& bytes, bool prepared, size_t rangeBytes) const;
    // A file mostly in the program's own order (written by a load of random records).
    std::string MostlyInOrderFile(std::mt19937& random) const;
};

// Adjacent records of one headword (the same bytes) with equal identity keys become one: the
// later line's headword and texts, the union of the translations (later line's words first),
// synonyms ordered by key, the earlier word type, variant (the later one is blank), level and
// categories taken over. Category 7 is left out of the key, so "3^7" and "3" are the same word.
TEST_F(LoadDictionaryTest, MergesAdjacentDuplicates) {
    InstallFixture("merge.txt", 1);
    SetLanguages(1, 2);
    Languages().CategoryExcluded[7][1] = 1;
    LoadDictionary(1);
    EXPECT_THAT(Store().EntryLines[1],
                ElementsAre(Rec("cat", "#kat"), Rec("cat", "#poes"), Rec("dog", "#hond"),
                            "house^houses`1`3^7`````5`abode^dwelling^home`hovel`"
                            "#woning^pand^huis#Haus#maison####`",
                            Rec("mouse", "#muis")));
}

// A merge in the scratch slot still orders and thins the words by their own language's keys:
// in Thai (unfolded) the bytes C0 and C1 are two letters, not two accented forms of A.
TEST_F(LoadDictionaryTest, MergeKeepsWordsThatDifferOnlyInAnUnfoldedLanguage) {
    const std::string earlier = "ka`1```````\xC0``cat";
    const std::string later = "ka`1```````\xC1``cat";
    WriteBytes(DataFile(5), earlier + "\r\n" + later + "\r\n");
    Languages().FontCharset[5] = 222;
    SetLanguages(5, 1);
    LoadDictionary(5);
    EXPECT_THAT(Store().EntryLines[5], ElementsAre("ka`1```````\xC0^\xC1``cat#######`"));
}

// The scratch slot is reused by every merge: a merge with few words keeps nothing of an
// earlier one with many.
TEST_F(LoadDictionaryTest, LaterMergeKeepsNoWordOfAnEarlierOne) {
    WriteBytes(DataFile(1), testing_support::JoinCrLf({
                                Rec("apple", "#w1^w2^w3", "", "s1^s2^s3^s4"),
                                Rec("apple", "#v1", "", "s5"),
                                Rec("pear", "#x"),
                                Rec("pear", "#y"),
                            }));
    SetLanguages(1, 2);
    LoadDictionary(1);
    EXPECT_THAT(Store().EntryLines[1],
                ElementsAre("apple`1```````s1^s2^s3^s4^s5``#v1^w1^w2^w3######`",
                            "pear`1`````````#y^x######`"));
}

// A merged record is written anew, and its key may then fall before the entry ahead of it:
// word type "01" is written back as "1" (key part 001), before "005". The order check still
// sees it and moves the merged entry into place, in the store and in the rewritten file.
TEST_F(LoadDictionaryTest, AMergeThatMovesAKeyBackIsPutInPlace) {
    const std::vector<std::string> lines = {
        Rec("pear", "#peer", "", "", "005"),
        Rec("pear", "#y", "", "", "01"),
        Rec("pear", "#z", "", "", "01"),
    };
    WriteBytes(DataFile(1), testing_support::JoinCrLf(lines));
    SetLanguages(1, 2);
    LoadDictionary(1);
    const std::string merged = "pear`1`````````#z^y######`";
    EXPECT_THAT(Store().EntryLines[1], ElementsAre(merged, lines[0]));
    EXPECT_EQ(ReadBytes(DataFile(1)), testing_support::JoinCrLf({"#R:2", merged, lines[0]}));
}

// Fields 0 to 10 of a record line joined by grave accents.
std::string Fields(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "`" : "") + fields[i];
    return line;
}

struct MergeCase {
    std::vector<std::string> lines;
    std::vector<std::string> entries;
    std::vector<std::string> comments;  // kept for the rewrite
    const char* name;
};

// A merge loses no word: records whose keys agree only in the first 30 characters of the
// headword are two words; a blank single value takes the earlier one, two different values
// keep the earlier line as a comment; the lists unite every word of both.
TEST_F(LoadDictionaryTest, MergingNeverDestroysAWord) {
    const std::string dog = Rec("the quick brown fox jumps over the lazy dog", "#hond");
    const std::string cat = Rec("the quick brown fox jumps over the lazy cat", "#kat");
    const std::string earlierGo =
        Fields({"go^went", "2", "", "", "1", "went", "gone", "3", "", "", "#gaan"});
    // `count` words "<stem>01", "<stem>02", ... joined by "^".
    const auto many = [](const std::string& stem, int count) {
        std::string words;
        for (int i = 1; i <= count; ++i) {
            words += (i > 1 ? "^" : "") + stem + (i < 10 ? "0" : "") + std::to_string(i);
        }
        return words;
    };
    const std::string otherGo =
        Fields({"go", "2", "", "", "2", "goed", "gegaan", "4", "", "", "#lopen"});
    const MergeCase cases[] = {
        {{cat, dog}, {cat, dog}, {}, "SameFirstThirtyCharactersStayTwo"},
        {{earlierGo, Fields({"go", "2", "", "", "", "", "", "", "", "", "#lopen"})},
         {"go^went`2```1`went`gone`3```#lopen^gaan######`"},
         {},
         "BlankSingleValuesTakeTheEarlierOnes"},
        {{earlierGo, otherGo},
         {"go^went`2```2`goed`gegaan`4```#lopen^gaan######`"},
         {"#merged: " + earlierGo},
         "DifferentSingleValuesKeepTheEarlierLine"},
        {{Rec("cat", "#kat^^poes", "", "feline^^puss"),
          Rec("cat", "#mies^^muis", "", "moggy^^tabby")},
         {"cat`1```````feline^moggy^puss^tabby``#mies^muis^kat^poes######`"},
         {},
         "WordsAfterABlankPositionAreKept"},
        {{Rec("big", "#groot", "", many("s", 15)), Rec("big", "#dik", "", many("t", 10))},
         {Rec("big", "#groot", "", many("s", 15)), Rec("big", "#dik", "", many("t", 10))},
         {},
         "MoreWordsThanOneRecordHoldsStayTwo"},
    };
    for (const MergeCase& c : cases) {
        WriteBytes(DataFile(1), testing_support::JoinCrLf(c.lines));
        SetLanguages(1, 2);
        LoadDictionary(1);
        EXPECT_EQ(Store().EntryLines[1], c.entries) << c.name;
        EXPECT_EQ(Store().CommentLines[1], c.comments) << c.name;
    }
}

// Headwords that differ in any byte are two words, even where all their keys agree (case,
// accents, punctuation): both stay as they were, and a file in order is neither sorted, nor
// logged, nor changed. The same with the lines prepared ahead and taken in turn.
TEST_F(LoadDictionaryTest, DistinctSpellingsStayTwoEntries) {
    const std::pair<std::string, std::string> spellings[] = {
        {"Turkey", "turkey"},        {"resume", "r\xE9sum\xE9"}, {"gesp\xFClt", "gespult"},
        {"sugar-bowl", "sugarbowl"}, {"dolphin", "Dolphin"},
    };
    for (const bool prepared : {true, false}) {
        for (const auto& [first, second] : spellings) {
            StartAfresh();
            const std::vector<std::string> lines = {"#R:2", Rec(first, "#a"), Rec(second, "#b")};
            const std::string bytes = testing_support::JoinCrLf(lines);
            WriteBytes(DataFile(1), bytes);
            SetLanguages(1, 2);
            PreparationAhead().enabled = prepared;
            LoadDictionary(1);
            PreparationAhead() = PreparationSettings{};
            CloseEventLog();
            EXPECT_THAT(Store().EntryLines[1], ElementsAre(lines[1], lines[2])) << first;
            EXPECT_EQ(ReadBytes(DataFile(1)), bytes) << first;
            EXPECT_FALSE(std::filesystem::exists(m_folder / "Kalmoria.SRT")) << first;
        }
    }
}

// Where a sort is needed anyway, records of equal keys are put in the order of their
// headwords' bytes, keeping the file's order among equal spellings; the next load then finds
// those next to each other and merges them, and finds nothing out of order.
TEST_F(LoadDictionaryTest, ASortBringsEqualSpellingsTogether) {
    WriteBytes(DataFile(1),
               testing_support::JoinCrLf({Rec("zebra", "#zebra"), Rec("turkey", "#kalkoen"),
                                          Rec("Turkey", "#Turkije"), Rec("turkey", "#pavo")}));
    SetLanguages(1, 2);
    LoadDictionary(1);
    EXPECT_THAT(Store().EntryLines[1],
                ElementsAre(Rec("Turkey", "#Turkije"), Rec("turkey", "#kalkoen"),
                            Rec("turkey", "#pavo"), Rec("zebra", "#zebra")));
    CloseEventLog();
    const std::string sortLog = ReadBytes(m_folder / "Kalmoria.SRT");

    LoadDictionary(1);
    CloseEventLog();
    EXPECT_THAT(Store().EntryLines[1],
                ElementsAre(Rec("Turkey", "#Turkije"), "turkey`1`````````#pavo^kalkoen######`",
                            Rec("zebra", "#zebra")));
    EXPECT_EQ(ReadBytes(m_folder / "Kalmoria.SRT"), sortLog);
}

// Categories unite as a set, whatever their positions: the records stay two only when more
// than five codes would result.
TEST_F(LoadDictionaryTest, CategoriesUniteAsASet) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> entries;
        const char* name;
    };
    const std::string many = Rec("house", "#huis", "1^2^3^4^7");
    const std::string others = Rec("house", "#woning", "1^2^3^4^8");
    const Case cases[] = {
        {{Rec("house", "#huis", "3^7^9"), Rec("house", "#woning", "3^9")},
         {"house`1`3^7^9````````#woning^huis######`"},
         "AnExcludedCodeInTheMiddle"},
        {{Rec("house", "#huis", "9^7"), Rec("house", "#woning", "8^9")},
         {"house`1`7^8^9````````#woning^huis######`"},
         "CodesInOtherPositions"},
        {{many, others}, {many, others}, "SixCodesStayTwoRecords"},
    };
    // Codes 7 and 8 are left out of the identity key, so each pair has equal keys.
    Languages().CategoryExcluded[7][1] = 1;
    Languages().CategoryExcluded[8][1] = 1;
    for (const Case& c : cases) {
        StartAfresh();
        WriteBytes(DataFile(1), testing_support::JoinCrLf(c.lines));
        SetLanguages(1, 2);
        LoadDictionary(1);
        EXPECT_EQ(Store().EntryLines[1], c.entries) << c.name;
    }
}

// Every member of a decoded record, its line included.
std::string Members(const WordRecordBuffer& r) {
    std::string out = r.RecordLine + "|" + r.Headword + "|" + r.Variant + "|" +
                      std::to_string(r.Marked) + std::to_string(r.WordType) +
                      std::to_string(r.Gender) + std::to_string(r.AuxVerb) +
                      std::to_string(r.Level) + "|" + r.PastTense + "|" + r.PastParticiple;
    for (int8_t code : r.Categories) out += "|" + std::to_string(code);
    for (const auto& word : r.Synonyms) out += "|" + word;
    for (const auto& word : r.Antonyms) out += "|" + word;
    for (const auto& group : r.Translations) {
        for (const auto& word : group) out += "|" + word;
    }
    return out;
}

// Both logs of `folder` without their time stamps.
std::string LogsWithoutStamps(const std::filesystem::path& folder) {
    std::string out;
    for (const char* name : {"Kalmoria.EVT", "Kalmoria.SRT"}) {
        for (const std::string& line : testing_support::ReadCrLfLines(folder / name)) {
            const size_t stampEnd = line.find_first_of("~,");
            out += line.substr(stampEnd == std::string::npos ? 0 : stampEnd) + "\n";
        }
    }
    return out;
}

// Everything a load of `slot` left in the store and in its data file `file`, as text.
std::string LoadedSlot(int slot, const std::filesystem::path& file) {
    const DictionaryStore& store = Store();
    std::string out;
    const std::vector<std::string> entries = store.EntryLines[slot].ToStrings();
    for (const auto* lines : {&entries, &store.LeftOutLines[slot], &store.CommentLines[slot],
                              &store.AltIndexLines[slot]}) {
        for (const std::string& line : *lines) out += line + "\n";
        out += "--\n";
    }
    const EntryDigest& digest = store.EntryDigests[slot];
    for (const uint8_t groups : digest.TranslatedGroups) out += std::to_string(groups) + " ";
    for (const uint32_t hash : digest.HeadwordHashes) out += std::to_string(hash) + " ";
    for (const uint8_t same : digest.SameHeadword) out += std::to_string(same);
    out += "\nordered " + std::to_string(digest.KeysOrderedUpTo) + "\n";
    out += store.AltIndexMarker[slot] + "|" + store.AfterEndOfText[slot] + "\n";
    return out + "file " + ReadBytes(file) + "\n";
}

// After a load the slot's buffer holds the last record decoded into it, as when every line
// taken in is decoded: the last line, or after a merge the earlier record, or the failing
// line as far as it decoded.
TEST_F(LoadDictionaryTest, BufferHoldsTheLastDecodedRecord) {
    const std::string apple = Rec("apple", "#appel", "4^2", "fruit");
    const std::string pear = Rec("pear", "#peer^peren", "3", "fruit^food");
    const std::string pearAgain = Rec("pear", "#peertje", "3");
    const std::string noDutch = Rec("plum", "##Pflaume");
    const std::string bad = Rec("quince", "#kwee", "3^x");
    // Decodes (an empty category item is left 0) but has no identity key.
    const std::string noKey = Rec("quince", "#kwee", "3^^7");
    struct Case {
        std::vector<std::string> lines;
        std::string decoded;  // the line the buffer holds, decoded
        bool sortedCategories;
        bool fails;
        const char* name;
    };
    const Case cases[] = {
        {{apple, pear}, pear, false, false, "LastLineKept"},
        {{apple, pear, noDutch}, noDutch, false, false, "LastLineLeftOut"},
        {{apple, pear, pearAgain}, pear, true, false, "LastLineMerged"},
        {{apple, pear, pear}, pear, false, false, "LastLineRepeated"},
        {{apple, bad, pear}, bad, false, true, "FailingLine"},
        {{apple, noKey, pear}, noKey, false, true, "FailingIdentityKey"},
    };
    for (const Case& c : cases) {
        WriteBytes(DataFile(1), testing_support::JoinCrLf(c.lines));
        SetLanguages(1, 2);
        Store().WordRecord[1] = WordRecordBuffer{};
        if (c.fails) {
            EXPECT_THROW(LoadDictionary(1), ConvertError) << c.name;
        } else {
            LoadDictionary(1);
        }
        WordRecordBuffer& expected = Store().WordRecord[7];
        expected = WordRecordBuffer{};
        expected.RecordLine = c.decoded;
        try {
            DecodeRecord(7);
        } catch (const ConvertError&) {
        }
        if (c.sortedCategories) SortCategoryCodes(7);
        EXPECT_EQ(Members(Store().WordRecord[1]), Members(expected)) << c.name;
    }
}

// Loading leaves the digest of its entries that the word list reads, the same as one read from
// the final lines: through repeats, leaving-out, merges (also one that moves a key back), a
// full sort and a last-entry move. Its bound on ordered keys, where known, never claims more
// than holds.
TEST_F(LoadDictionaryTest, LeavesTheDigestOfItsEntries) {
    struct Case {
        std::vector<std::string> lines;
        const char* name;
    };
    const Case cases[] = {
        {{Rec("apple", "#appel"), Rec("apple", "#appel"), Rec("Bank", "#bank"), "",
          Rec("bank", "#oever", "", "", "2"), Rec("cat", "kat#")},
         "RepeatsAndLeftOut"},
        {{Rec("cat", "#kat"), Rec("cat", "#poes", "", "", "1"), Rec("cat", "^#^poes^kater"),
          Rec("dog^hound#1", "#hond")},
         "Merges"},
        {{Rec("pear", "#peer", "", "", "005"), Rec("pear", "#y", "", "", "01"),
          Rec("pear", "#z", "", "", "01")},
         "MergeMovesAKeyBack"},
        {{Rec("delta", "#d"), Rec("bravo", "#b"), Rec("(to) charlie", "#c"), Rec("alpha", "#a")},
         "FullSort"},
        {{Rec("bravo", "#b"), Rec("charlie", "#c"), Rec("echo", "#e"), Rec("alpha", "#a")},
         "LastEntryMove"},
        {{Rec("Turkey", "#a"), Rec("turkey", "#b"), Rec("turkey", "#c"), Rec("t-urkey", "#d")},
         "SpellingsOfEqualKeys"},
        {{Rec("abcdefghijklmnopqrstuvwxyzabcdefz", "#1"),
          Rec("abcdefghijklmnopqrstuvwxyzabcdefa", "#2", "", "", "2")},
         "KeysBeyondTheIdentityWidth"},
    };
    for (const Case& c : cases) {
        ResetStore();
        for (int s = 1; s <= LanguageCount; ++s)
            Store().DataFileName[s] = DataFilePath(m_appDir, s);
        WriteBytes(DataFile(1), testing_support::JoinCrLf(c.lines));
        SetLanguages(1, 2);
        LoadDictionary(1);
        const EntryDigest& loaded = Store().EntryDigests[1];
        const EntryDigest read = DigestOfEntries(1, Store().EntryLines[1]);
        EXPECT_EQ(loaded.TranslatedGroups, read.TranslatedGroups) << c.name;
        EXPECT_EQ(loaded.HeadwordHashes, read.HeadwordHashes) << c.name;
        if (loaded.KeyOrderKnown) {
            EXPECT_EQ(loaded.SameHeadword, read.SameHeadword) << c.name;
            EXPECT_LE(loaded.KeysOrderedUpTo, read.KeysOrderedUpTo) << c.name;
        }
    }
}

// Loading both languages with what LoadAheads prepared, language B's after language A's,
// leaves everything as loading them without: entries, set-aside lines, digest, buffers, both
// files, both logs and the error, also when language A fails (B is then not loaded at all)
// and when B's file changes after the LoadAhead read it.
TEST_F(LoadDictionaryTest, LoadAheadChangesNothingButTheTime) {
    const std::string good = testing_support::JoinCrLf(
        {"#R:4", "# a comment", Rec("cherry", "#kers"), Rec("apple", "#appel"),
         Rec("apple", "#appeltje"), "", Rec("bank", "#oever", "1^2"), "#ALTINDEX", "apple`1"});
    const std::string faulty = testing_support::JoinCrLf(
        {Rec("apple", "#appel"), Rec("bad", "#slecht", "3^x"), Rec("cat", "#kat")});
    struct Case {
        std::string a;
        std::string b;
        std::string bAfterStart;  // B's file written anew once the LoadAhead is done
        const char* name;
    };
    const Case cases[] = {
        {good, good, "", "BothLoad"},
        {good, faulty, "", "BFails"},
        {faulty, good, "", "AFails"},
        {good, good, faulty, "BChangedAfterTheLoadAhead"},
    };
    auto loadBoth = [&](const Case& c, bool ahead) {
        StartAfresh();
        WriteBytes(DataFile(1), c.a);
        WriteBytes(DataFile(2), c.b);
        SetLanguages(1, 2);
        std::string error;
        try {
            // As the window starts: both read at once, B's lines prepared after A's.
            std::optional<LoadAhead> loadAheadA;
            std::optional<LoadAhead> loadAhead;
            if (ahead) {
                loadAheadA.emplace(1);
                loadAhead.emplace(2, &*loadAheadA);
            }
            if (!c.bAfterStart.empty()) {
                if (loadAhead) loadAhead->Wait();
                WriteBytes(DataFile(2), c.bAfterStart);
            }
            LoadDictionary(1, loadAheadA ? &*loadAheadA : nullptr);
            LoadDictionary(2, loadAhead ? &*loadAhead : nullptr);
        } catch (const std::exception& e) {
            error = e.what();
        }
        CloseEventLog();
        std::string out = "error " + error + "\n";
        for (int s : {1, 2}) out += LoadedSlot(s, DataFile(s));
        for (int s : {0, 1, 2}) out += Members(Store().WordRecord[s]) + "\n";
        return out + LogsWithoutStamps(m_folder);
    };
    for (const Case& c : cases) {
        const std::string without = loadBoth(c, false);
        EXPECT_NE(without.find(c.name == std::string("BothLoad") ? "cherry" : "bad"),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(loadBoth(c, true), without) << c.name;
    }
}

// A file as a learner's folder may hold one: records in and out of order, repeats, merges,
// records without a word for language B, comments, an alternative index, a blank line, all
// three line ends, now and then a byte 26 and a faulty record.
std::string RandomDataFile(std::mt19937& random) {
    const char* const heads[] = {"apple", "Apple", "bank", "b\xE4nk", "cherry", "", "(ab)",
                                 "a phrase longer than thirty characters one",
                                 "a phrase longer than thirty characters two", "zebra", "12"};
    const char* const ends[] = {"\r\n", "\n", "\r"};
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    std::string bytes;
    if (pick(2) == 0) bytes += "#R:" + std::to_string(pick(30)) + "\r\n";
    std::string last;
    const size_t lines = 1 + pick(40);
    for (size_t i = 0; i < lines; ++i) {
        std::string line;
        switch (pick(12)) {
            case 0: line = "# a comment " + std::to_string(i); break;
            case 1: line = last; break;  // a repeat
            case 2: line = ""; break;
            case 3: line = Rec(heads[pick(std::size(heads))], "w" + std::to_string(pick(3))); break;
            case 4: line = Rec(heads[pick(std::size(heads))], "#w", "x"); break;  // faulty
            default:
                line = Rec(heads[pick(std::size(heads))], "#w" + std::to_string(pick(4)),
                           pick(3) == 0 ? "1^2" : "", pick(4) == 0 ? "syn" : "",
                           std::to_string(1 + pick(2)));
        }
        if (pick(40) == 0) line = "#ALTINDEX";
        bytes += line + ends[pick(pick(4) == 0 ? 3 : 1)];
        last = line;
    }
    if (pick(6) == 0) bytes += std::string("\x1A") + "after the end\r\n";
    return bytes;
}

std::string LoadDictionaryTest::LoadReport(const std::string& bytes, bool prepared,
                                           size_t rangeBytes) const {
    StartAfresh();
    const std::filesystem::path file = DataFile(1);
    WriteBytes(file, bytes);
    SetLanguages(1, 2);
    PreparationAhead().enabled = prepared;
    PreparationAhead().rangeBytes = rangeBytes;
    std::string error;
    try {
        LoadDictionary(1);
    } catch (const std::exception& e) {
        error = e.what();
    }
    PreparationAhead() = PreparationSettings{};
    CloseEventLog();
    std::string out = "error " + error + "\n" + LoadedSlot(1, file);
    for (int s : {0, 1}) out += Members(Store().WordRecord[s]) + "\n";
    return out + LogsWithoutStamps(m_folder);
}

// A load whose lines were prepared on several threads, in stretches as small as one line,
// leaves everything as a load that reads and computes each line in turn.
TEST_F(LoadDictionaryTest, PreparedLoadIsTheLoadLineByLine) {
    auto load = [&](const std::string& bytes, bool prepared, size_t rangeBytes) {
        return LoadReport(bytes, prepared, rangeBytes);
    };
    std::mt19937 random(20261221);
    int failed = 0;
    int sorted = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = RandomDataFile(random);
        const std::string inTurn = load(bytes, false, 0);
        failed += inTurn.rfind("error \n", 0) != 0;
        sorted += inTurn.find("\nfile " + bytes + "\n") == std::string::npos;
        for (const size_t rangeBytes : {size_t{1}, size_t{29}, size_t{1} << 21}) {
            ASSERT_EQ(load(bytes, true, rangeBytes), inTurn)
                << "round " << round << ", stretches of " << rangeBytes << " bytes";
        }
    }
    // The files were of every kind: some failed, some were rewritten in another order.
    EXPECT_GT(failed, 10);
    EXPECT_GT(sorted, 10);
}

// A file mostly in the program's own order, as a start meets it: long runs of records the
// preparation appends whole, broken now and then by a comment, a repeat, a record of the same
// word to merge (whose merged keys may stand elsewhere), a pair out of order, a record without
// a word for language B, another line end, a faulty record, an alternative index.
std::string LoadDictionaryTest::MostlyInOrderFile(std::mt19937& random) const {
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    const char* const wordTypes[] = {"1", "2", "01", "005"};
    std::string bytes;
    const size_t records = 20 + pick(300);
    for (size_t i = 0; i < records; ++i) {
        std::string head;
        for (size_t k = 0, n = 1 + pick(4); k < n; ++k) head += static_cast<char>('a' + pick(6));
        switch (pick(8)) {
            case 0: head[0] = static_cast<char>(head[0] - 'a' + 'A'); break;
            case 1: head += "\xE4"; break;
            // Keys that agree in the first thirty characters: the headwords' keys may descend
            // where the records' identity keys do not.
            case 2: head = "a phrase longer than thirty characters " + head; break;
            default: break;
        }
        bytes += Rec(head, "#w" + std::to_string(pick(3)), pick(4) == 0 ? "1^2" : "",
                     pick(5) == 0 ? "syn" : "", wordTypes[pick(4)]) +
                 "\r\n";
    }
    // The program's own order, as its rewrite leaves the file.
    LoadReport(bytes, false, 0);
    const std::string ordered = ReadBytes(DataFile(1));
    std::vector<std::string> lines;
    for (size_t at = 0; at < ordered.size();) {
        const size_t end = ordered.find("\r\n", at);
        lines.push_back(ordered.substr(at, end - at));
        at = end + 2;
    }
    const char* const ends[] = {"\r\n", "\n", "\r"};
    const bool faulty = pick(3) == 0;
    const size_t altIndexAt =
        pick(2) == 0 ? lines.size() - 1 - pick(lines.size() / 3 + 1) : lines.size();
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        const std::string end = ends[pick(30) == 0 ? 1 + pick(2) : 0];
        switch (pick(40)) {
            case 0: out += "# a comment\r\n"; break;
            case 1: out += line + end; break;  // a repeat
            case 2:
                if (i + 1 < lines.size()) std::swap(line, lines[i + 1]);
                break;
            case 3: out += line.substr(0, line.find('`')) + "`1`````````#merged" + end; break;
            case 4: out += Rec("nodutch", "##Pflaume") + end; break;
            case 5:
                if (faulty) out += Rec("quince", "#kwee", "3^x") + end;
                break;
            default: break;
        }
        if (i == altIndexAt) out += "#ALTINDEX\r\n";
        out += line + end;
    }
    if (pick(6) == 0) out += std::string("\x1A") + "after the end\r\n";
    return out;
}

TEST_F(LoadDictionaryTest, PreparedLoadOfAFileMostlyInOrderIsTheLoadLineByLine) {
    auto load = [&](const std::string& bytes, bool prepared, size_t rangeBytes) {
        return LoadReport(bytes, prepared, rangeBytes);
    };
    // Records in order whose headword keys descend (their keys agree in the first thirty
    // characters), once inside the alternative index after entries taken in parts.
    const std::string two = "a phrase longer than thirty characters two";
    const std::string one = "a phrase longer than thirty characters one";
    const std::string fixed[] = {
        testing_support::JoinCrLf({Rec("a", "#x"), Rec(two, "#x", "", "", "1"),
                                   Rec(one, "#x", "", "", "2"), Rec("c", "#x")}),
        testing_support::JoinCrLf({Rec("a", "#x"), Rec("b", "#x"), "# a comment", Rec("c", "#x"),
                                   "#ALTINDEX", Rec(two, "#x", "", "", "1"),
                                   Rec(one, "#x", "", "", "2")}),
    };
    for (const std::string& bytes : fixed) {
        const std::string inTurn = load(bytes, false, 0);
        for (const size_t rangeBytes : {size_t{1}, size_t{1} << 21}) {
            EXPECT_EQ(load(bytes, true, rangeBytes), inTurn) << bytes;
        }
    }
    std::mt19937 random(20270101);
    int failed = 0;
    int asRead = 0;
    for (int round = 0; round < 150; ++round) {
        const std::string bytes = MostlyInOrderFile(random);
        const std::string inTurn = load(bytes, false, 0);
        failed += inTurn.rfind("error \n", 0) != 0;
        asRead += inTurn.find("\nfile " + bytes + "\n") != std::string::npos;
        for (const size_t rangeBytes : {size_t{1}, size_t{97}, size_t{1000}, size_t{1} << 21}) {
            ASSERT_EQ(load(bytes, true, rangeBytes), inTurn)
                << "round " << round << ", stretches of " << rangeBytes << " bytes";
        }
    }
    // Some loads failed; some files were already as the program writes them.
    EXPECT_GT(failed, 10);
    EXPECT_GT(asRead, 3);
}

TEST_F(LoadDictionaryTest, SkipsALineThatRepeatsThePreviousOne) {
    InstallFixture("repeats.txt", 1);
    SetLanguages(1, 2);
    LoadDictionary(1);
    // The first apple line is repeated at once (skipped) and again after banana (kept); the
    // empty line in the middle is a record without a Dutch word, the one after it a repeat.
    EXPECT_THAT(Store().EntryLines[1],
                ElementsAre(Rec("apple", "#appel"), Rec("apple", "#appel"),
                            Rec("banana", "#banaan"), Rec("cherry", "#kers")));
    EXPECT_THAT(Store().LeftOutLines[1], ElementsAre(""));
}

TEST_F(LoadDictionaryTest, LeavesOutRecordsOfLanguageAWithoutAWordForLanguageB) {
    struct Case {
        int slot;
        int langA;
        int langB;
        std::vector<std::string> kept;
        const char* name;
    };
    const std::string appel = Rec("appel", "apple#");
    const std::string fiets = Rec("fiets", "#fiets#Fahrrad");
    const std::string huis = Rec("huis", "house#");
    const std::string kat = Rec("kat", "#kat#Katze");
    const Case cases[] = {
        {2, 2, 1, {appel, huis}, "SlotIsLanguageA"},
        {1, 2, 1, {appel, fiets, huis, kat}, "SlotIsLanguageB"},
        {2, 0, 1, {appel, fiets, huis, kat}, "NoLanguageA"},
        {2, 2, 0, {appel, fiets, huis, kat}, "NoLanguageB"},
    };
    for (const auto& c : cases) {
        ResetStore();
        for (int s = 1; s <= LanguageCount; ++s)
            Store().DataFileName[s] = DataFilePath(m_appDir, s);
        InstallFixture("leftout.txt", c.slot);
        SetLanguages(c.langA, c.langB);
        LoadDictionary(c.slot);
        EXPECT_EQ(Store().EntryLines[c.slot], c.kept) << c.name;
        EXPECT_EQ(
            Store().EntryCount(c.slot) + static_cast<int>(Store().LeftOutLines[c.slot].size()), 4)
            << c.name;
    }
}

TEST_F(LoadDictionaryTest, SetsTheAlternativeIndexAside) {
    InstallFixture("altindex.txt", 1);
    LoadDictionary(1);
    const DictionaryStore& store = Store();
    EXPECT_THAT(store.EntryLines[1], ElementsAre(Rec("alpha", "#alfa"), Rec("beta", "#b\xE8ta")));
    EXPECT_EQ(store.AltIndexMarker[1], "#ALTINDEXES");
    EXPECT_THAT(store.AltIndexLines[1],
                ElementsAre("gamma`1`````````#gamma`", "# not a comment here", "", "delta"));
    EXPECT_EQ(store.AltIndexCount(1), 4);
    EXPECT_THAT(store.CommentLines[1], ElementsAre("#altindex is only a comment"));
}

TEST_F(LoadDictionaryTest, EmptyAndMissingFilesGiveNoEntries) {
    WriteBytes(DataFile(1), "#R:0\r\n# nothing yet\r\n");
    LoadDictionary(1);
    EXPECT_EQ(Store().EntryCount(1), 0);
    LoadDictionary(2);
    EXPECT_EQ(Store().EntryCount(2), 0);
    EXPECT_TRUE(std::filesystem::exists(DataFile(2)));
    EXPECT_EQ(ReadBytes(DataFile(2)), "#R:0\r\n");
    EXPECT_EQ(Store().Loading[1] + Store().Loading[2] + Store().OutOfOrder[1], 0);
}

struct FailureCase {
    const char* fixture;
    const char* message;
    const char* name;
};

class FailingLoadTest : public LoadTest, public ::testing::WithParamInterface<FailureCase> {};

// A bad line stops the load with the file and line in the message; the data file is not
// rewritten and the store keeps what it held.
TEST_P(FailingLoadTest, NamesFileAndLineAndChangesNothing) {
    InstallFixture(GetParam().fixture, 1);
    const std::string before = ReadBytes(DataFile(1));
    Store().EntryLines[1] = {"earlier`1`"};
    Store().AltIndexLines[1] = {"earlier alt"};
    try {
        LoadDictionary(1);
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(ReadBytes(DataFile(1)), before);
    EXPECT_THAT(Store().EntryLines[1], ElementsAre("earlier`1`"));
    EXPECT_THAT(Store().AltIndexLines[1], ElementsAre("earlier alt"));
    EXPECT_EQ(Store().Loading[1], 0);
    EXPECT_EQ(Store().OutOfOrder[1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailingLoadTest,
    ::testing::Values(
        FailureCase{"badline.txt", "'3^' is not a valid integer value (Kalmoria.D01, line 5)",
                    "WordTypeField"},
        FailureCase{"badcategory.txt", "'' is not a valid integer value (Kalmoria.D01, line 3)",
                    "EmptyCategoryItem"},
        FailureCase{"badheader.txt", "'12a' is not a valid integer value (Kalmoria.D01, line 2)",
                    "HeaderCount"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadDictionaryTest, ShowsProgressOnTheSplash) {
    RecordingSink splash;
    Splash().SplashActive = true;
    Splash().frmSplash = &splash;
    App().AppName = "Kalmviewennl";
    InstallFixture("descending.txt", 1);
    LoadDictionary(1);
    EXPECT_THAT(splash.Texts("Title"), ElementsAre("Kalmviewennl List Words"));
    EXPECT_THAT(splash.Texts("Phase"),
                ElementsAre("Loading English words.....", "Sorting English words...."));
    const auto counters = splash.Texts("Counter");
    ASSERT_GE(counters.size(), 4u);
    EXPECT_EQ(counters[0], "");
    EXPECT_EQ(counters[1], "1/4");  // the first record always shows
    EXPECT_EQ(counters[2], "4/4");  // and the last
    EXPECT_EQ(counters[3], "");     // the sort starts with an empty counter
    EXPECT_EQ(counters.back(), "1,4");
    EXPECT_EQ(splash.Texts("Maximum").front(), "4");
}

TEST_F(LoadDictionaryTest, NoProgressWhileTheSplashIsInactive) {
    RecordingSink splash;
    Splash().SplashActive = false;
    Splash().frmSplash = &splash;
    InstallFixture("descending.txt", 1);
    LoadDictionary(1);
    EXPECT_EQ(splash.Count("Pump"), 0u);
    EXPECT_EQ(splash.Count("Counter"), 0u);
    EXPECT_EQ(splash.Count("Phase"), 0u);
}

// A large file lets the window breathe only now and then, not once per record.
TEST_F(LoadDictionaryTest, PumpsEventsOnlyNowAndThen) {
    constexpr int records = 3000;
    std::vector<std::string> lines{"#R:" + std::to_string(records)};
    for (int i = 0; i < records; ++i) {
        lines.push_back(Rec("w" + std::to_string(100000 + i), "#v" + std::to_string(i)));
    }
    WriteBytes(DataFile(1), testing_support::JoinCrLf(lines));
    RecordingSink splash;
    Splash().SplashActive = true;
    Splash().frmSplash = &splash;
    LoadDictionary(1);
    EXPECT_EQ(Store().EntryCount(1), records);
    // Opening text, first record, at most one per 256 records, last record.
    EXPECT_LE(splash.Count("Pump"), 3u + records / 256);
    EXPECT_EQ(splash.Texts("Counter").back(), "3000/3000");
}


// ------------------------------------------------------------ the load index of the next start

class LoadIndexTest : public LoadDictionaryTest {
protected:
    void SetUp() override {
        LoadDictionaryTest::SetUp();
        const char* cache = std::getenv("XDG_CACHE_HOME");
        if (cache != nullptr) m_savedCache = cache;
        m_hadCache = cache != nullptr;
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
    }
    void TearDown() override {
        PreparationAhead() = PreparationSettings{};
        if (m_hadCache) {
            setenv("XDG_CACHE_HOME", m_savedCache.c_str(), 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
        LoadDictionaryTest::TearDown();
    }

    // A fresh start's load of slot 1 as the pair 1 and 2, with or without the index;
    // everything it leaves, as text: store, file, buffers, logs, the splash's last texts
    // and the error.
    std::string Load(bool useIndex) const {
        StartAfresh();
        SetLanguages(1, 2);
        PreparationAhead().useIndex = useIndex;
        RecordingSink splash;
        Splash().SplashActive = true;
        Splash().frmSplash = &splash;
        std::string error;
        try {
            LoadDictionary(1);
        } catch (const std::exception& e) {
            error = e.what();
        }
        WaitForLoadIndexWrites();  // as a later start finds it
        Splash() = SplashState{};
        PreparationAhead() = PreparationSettings{};
        CloseEventLog();
        std::string out = "error " + error + "\n" + LoadedSlot(1, DataFile(1));
        for (int s : {0, 1}) out += Members(Store().WordRecord[s]) + "\n";
        out += "known " + std::to_string(Store().EntryDigests[1].KeyOrderKnown) + "\n";
        out += "version " + std::to_string(Store().DataFileVersion[1] == VersionOfFile(DataFile(1))) +
               "\n";
        for (const char* kind : {"Counter", "Position", "Maximum", "Phase", "Title"}) {
            const auto texts = splash.Texts(kind);
            out += std::string(kind) + " " + (texts.empty() ? "" : texts.back()) + "\n";
        }
        return out + LogsWithoutStamps(m_folder);
    }

    // The index kept for slot 1's file, when it holds for the file as it is now.
    std::optional<LoadIndex> CurrentIndex() const {
        WaitForLoadIndexWrites();
        std::optional<LoadIndex> index = ReadLoadIndex(DataFile(1));
        if (index && !(index->version == VersionOfFile(DataFile(1)))) index.reset();
        return index;
    }

    std::string m_savedCache;
    bool m_hadCache = false;
};

// A start that takes the index an earlier start left leaves everything as a full load of the
// same file does, on files of every kind; most files in order leave an index.
TEST_F(LoadIndexTest, AStartFromTheIndexIsAFullLoad) {
    std::mt19937 random(20270101);
    int indexed = 0;
    for (int round = 0; round < 150; ++round) {
        std::filesystem::remove_all(m_folder / "cache");
        WriteBytes(DataFile(1), RandomDataFile(random));
        // Starts until the file is as the program writes it (a merge may take a second); the
        // last leaves the index, unless the file is one it cannot give from spans.
        for (int pass = 0; pass < 4; ++pass) {
            const std::string before = ReadBytes(DataFile(1));
            Load(true);
            if (ReadBytes(DataFile(1)) == before) break;
        }
        const std::optional<LoadIndex> left = CurrentIndex();
        const std::string full = Load(false);
        const std::string fromIndex = Load(true);
        ASSERT_EQ(fromIndex, full) << "round " << round;
        if (left) {
            ++indexed;
            EXPECT_EQ(CurrentIndex(), left) << "round " << round;  // taken, not written anew
        }
    }
    EXPECT_GT(indexed, 30);
}

// An index counts only for the very bytes, version and key set-up it was made for, and only
// when it is whole: any other is passed over and the file loaded in full. Each case starts
// from an index that marks one headword hash, so that a load taking it shows.
TEST_F(LoadIndexTest, AnIndexThatDoesNotHoldIsIgnored) {
    const std::string bytes = testing_support::JoinCrLf(
        {"#R:3", "# a comment", Rec("apple", "#appel"), Rec("bank", "#bank"),
         Rec("cherry", "#kers"), "#ALTINDEX", "apple`1"});
    using IndexChange = void (*)(LoadIndex&);
    using BytesChange = void (*)(std::string&);
    using FileChange = void (*)(const std::string&);
    struct Case {
        const char* name;
        IndexChange index;  // before it is encoded
        BytesChange bytes;  // of the index file as written
        FileChange file;    // the data file
        bool taken;
    };
    const Case cases[] = {
        {"Valid", nullptr, nullptr, nullptr, true},
        {"StaleByVersion", nullptr, nullptr,
         [](const std::string& dataFile) {
             // The same bytes, another modification time.
             const struct timespec times[2] = {{1, 0}, {1, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, dataFile.c_str(), times, 0), 0);
         },
         false},
        {"StaleByContentHash", [](LoadIndex& index) { index.contentHash ^= 1; }, nullptr, nullptr,
         false},
        {"OtherKeySetUp", [](LoadIndex& index) { ++index.setup; }, nullptr, nullptr, false},
        {"DamagedByte", nullptr, [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x10; },
         nullptr, false},
        {"Truncated", nullptr, [](std::string& bytes) { bytes.resize(bytes.size() - 3); },
         nullptr, false},
        {"Empty", nullptr, [](std::string& bytes) { bytes.clear(); }, nullptr, false},
        {"ForgedSpanPastTheEnd", [](LoadIndex& index) { index.entries.back().length = 1u << 30; },
         nullptr, nullptr, false},
        {"ForgedSpansOutOfOrder",
         [](LoadIndex& index) { std::swap(index.entries[0], index.entries[1]); }, nullptr,
         nullptr, false},
        {"ForgedDigestShort", [](LoadIndex& index) { index.digest.SameHeadword.pop_back(); },
         nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_folder / "cache");
        WriteBytes(DataFile(1), bytes);
        const std::string full = Load(false);
        Load(true);
        std::optional<LoadIndex> index = CurrentIndex();
        ASSERT_TRUE(index) << c.name;
        index->digest.HeadwordHashes[0] ^= 1;
        if (c.index != nullptr) c.index(*index);
        std::string written = EncodeLoadIndex(*index);
        if (c.bytes != nullptr) c.bytes(written);
        WriteBytes(LoadIndexPath(DataFile(1)), written);
        if (c.file != nullptr) c.file(DataFile(1));
        const std::string loaded = Load(true);
        if (c.taken) {
            EXPECT_NE(loaded, full) << c.name;
            EXPECT_EQ(Store().EntryDigests[1].HeadwordHashes[0], HeadwordHash("apple") ^ 1)
                << c.name;
        } else {
            EXPECT_EQ(loaded, full) << c.name;
        }
    }
}

// A start that would rewrite a file an earlier start found already as written leaves it
// without comparing it again, but a leftover temporary of a replace beside it still goes, as
// in a full load.
TEST_F(LoadIndexTest, AFileKnownAsWrittenIsStillTidied) {
    WriteBytes(DataFile(1),
               testing_support::JoinCrLf({"#R:2", Rec("apple", "#appel"), Rec("bank", "#bank")}));
    Load(true);
    const std::optional<LoadIndex> index = CurrentIndex();
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->asWritten);
    const FileVersion before = VersionOfFile(DataFile(1));
    const std::string full = Load(false);
    EXPECT_EQ(Load(true), full);
    EXPECT_TRUE(VersionOfFile(DataFile(1)) == before);  // neither start replaced it
    const std::filesystem::path leftover = m_folder / ".Kalmoria.D01.kalmtmp-abc123";
    WriteBytes(leftover, "half a rewrite");
    EXPECT_EQ(Load(true), full);
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// A data file shortened by another program after it was read ahead (or while) is loaded as
// it is now, never from what was read nor from an index of the longer file.
TEST_F(LoadIndexTest, AFileShortenedMeanwhileIsLoadedAsItIsNow) {
    std::vector<std::string> lines{"#R:400"};
    for (int i = 0; i < 400; ++i) {
        lines.push_back(Rec("w" + std::to_string(1000 + i), "#v" + std::to_string(i)));
    }
    const std::string bytes = testing_support::JoinCrLf(lines);
    for (const size_t cut : {size_t{0}, size_t{100}, bytes.size() / 2 + 3}) {
        std::filesystem::remove_all(m_folder / "cache");
        WriteBytes(DataFile(1), bytes);
        Load(true);  // an index of the whole file
        ASSERT_TRUE(CurrentIndex());
        StartAfresh();
        SetLanguages(1, 2);
        std::optional<LoadAhead> ahead(std::in_place, 1);
        ahead->Wait();
        ASSERT_EQ(truncate(DataFile(1).c_str(), static_cast<off_t>(cut)), 0);
        std::string afterCut;
        try {
            LoadDictionary(1, &*ahead);
        } catch (const std::exception& e) {
            afterCut = e.what();
        }
        ahead.reset();
        CloseEventLog();
        afterCut += LoadedSlot(1, DataFile(1));
        // The reference: a load line by line of the shortened file as it was left.
        WriteBytes(DataFile(1), bytes.substr(0, cut));
        StartAfresh();
        PreparationAhead().enabled = false;
        std::string reference;
        try {
            LoadDictionary(1);
        } catch (const std::exception& e) {
            reference = e.what();
        }
        PreparationAhead() = PreparationSettings{};
        CloseEventLog();
        EXPECT_EQ(afterCut, reference + LoadedSlot(1, DataFile(1))) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace kalm
