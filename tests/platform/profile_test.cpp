// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace kalm {
namespace {

using namespace std::string_literals;

using test::NamesIn;
using test::ReadRaw;
using test::ScratchFolder;
using test::TestMount;
using test::WriteRaw;

// Checks reading and writing of INI-style settings, first on strings in memory and then on files.
// Tables drive FindProfileValue and SetProfileValue, and each successful change is read back
// through the finder. The file tests use a scratch folder of their own and compare raw bytes,
// since a write must leave everything but its own entry as it was. They also cover several
// processes writing one file, a damaged file, and places that cannot be written, where
// ProfileWriteError must carry the expected message.
struct FindCase {
    const char* name;
    std::string bytes;
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// Rows of text, section, key and the value to be found, where nullopt means not found, which
// differs from an empty value. A function builds them because two rows share the long value.
std::vector<FindCase> FindCases() {
    const std::string longValue(1 << 20, 'v');
    // Blanks are trimmed before one pair of quotes is removed: for A= ""x"" the trimmed value is
    // ""x"" and the result "x" keeps its inner pair. The byte 0x1A counts as a blank at the edges
    // of a key or value but is ordinary inside one, so 1, 0x1A, 2 comes back whole. Only the first
    // section of a name is searched, even when the key stands in a later one.
    return {
        {"SectionAndKeyIgnoreCase", "[kalmduoENNL]\r\nlang=3\r\n", "Kalmduoennl", "LANG", "3"},
        {"FirstSectionWins", "[S]\r\nA=1\r\n[s]\r\nA=2\r\nB=5\r\n", "S", "A", "1"},
        {"DuplicateSectionIsNotSearched", "[S]\r\nA=1\r\n[s]\r\nB=5\r\n", "S", "B", std::nullopt},
        {"FirstKeyWins", "[S]\r\nA=1\r\na=2\r\n", "S", "A", "1"},
        {"BlanksAroundKeyAndValue", "[S]\r\n  A \t=  7 \t\r\n", "S", "A", "7"},
        {"OnePairOfQuotesRemoved", "[S]\r\nA= \"\"x\"\" \r\n", "S", "A", "\"x\""},
        {"BlanksInsideQuotesKept", "[S]\r\nA=\" x \"\r\n", "S", "A", " x "},
        {"LoneQuoteKept", "[S]\r\nA=\"\r\n", "S", "A", "\""},
        {"InnerQuotesKept", "[S]\r\nA=a\"b\"\r\n", "S", "A", "a\"b\""},
        {"EmptyValue", "[S]\r\nA=\r\n", "S", "A", ""},
        {"ValueHoldsEquals", "[S]\r\nA=b=c\r\n", "S", "A", "b=c"},
        {"NoEscapesNoLists", "[S]\r\nA=\\n,1;2\r\n", "S", "A", "\\n,1;2"},
        {"LineWithoutEqualsIsNoKey", "[S]\r\nA\r\n", "S", "A", std::nullopt},
        {"KeyBeforeAnySectionIgnored", "A=1\r\n[S]\r\n", "S", "A", std::nullopt},
        {"CommentIsNoKey", "[S]\r\n;A=1\r\n", "S", "A", std::nullopt},
        {"HeaderWithBlanksAndTrailingText", "  [ S ]  x\r\nA=1", "S", "A", "1"},
        {"KeyOfAnotherSection", "[T]\r\nA=1\r\n[S]\r\n", "S", "A", std::nullopt},
        {"MissingSection", "[T]\r\nA=1\r\n", "S", "A", std::nullopt},
        {"LfLineEnds", "[S]\nA=1\nB=2\n", "S", "B", "2"},
        {"CrLineEnds", "[S]\rA=1\rB=2\r", "S", "B", "2"},
        {"NulBytesPassThrough", "[S]\nA=x\0y\n"s, "S", "A", "x\0y"s},
        {"HighBytesPassThrough", "[S]\r\nA=caf\xE9\r\n", "S", "A", "caf\xE9"},
        {"EndOfTextByteIsOrdinary",
         "[S]\r\nA=1\x1a"
         "2\r\n",
         "S", "A",
         "1\x1a"
         "2"},
        {"ValueAfterMegabyteLine", "[S]\r\nX=" + longValue + "\r\nB=2", "S", "B", "2"},
        {"MegabyteValue", "[S]\r\nX=" + longValue + "\r\nB=2", "S", "X", longValue},
        {"EmptyText", "", "S", "A", std::nullopt},
        {"ByteOrderMarkBeforeTheFirstSection", "\xEF\xBB\xBF[S]\r\nA=1\r\n", "S", "A", "1"},
        {"EndOfTextAfterTheValueIsABlank", "[P]\r\nListMenu=328,148,546,583\x1a", "P", "ListMenu",
         "328,148,546,583"},
        {"EndOfTextAroundKeyAndValue",
         "[S]\r\n\x1a"
         "A\x1a=\x1a"
         "7\x1a\r\n",
         "S", "A", "7"},
        {"EndOfTextLineBeforeASection", "\x1a\r\n[S]\r\nA=1\r\n", "S", "A", "1"},
    };
}

class FindProfileValueTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindProfileValueTest, FindsTheValue) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindProfileValue(c.bytes, c.section, c.key), c.value);
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FindProfileValueTest, testing::ValuesIn(FindCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A text before and after one key is set. An empty after means that the change is refused because
// the section, key or value could not be stored as given.
struct SetCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::optional<std::string> after;
};

// Case names only: the bytes of a case would make unreadable test names.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// A replaced value keeps the key's spelling and the blanks before the value, but blanks after the
// old value go: "  lang = 1 " becomes "  lang = 4". A new key goes behind the last non-blank line
// of its section, so the blank line before the next section stays where it was. Added lines use
// the line end the text already has, and CR LF when the text is empty. An end-of-text byte stays
// behind what is added or changed. Rows with zero bytes need the s suffix, or their text would be
// cut at the first zero.
const SetCase SetCases[] = {
    {"ReplacesOnlyThatLineCrLf", "[K]\r\nLang=1\r\nLangA=2\r\n\r\n[P]\r\nListMenu=1,2\r\n", "K",
     "LangA", "5", "[K]\r\nLang=1\r\nLangA=5\r\n\r\n[P]\r\nListMenu=1,2\r\n"},
    {"ReplacesOnlyThatLineLf", "[K]\nLang=1\nLangA=2\n\n[P]\nListMenu=1,2\n", "K", "LangA", "5",
     "[K]\nLang=1\nLangA=5\n\n[P]\nListMenu=1,2\n"},
    {"KeepsKeySpellingAndBlanks", "[K]\r\n  lang = 1 \r\nB=2\r\n", "K", "Lang", "4",
     "[K]\r\n  lang = 4\r\nB=2\r\n"},
    {"ReplacesLastLineWithoutLineEnd", "[K]\r\nA=1", "K", "A", "22", "[K]\r\nA=22"},
    {"AddsKeyAfterLastNonBlankLine", "[K]\r\nA=1\r\n\r\n[P]\r\nB=2\r\n", "K", "C", "3",
     "[K]\r\nA=1\r\nC=3\r\n\r\n[P]\r\nB=2\r\n"},
    {"AddsKeyToEmptySection", "[K]\r\n\r\n[P]\r\n", "K", "C", "3", "[K]\r\nC=3\r\n\r\n[P]\r\n"},
    {"AddsKeyWithTheFilesLf", "[K]\nA=1\n", "K", "C", "3", "[K]\nA=1\nC=3\n"},
    {"AddsKeyWithTheFilesCr", "[K]\rA=1\r", "K", "C", "3", "[K]\rA=1\rC=3\r"},
    {"AddsKeyAfterLastLineWithoutLineEnd", "[K]\nA=1", "K", "C", "3", "[K]\nA=1\nC=3\n"},
    {"AddsSectionAtEnd", "[K]\r\nA=1\r\n", "P", "B", "2", "[K]\r\nA=1\r\n[P]\r\nB=2\r\n"},
    {"AddsSectionWithTheFilesLf", "[K]\nA=1\n\n", "P", "B", "2", "[K]\nA=1\n\n[P]\nB=2\n"},
    {"AddsSectionAfterLastLineWithoutLineEnd", "[K]\nA=1", "P", "B", "2", "[K]\nA=1\n[P]\nB=2\n"},
    {"EmptyTextGetsCrLf", "", "K", "A", "1", "[K]\r\nA=1\r\n"},
    {"SectionMatchIgnoresCase", "[kalmduoennl]\r\nLANG=1\r\n", "Kalmduoennl", "Lang", "2",
     "[kalmduoennl]\r\nLANG=2\r\n"},
    {"FirstDuplicateSectionIsWritten", "[K]\r\nA=1\r\n[k]\r\nA=2\r\n", "K", "A", "9",
     "[K]\r\nA=9\r\n[k]\r\nA=2\r\n"},
    {"KeyOnlyInDuplicateSectionIsAddedToTheFirst", "[K]\r\nA=1\r\n[k]\r\nB=2\r\n", "K", "B", "3",
     "[K]\r\nA=1\r\nB=3\r\n[k]\r\nB=2\r\n"},
    {"LineWithoutEqualsStays", "[K]\r\nA\r\n", "K", "A", "1", "[K]\r\nA\r\nA=1\r\n"},
    {"CommentedKeyStays", "[K]\r\n;A=1\r\n", "K", "A", "2", "[K]\r\n;A=1\r\nA=2\r\n"},
    {"GarbageAndNulsKept", "\xff\0junk\r\n[K]\r\nA=1\r\n\0\0\r\n"s, "K", "A", "2",
     "\xff\0junk\r\n[K]\r\nA=2\r\n\0\0\r\n"s},
    {"ValueWithLineBreakRefused", "[K]\r\n", "K", "A", "1\r\nB=2", std::nullopt},
    {"SectionWithBracketRefused", "", "K]x", "A", "1", std::nullopt},
    {"KeyWithEqualsRefused", "", "K", "A=B", "1", std::nullopt},
    {"KeyStartingAsCommentRefused", "", "K", ";A", "1", std::nullopt},
    {"ByteOrderMarkKeptAndItsSectionFound", "\xEF\xBB\xBF[K]\r\nA=1\r\n", "K", "B", "2",
     "\xEF\xBB\xBF[K]\r\nA=1\r\nB=2\r\n"},
    {"ByteOrderMarkKeptWhenAValueChanges", "\xEF\xBB\xBF[K]\r\nA=1\r\n", "K", "A", "2",
     "\xEF\xBB\xBF[K]\r\nA=2\r\n"},
    {"AddedKeyGoesBeforeAnEndOfTextLine", "[K]\r\nA=1\r\n\x1a", "K", "B", "2",
     "[K]\r\nA=1\r\nB=2\r\n\x1a"},
    {"AddedKeyGoesBeforeAnEndOfTextAfterAValue", "[K]\r\nA=1\x1a", "K", "B", "2",
     "[K]\r\nA=1\r\nB=2\r\n\x1a"},
    {"ChangedValueKeepsTheEndOfTextAfterIt", "[K]\r\nA=1\x1a\r\n", "K", "A", "22",
     "[K]\r\nA=22\x1a\r\n"},
};

class SetProfileValueTest : public testing::TestWithParam<SetCase> {};

TEST_P(SetProfileValueTest, ChangesOnlyThatEntry) {
    const SetCase& c = GetParam();
    const auto after = SetProfileValue(c.before, c.section, c.key, c.value);
    EXPECT_EQ(after, c.after);
    // A refused change has no text to read back. For the others, finder and setter must agree on
    // which section and key they mean, or a setting just saved would not be seen again.
    if (after) {
        EXPECT_EQ(FindProfileValue(*after, c.section, c.key), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SetProfileValueTest, testing::ValuesIn(SetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFileTest, WriteCreatesTheFileAndReadsBack) {
    ScratchFolder folder;
    // The file does not exist yet, so the first two reads must give their defaults.
    const std::string ini = folder.File("Kalmduoennl.INI");
    EXPECT_EQ(ReadProfileString(ini, "Kalmduoennl", "Lang", "none"), "none");
    EXPECT_EQ(ReadProfileInt(ini, "Kalmduoennl", "Lang", 0), 0);
    WriteProfileString(ini, "Kalmduoennl", "Lang", "3");
    WriteProfileString(ini, "Kalmduoennl", "LangA", "0x10");
    WriteProfileString(ini, "Kalmviewennl", "ListMenu", "328,148,546,583");
    // The second write of Lang replaces its line in place, so Lang still stands before LangA in
    // the bytes compared below.
    WriteProfileString(ini, "Kalmduoennl", "Lang", "4");
    EXPECT_EQ(ReadRaw(ini),
              "[Kalmduoennl]\r\nLang=4\r\nLangA=0x10\r\n[Kalmviewennl]\r\nListMenu=328,148,546,583"
              "\r\n");
    EXPECT_EQ(ReadProfileInt(ini, "KALMDUOENNL", "lang", 0), 4);
    // A value starting with 0x is read as hexadecimal, so "0x10" is 16.
    EXPECT_EQ(ReadProfileInt(ini, "Kalmduoennl", "LangA", 0), 16);
    // Reading stops at the first character that is no digit, so the list "328,148,546,583" gives
    // 328.
    EXPECT_EQ(ReadProfileInt(ini, "Kalmviewennl", "ListMenu", -1), 328);
    EXPECT_EQ(ReadProfileInt(ini, "Kalmduoennl", "LangB", 7), 7);
    EXPECT_EQ(ReadProfileString(ini, "Kalmviewennl", "ListMenu", ""), "328,148,546,583");
    // After four writes the listing of the folder holds the profile and no leftover temporary.
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Kalmduoennl.INI"});
}

// Several keys written at once give the file that writing them one by one gives; one that the
// file cannot hold leaves the file as it was.
TEST(ProfileFileTest, KeysWrittenAtOnceAreThoseWrittenInTurn) {
    const std::vector<ProfileEntry> pair = {
        {"Kalmduoennl", "Lang", "1"}, {"Kalmduoennl", "LangA", "2"}, {"Kalmduoennl", "LangB", "1"}};
    const std::vector<ProfileEntry> sections = {
        {"Kalmviewennl", "Zoom", "125"}, {"Kalmduoennl", "LangA", "3"}, {"New", "Key", "x"}};
    struct Case {
        const char* name;
        std::string before;  // nothing: no file
        std::vector<ProfileEntry> entries;
    };
    // The rows differ in what the batch has to do: create the file, replace keys that stand in
    // another order, keep bare line feeds and a comment, serve several sections, or set one key
    // twice, where the later value must win as it does in turn.
    const Case cases[] = {
        {"NoFileYet", "", pair},
        {"KeysInPlace", "[Kalmduoennl]\r\nLangB=2\r\nLang=4\r\nLangA=1\r\n", pair},
        {"BareLineEnds", "; kept\n[kalmduoennl]\nLang=4\n\n[Other]\nLangA=9\n", pair},
        {"ThreeSections", "[Kalmviewennl]\r\nZoom=100\r\n[Kalmduoennl]\r\nLang=1\r\n", sections},
        {"OneKeyTwice", "", {{"S", "K", "1"}, {"S", "K", "2"}}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string inTurn = folder.File("inturn.INI");
        const std::string atOnce = folder.File("atonce.INI");
        // An empty text means that no file is made at all, so the first write has to create it.
        if (!c.before.empty()) {
            WriteRaw(inTurn, c.before);
            WriteRaw(atOnce, c.before);
        }
        for (const ProfileEntry& entry : c.entries) {
            WriteProfileString(inTurn, entry.Section, entry.Key, entry.Value);
        }
        WriteProfileStrings(atOnce, c.entries);
        EXPECT_EQ(ReadRaw(atOnce), ReadRaw(inTurn)) << c.name;
        // The comparison before this would also hold if neither way of writing did anything, so
        // the file must have changed too.
        EXPECT_NE(ReadRaw(atOnce), c.before) << c.name;

        // The first entry could be stored and the second could not, because its key holds an
        // equals sign. The unchanged bytes afterwards show that a batch is written whole or not at
        // all: Lang must not become 7.
        const std::vector<ProfileEntry> unstorable = {{"Kalmduoennl", "Lang", "7"},
                                                      {"S", "Key=", "1"}};
        const std::string written = ReadRaw(atOnce);
        EXPECT_THROW(WriteProfileStrings(atOnce, unstorable), ProfileWriteError) << c.name;
        EXPECT_EQ(ReadRaw(atOnce), written) << c.name;
    }
}

// As the platform's profile calls read: a default loses its trailing blanks; a value without
// leading digits is 0, one with leading digits is those digits; a missing or empty value
// gives the default.
TEST(ProfileFileTest, ReadsDefaultsAndIntegersAsThePlatformDoes) {
    ScratchFolder folder;
    const std::string ini = folder.File("Kalmduoennl.INI");
    // 4294967297 is 2 to the power of 32 plus 1, so as a 32-bit number it wraps to 1. The same
    // digits behind a letter show where reading stops: "B4294967297" has no leading digits and
    // gives 0, "42A94967297" gives 42.
    WriteRaw(
        ini,
        "[S]\r\nLetters=B4294967297\r\nDigits=42A94967297\r\nEmpty=\r\nWrapped=4294967297\r\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "Missing", "default  \t"), "default");
    // Only trailing blanks of a default are dropped; the leading ones stay.
    EXPECT_EQ(ReadProfileString(ini, "T", "Missing", "  x  "), "  x");
    EXPECT_EQ(ReadProfileInt(ini, "S", "Letters", 7), 0);
    EXPECT_EQ(ReadProfileInt(ini, "S", "Digits", 7), 42);
    EXPECT_EQ(ReadProfileInt(ini, "S", "Wrapped", 7), 1);
    EXPECT_EQ(ReadProfileInt(ini, "S", "Empty", 7), 7);
    EXPECT_EQ(ReadProfileInt(ini, "S", "Missing", 7), 7);
}

// Two programs share one settings file: many writers at once, each its own keys, and every
// key is there afterwards (each write holds a lock beside the file across read and rename).
TEST(ProfileFileTest, ManyWritersAtOnceLoseNoKey) {
    ScratchFolder folder;
    const std::string ini = folder.File("Kalmduoennl.INI");
    constexpr int writers = 12;
    constexpr int keysEach = 6;
    // The pipe is a starting gate. Nothing is ever written to it; closing its write end is the
    // signal.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char go;
            // The read returns 0 once every copy of the write end is closed, which cannot happen
            // before the parent has forked all writers and closed its own. The child must close
            // its inherited copy first, or it would wait for itself forever.
            if (::read(start[0], &go, 1) != 0) ::_exit(3);  // every writer starts at once
            // An exception must not leave the child's branch, or the child would go on as a second
            // copy of the test program. For the same reason it ends with _exit, which runs no
            // destructors and no exit handlers inherited from the parent.
            try {
                // Even and odd writers use different sections, so writers compete both inside a
                // section and across the two. The writer's number in the key keeps their keys
                // apart.
                const std::string section = w % 2 == 0 ? "Kalmviewennl" : "Kalmquizennl";
                // Every third writer writes its keys in one go.
                std::vector<ProfileEntry> entries;
                for (int k = 0; k < keysEach; ++k) {
                    // The value tells writer and key apart: writer 11 stores 1105 under K11_5.
                    entries.push_back({section, "K" + std::to_string(w) + "_" + std::to_string(k),
                                       std::to_string(w * 100 + k)});
                    // A span of one element over the entry just added makes this a separate write
                    // for each key. Eight writers do this six times and four write once, 52 writes
                    // in all.
                    if (w % 3 != 0) WriteProfileStrings(ini, std::span(&entries.back(), 1));
                }
                if (w % 3 == 0) WriteProfileStrings(ini, entries);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    // All writers must have ended before the file is read below. Exit code 2 means that a write
    // threw, 3 that the starting gate did not give an end of file.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int missing = 0;
    for (int w = 0; w < writers; ++w) {
        const std::string section = w % 2 == 0 ? "Kalmviewennl" : "Kalmquizennl";
        for (int k = 0; k < keysEach; ++k) {
            const std::string key = "K" + std::to_string(w) + "_" + std::to_string(k);
            // This counts a key that was lost as well as one that holds another writer's value.
            if (ReadProfileString(ini, section, key, "") != std::to_string(w * 100 + k)) ++missing;
        }
    }
    EXPECT_EQ(missing, 0) << "of " << writers * keysEach << " keys";
    const std::string bytes = ReadRaw(ini);
    // First and last position differ if the header occurs twice, as it could if two writers each
    // added the section without seeing the other's.
    EXPECT_EQ(bytes.find("[Kalmviewennl]"), bytes.rfind("[Kalmviewennl]")) << "a section twice";
}

// A folder in place of the file and a path inside a missing folder both read as the default,
// without an exception.
TEST(ProfileFileTest, UnreadableProfileReadsAsDefault) {
    ScratchFolder folder;
    EXPECT_EQ(ReadProfileString(folder.path(), "S", "A", "dflt"), "dflt");
    EXPECT_EQ(ReadProfileInt(folder.File("gone/x.INI"), "S", "A", 5), 5);
}

// The fixture is read as raw bytes from the test data folder, whose path the build supplies as a
// macro.
std::string HostileFixture() {
    return ReadRaw(std::string(KALM_TEST_DATA_DIR) + "/platform/hostile.ini");
}

TEST(ProfileFileTest, HostileFileReads) {
    ScratchFolder folder;
    const std::string ini = folder.File("hostile.ini");
    const std::string bytes = HostileFixture();
    // An empty fixture would make the rows that expect "missing" pass without testing anything.
    ASSERT_FALSE(bytes.empty());
    WriteRaw(ini, bytes);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // "missing" is the default handed to the read, so those rows expect that no value is found,
    // also for an empty section and key name.
    const Case cases[] = {
        {"Kalmduoennl", "Lang", "3"},
        {"Kalmduoennl", "LangA", "2"},
        {"Kalmduoennl", "LangB", "missing"},
        {"Kalmviewennl", "ListMenu", "328,148,546,583"},
        {"", "", "missing"},
        {"broken", "x", "missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadProfileString(ini, c.section, c.key, "missing"), c.value)
            << c.section << "/" << c.key;
    }
}

TEST(ProfileFileTest, HostileFileKeepsEveryOtherByteOnWrite) {
    ScratchFolder folder;
    const std::string ini = folder.File("hostile.ini");
    const std::string before = HostileFixture();
    WriteRaw(ini, before);

    // The names are spelled in another case than in the file, whose own spelling must survive.
    WriteProfileString(ini, "KALMDUOENNL", "lang", "4");
    std::string expected = before;
    // The old line has a blank after the 3, and the expected one has none: the value is replaced
    // up to the line end.
    const std::string oldLine = "  Lang = 3 \r\n";
    // Without this check a changed fixture would make replace throw for a position that does not
    // exist, rather than fail with a clear message.
    ASSERT_NE(expected.find(oldLine), std::string::npos);
    expected.replace(expected.find(oldLine), oldLine.size(), "  Lang = 4\r\n");
    EXPECT_EQ(ReadRaw(ini), expected);

    WriteProfileString(ini, "Kalmduoennl", "LangB", "5");
    // LangB is new, so it goes behind the last non-blank line of its section. That is this line,
    // since zero bytes do not make a line blank. The s suffix keeps the leading zeros, which would
    // otherwise end the literal at once.
    const std::string nulLine = "\0\0\0 nul line\r\n"s;
    ASSERT_NE(expected.find(nulLine), std::string::npos);
    // The expectation builds on the text after the first write, so both changes must be present
    // together and nothing else may differ.
    expected.insert(expected.find(nulLine) + nulLine.size(), "LangB=5\r\n");
    EXPECT_EQ(ReadRaw(ini), expected);
    EXPECT_EQ(ReadProfileString(ini, "Kalmduoennl", "LangB", ""), "5");
}

TEST(ProfileFileTest, MissingFolderIsUnableToWrite) {
    ScratchFolder folder;
    const std::string ini = folder.File("gone/Kalmduoennl.INI");
    try {
        WriteProfileString(ini, "Kalmduoennl", "Lang", "1");
        // Reaching this line means that the write returned normally, which would report a lost
        // setting as saved.
        ADD_FAILURE() << "no error";
    } catch (const ProfileWriteError& e) {
        // For a missing folder the message ends after the path, with no cause in brackets.
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini);
    }
}

// Where the cause is no runtime error of the file itself, the message says what it is.
TEST(ProfileFileTest, AFolderAsTheLockOrNoRoomForATemporaryIsSaid) {
    ScratchFolder folder;
    const std::string ini = folder.File("Kalmduoennl.INI");
    // A folder takes the name that the lock file would have, so the lock cannot be opened as a
    // file.
    ASSERT_EQ(::mkdir((ini + ".lock").c_str(), 0700), 0);
    // A name whose temporary's name would be too long for the file system.
    const std::string longIni = folder.File(std::string(245, 'k') + ".INI");
    const struct {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"lock_is_a_folder", ini, "Unable to write to " + ini + " (Is a folder: " + ini + ".lock)"},
        {"no_temporary", longIni,
         "Unable to write to " + longIni + " (Cannot create a temporary file in " + folder.path() +
             ": " + longIni + ")"},
    };
    for (const auto& c : cases) {
        try {
            WriteProfileString(c.file, "Kalmduoennl", "Lang", "1");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ProfileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected) << c.name;
        }
        // A failed write must not leave a new, empty or partial profile behind.
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.name;
    }
}

TEST(ProfileFileTest, ReadOnlyFolderIsUnableToWriteAndKeepsTheFile) {
    ScratchFolder scratch;
    const std::string folder = scratch.File("ro");
    std::filesystem::create_directory(folder);
    const std::string ini = folder + "/Kalmduoennl.INI";
    const std::string before = "[Kalmduoennl]\r\nLang=1\r\n";
    // The file has to be written before the mount, because afterwards nothing in the folder can be
    // changed.
    WriteRaw(ini, before);
    // A read-only mount refuses writes even to root, which permission bits alone would not do.
    TestMount mount = TestMount::ReadOnlyBind(folder);
    // Mounting needs rights that not every environment grants, so a refusal skips the test instead
    // of failing it.
    if (!mount.ok()) GTEST_SKIP() << mount.refused();
    // One section exists and the other would have to be added, so both replacing and appending
    // meet the read-only folder.
    for (const char* section : {"Kalmduoennl", "Kalmviewennl"}) {
        try {
            WriteProfileString(ini, section, "Lang", "2");
            ADD_FAILURE() << "a read-only folder was reported as success";
        } catch (const ProfileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini);
        }
        EXPECT_EQ(ReadRaw(ini), before);
        // The failed attempt must leave no temporary in the listing either.
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"Kalmduoennl.INI"});
    }
    // Reading must go on working where writing cannot, and it must still give the old value.
    EXPECT_EQ(ReadProfileInt(ini, "Kalmduoennl", "Lang", 0), 1);
}

}  // namespace
}  // namespace kalm
