// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/record_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/order_check.h"
#include "dictionary/record_collection.h"
#include "dictionary/store.h"
#include "languages/text_tables.h"
#include "ordering/sort_key.h"
#include "platform/errors.h"

namespace kalm {
namespace {

using namespace std::string_literals;

// Every non-empty member of a record, one "name=value" per line, positions from 0; an empty
// record describes as the empty text, so a table can state exactly what decoding leaves.
std::string Describe(const RecordFields& r) {
    std::string out;
    // Only an empty text is skipped; a blank such as " " is printed, so a table notices blanks
    // that decoding kept.
    auto text = [&out](const std::string& name, const std::string& value) {
        if (!value.empty()) out += name + "=" + value + "\n";
    };
    // Codes are compared with 0, not tested for being positive, so negative codes are printed too.
    auto code = [&out](const std::string& name, int value) {
        if (value != 0) out += name + "=" + std::to_string(value) + "\n";
    };
    text("Headword", r.Headword);
    text("Variant", r.Variant);
    code("Marked", r.Marked);
    code("WordType", r.WordType);
    for (size_t k = 0; k < r.Categories.size(); ++k) {
        code("Categories[" + std::to_string(k) + "]", r.Categories[k]);
    }
    code("Gender", r.Gender);
    code("AuxVerb", r.AuxVerb);
    text("PastTense", r.PastTense);
    text("PastParticiple", r.PastParticiple);
    code("Level", r.Level);
    for (size_t k = 0; k < r.Synonyms.size(); ++k) {
        text("Synonyms[" + std::to_string(k) + "]", r.Synonyms[k]);
    }
    for (size_t k = 0; k < r.Antonyms.size(); ++k) {
        text("Antonyms[" + std::to_string(k) + "]", r.Antonyms[k]);
    }
    // Starts at group 0, although decoding numbers its groups from 1, so that a stray word in
    // group 0 shows up.
    for (size_t g = 0; g < r.Translations.size(); ++g) {
        for (size_t k = 0; k < r.Translations[g].size(); ++k) {
            text("Translations[" + std::to_string(g) + "][" + std::to_string(k) + "]",
                 r.Translations[g][k]);
        }
    }
    return out;
}

// "w1^w2^...^wn".
std::string Words(const std::string& stem, int n) {
    // Words("s", 3) gives "s1^s2^s3"; with n = 0 the result is empty.
    std::string out;
    for (int i = 1; i <= n; ++i) out += (i > 1 ? "^" : "") + stem + std::to_string(i);
    return out;
}

// "Name[0]=w1\n...": the description of the first n words of a list.
std::string WordLines(const std::string& name, const std::string& stem, int n) {
    // The index counts from 0 and the word from 1, matching Words: the first line for Synonyms and
    // "s" is "Synonyms[0]=s1".
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += name + "[" + std::to_string(i) + "]=" + stem + std::to_string(i + 1) + "\n";
    }
    return out;
}

// A record line from its fields, each followed by a grave accent as in the canonical form.
std::string Fields(std::initializer_list<std::string> fields) {
    // The last field gets its grave accent too, so eleven fields give eleven accents.
    std::string line;
    for (const std::string& field : fields) line += field + "`";
    return line;
}

// The store and the language tables are global. Resetting them on both sides of a test keeps
// changes such as GroupCount = 3 or a new FontCharset from reaching the next one.
class CodecTest : public testing::Test {
protected:
    void SetUp() override {
        ResetStore();
        ResetLanguages();
    }
    void TearDown() override {
        ResetStore();
        ResetLanguages();
    }
};

struct SplitCase {
    const char* name;
    std::string text;
    char separator;
    int lastIndex;
    std::vector<std::string> parts;  // all four parts afterwards; "untouched" marks no write
};

// Googletest prints a parameter through this function; without it a failure would show the
// struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Parts up to lastIndex that find no text are emptied, while those beyond it are not written at
// all. With "a`b`c`d" and lastIndex 1, the second part is "b" and not "b`c`d": the rest is
// dropped.
const SplitCase SplitCases[] = {
    {"NoSeparator", "abc", '`', 3, {"abc", "", "", ""}},
    {"Empty", "", '`', 3, {"", "", "", ""}},
    {"ConsecutiveSeparators", "a``b", '`', 3, {"a", "", "b", ""}},
    {"TrailingSeparator", "a^", '^', 3, {"a", "", "", ""}},
    {"OnlySeparators", "###", '#', 3, {"", "", "", ""}},
    {"TextPastLastPartIgnored", "a`b`c`d", '`', 1, {"a", "b", "untouched", "untouched"}},
    {"LastIndexZero", "a`b", '`', 0, {"a", "untouched", "untouched", "untouched"}},
    {"OtherSeparatorIsText", "a^b`c", '`', 3, {"a^b", "c", "", ""}},
};

class SplitTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, FillsPartsUpToLast) {
    const SplitCase& c = GetParam();
    std::array<std::string, 4> parts;
    parts.fill("untouched");
    // A different old value in the first part shows that even an empty text overwrites it.
    parts[0] = "old";
    SplitText(c.text, c.separator, c.lastIndex, parts);
    EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.end()), c.parts);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTextTest, testing::ValuesIn(SplitCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

// An index of 19 with room for two parts must stop at the end of the span, so "c" is dropped.
TEST(SplitTextBoundsTest, LastIndexBeyondPartsWritesNothingOutside) {
    std::array<std::string, 2> parts;
    SplitText("a`b`c", '`', 19, parts);
    EXPECT_EQ(parts[0], "a");
    EXPECT_EQ(parts[1], "b");
}

struct DecodeCase {
    const char* name;
    std::string line;
    std::string fields;  // Describe() of the decoded record
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Codes keep their low eight bits as a signed value: 300 gives 300 - 256 = 44, 200 gives -56 and
// 256 gives 0. The mark counts only when "#" is followed by "1", and the headword field ends
// there. Empty list items keep their place, so "a^^b" fills positions 0 and 2. A translation group
// that goes past twenty words keeps the first twenty and ends the whole field, so the groups after
// it are lost.
const DecodeCase DecodeCases[] = {
    {"EmptyLine", "", ""},
    {"HeadwordOnly", "house", "Headword=house\n"},
    {"VariantAndMark", "house^houses#1", "Headword=house\nVariant=houses\nMarked=1\n"},
    {"MarkBeforeVariant", "house#1^x", "Headword=house\nMarked=1\n"},
    {"MarkOtherThanOne", "x#2", "Headword=x\n"},
    {"MarkOnlyCharacter", "#1", "Marked=1\n"},
    {"MarkFollowedByMore", "x#12", "Headword=x\nMarked=1\n"},
    {"HashAtEnd", "x#", "Headword=x\n"},
    {"VariantHoldsCaret", "house^a^b", "Headword=house\nVariant=a^b\n"},
    {"VariantThenHashAtEnd", "house^v#", "Headword=house\nVariant=v\n"},
    {"VariantMarked", "huis^huizen#1`1", "Headword=huis\nVariant=huizen\nMarked=1\nWordType=1\n"},
    {"AllFields", "walk`3`12^5`2`1`walked`walked`4`stroll^hike`run`#lopen^wandelen#gehen",
     "Headword=walk\nWordType=3\nCategories[0]=12\nCategories[1]=5\nGender=2\nAuxVerb=1\n"
     "PastTense=walked\nPastParticiple=walked\nLevel=4\nSynonyms[0]=stroll\nSynonyms[1]=hike\n"
     "Antonyms[0]=run\nTranslations[2][0]=lopen\nTranslations[2][1]=wandelen\n"
     "Translations[3][0]=gehen\n"},
    {"FewerThanElevenFields", "x`1``2", "Headword=x\nWordType=1\nGender=2\n"},
    {"BlankNumericFieldsNotConverted", "x` ` ` ` ```\t", "Headword=x\n"},
    {"NumberWithLeadingBlanks", "x`  7", "Headword=x\nWordType=7\n"},
    {"CodeLowEightBits", "x`300", "Headword=x\nWordType=44\n"},
    {"CodeNegativeKept", "x`-5", "Headword=x\nWordType=-5\n"},
    {"CodeAbove127Wraps", "x`200", "Headword=x\nWordType=-56\n"},
    {"CodeFullByteIsZero", "x```256`", "Headword=x\n"},
    {"CategoryCodesLowEightBits", "x``300^-5^257",
     "Headword=x\nCategories[0]=44\nCategories[1]=-5\nCategories[2]=1\n"},
    {"CategoryEmptyItemPositional", "x``3^^7", "Headword=x\nCategories[0]=3\nCategories[2]=7\n"},
    {"CategoryBlankItem", "x`` ^4", "Headword=x\nCategories[1]=4\n"},
    {"CategorySingleBlank", "x`` `1", "Headword=x\nGender=1\n"},
    {"CategoryAtMostFive", "x``1^2^3^4^5^6",
     "Headword=x\nCategories[0]=1\nCategories[1]=2\nCategories[2]=3\nCategories[3]=4\n"
     "Categories[4]=5\n"},
    {"CategoryRestAfterFifthNotRead", "x``1^2^3^4^5^junk^",
     "Headword=x\nCategories[0]=1\nCategories[1]=2\nCategories[2]=3\nCategories[3]=4\n"
     "Categories[4]=5\n"},
    {"CategorySingleDigit", "x``9", "Headword=x\nCategories[0]=9\n"},
    {"SynonymsPositional", "x````````a^^b", "Headword=x\nSynonyms[0]=a\nSynonyms[2]=b\n"},
    {"TwentyFiveSynonymsGiveTwenty", "x````````" + Words("s", 25),
     "Headword=x\n" + WordLines("Synonyms", "s", 20)},
    {"TwentyFiveAntonymsGiveTwenty", "x`````````" + Words("a", 25),
     "Headword=x\n" + WordLines("Antonyms", "a", 20)},
    {"PastFormsKeepBlanks", "x````` went `gone ",
     "Headword=x\nPastTense= went \n"
     "PastParticiple=gone \n"},
    {"TranslationsTwoGroups", "x``````````a^b#c",
     "Headword=x\nTranslations[1][0]=a\nTranslations[1][1]=b\nTranslations[2][0]=c\n"},
    {"TranslationsEmptyFirstGroup", "x``````````#house", "Headword=x\nTranslations[2][0]=house\n"},
    {"TranslationsNineGroups", "x``````````1#2#3#4#5#6#7#8#9",
     "Headword=x\nTranslations[1][0]=1\nTranslations[2][0]=2\nTranslations[3][0]=3\n"
     "Translations[4][0]=4\nTranslations[5][0]=5\nTranslations[6][0]=6\n"
     "Translations[7][0]=7\nTranslations[8][0]=8\n"},
    {"TranslationsTwentyWordsKeepLaterGroups", "x``````````" + Words("t", 20) + "#later",
     "Headword=x\n" + WordLines("Translations[1]", "t", 20) + "Translations[2][0]=later\n"},
    {"TranslationsGroupOfTwentyOneEndsField", "x``````````a#" + Words("t", 21) + "#later#more",
     "Headword=x\nTranslations[1][0]=a\n" + WordLines("Translations[2]", "t", 20)},
    {"TranslationsTwentyWordsAndCaretEndField", "x``````````" + Words("t", 20) + "^#later",
     "Headword=x\n" + WordLines("Translations[1]", "t", 20)},
    {"FieldsPastTenIgnored", "x``````````a`5`b`c^d", "Headword=x\nTranslations[1][0]=a\n"},
    {"MoreThanTwentyFields", "x`1" + std::string(30, '`') + "z", "Headword=x\nWordType=1\n"},
};

class DecodeRecordTest : public CodecTest, public testing::WithParamInterface<DecodeCase> {};

// Runs on a freshly reset store. The line itself must come through unchanged, as decoding only
// reads it.
TEST_P(DecodeRecordTest, DecodesFields) {
    const DecodeCase& c = GetParam();
    WordRecordBuffer& record = Store().WordRecord[1];
    record.RecordLine = c.line;
    DecodeRecord(1);
    EXPECT_EQ(Describe(record), c.fields);
    EXPECT_EQ(record.RecordLine, c.line);
}

// The same table on a record that is already full: whatever the short line does not mention has to
// be emptied.
TEST_P(DecodeRecordTest, OverwritesEarlierRecord) {
    const DecodeCase& c = GetParam();
    WordRecordBuffer& record = Store().WordRecord[2];
    // Fills the lists to their twentieth place and puts words in all eight groups, the six "#x"
    // being groups 3 to 8, so leftovers anywhere are noticed.
    record.RecordLine = "old^older#1`9`1^2^3^4^5`9`9`p`pp`9`" + Words("s", 20) + "`" +
                        Words("a", 20) + "`" + Words("t", 20) + "#" + Words("u", 20) +
                        "#x#x#x#x#x#x";
    DecodeRecord(2);
    record.RecordLine = c.line;
    DecodeRecord(2);
    EXPECT_EQ(Describe(record), c.fields);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeRecordTest, testing::ValuesIn(DecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             return std::string(info.param.name);
                         });

// A line that cannot be converted, with the error text and the state the record is left in.
struct BadDecodeCase {
    const char* name;
    std::string line;
    std::string message;
    std::string fieldsBefore;  // what the record holds when decoding stopped
};

void PrintTo(const BadDecodeCase& c, std::ostream* os) { *os << c.name; }

// The order of conversion shows in LevelBadAfterOtherCodes: its categories "3^x" are faulty too,
// yet the error names 'L', so the categories are converted after the level. A trailing caret
// belongs to the last item, hence '3^' in the message. 4294967296 is 2 to the power 32, one more
// than 32 bits can hold.
const BadDecodeCase BadDecodeCases[] = {
    {"WordTypeLetters", "x`abc`3", "'abc' is not a valid integer value", "Headword=x\n"},
    {"WordTypeTrailingBlank", "x`5 ", "'5 ' is not a valid integer value", "Headword=x\n"},
    {"WordTypeTooBig", "x`4294967296", "'4294967296' is not a valid integer value", "Headword=x\n"},
    {"GenderBad", "x`1``2x", "'2x' is not a valid integer value", "Headword=x\nWordType=1\n"},
    {"AuxVerbBad", "x`1``2`-", "'-' is not a valid integer value",
     "Headword=x\nWordType=1\nGender=2\n"},
    {"LevelBadAfterOtherCodes", "x`1`3^x`2`1```L", "'L' is not a valid integer value",
     "Headword=x\nWordType=1\nGender=2\nAuxVerb=1\n"},
    {"CategoryEndsInCaret", "x`1`3^", "'3^' is not a valid integer value",
     "Headword=x\nWordType=1\n"},
    {"CategoryOnlyCaret", "x`1`^", "'^' is not a valid integer value", "Headword=x\nWordType=1\n"},
    {"CategoryFifthEndsInCaret", "x``1^2^3^4^5^", "'5^' is not a valid integer value",
     "Headword=x\nCategories[0]=1\nCategories[1]=2\nCategories[2]=3\nCategories[3]=4\n"},
    {"CategoryLetters", "x`1`3^x^4", "'x' is not a valid integer value",
     "Headword=x\nWordType=1\nCategories[0]=3\n"},
};

class DecodeRecordErrorTest : public CodecTest,
                              public testing::WithParamInterface<BadDecodeCase> {};

// Decoding does not roll back. Fields converted before the fault stay in the record, so code that
// catches the error finds it partly filled.
TEST_P(DecodeRecordErrorTest, ThrowsConvertErrorKeepingEarlierFields) {
    const BadDecodeCase& c = GetParam();
    WordRecordBuffer& record = Store().WordRecord[3];
    record.RecordLine = c.line;
    try {
        DecodeRecord(3);
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "no error for " << c.line;
    } catch (const ConvertError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(Describe(record), c.fieldsBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeRecordErrorTest, testing::ValuesIn(BadDecodeCases),
                         [](const testing::TestParamInfo<BadDecodeCase>& info) {
                             return std::string(info.param.name);
                         });

// The decoding tables' lines and many generated lines made of separators, digits, blanks and
// other bytes: mostly well-formed fields of the record format, now and then a fault.
std::vector<std::string> SampleLines() {
    std::vector<std::string> lines;
    for (const DecodeCase& c : DecodeCases) lines.push_back(c.line);
    for (const BadDecodeCase& c : BadDecodeCases) lines.push_back(c.line);
    // The fixed seed gives the same lines on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(2024);
    // Picks entries with equal chance, so writing "" twice in a list doubles the share of empty
    // fields.
    auto pickFrom = [&random](const auto& choices) {
        return choices[std::uniform_int_distribution<size_t>(0, std::size(choices) - 1)(random)];
    };
    auto randomText = [&random](const std::string& alphabet, int maxLength) {
        std::string text;
        // The length is drawn once and counted down; both 0 and maxLength can occur.
        for (int n = std::uniform_int_distribution<int>(0, maxLength)(random); n > 0; --n) {
            text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        }
        return text;
    };
    // Mixes good codes with blanks, a leading blank, a minus sign and texts that fail to convert,
    // so that both outcomes turn up.
    const std::string codes[] = {"", "", "1", "07", "12", " ", " 3", "x", "3^", "-2", "\x01"};
    const std::string categoryFields[] = {"",     "",  "3",  "3^12", "1^2^3^4^5^6",
                                          "3^^7", "^", "3^", "x"};
    // The zero byte is added to a std::string, because a plain literal would end at it. The
    // repeated separators make them more frequent in the text.
    const std::string anything = "`````^^^###0123 9aX-\xe9\x01"s + '\0';
    const std::string words = "^^^##ab 1\xe9\x01"s + '\0';
    for (int i = 0; i < 3000; ++i) {
        // Fields of the record format, mostly well-formed, with now and then a fault.
        std::string line = randomText(words, 12);
        // Runs to field 12, beyond the last one decoding reads, so ignored fields occur as well.
        for (int field = 1; field <= 12; ++field) {
            line += '`';
            if (field == 2) {
                line += pickFrom(categoryFields);
            } else if (field == 1 || field == 3 || field == 4 || field == 7) {
                line += pickFrom(codes);
            } else {
                // Field 10 may grow to 90 characters, long enough for groups with more than twenty
                // words; the other fields stay short.
                line += randomText(words, field == 10 ? 90 : 8);
            }
        }
        // Cuts the line at a random place, from nothing to its full length, so that lines end
        // inside a number, a word or a run of separators.
        line.resize(std::uniform_int_distribution<size_t>(0, line.size())(random));
        lines.push_back(line);
        lines.push_back(randomText(anything, 70));
    }
    // One word over the limit against exactly at the limit: the first loses "late", the second
    // keeps it.
    lines.push_back("x``````````" + Words("t", 21) + "#late");
    lines.push_back("x``````````" + Words("t", 20) + "#late");
    // A group one word short of too many, the next group's words close behind it, at every
    // place of the eight-byte words a scan may read.
    for (const std::string pad : {"", "p", "pp", "ppp", "pppp", "ppppp", "pppppp", "ppppppp"}) {
        // The padding moves the twenty words by 0 to 7 bytes. They fill the group without
        // overflowing it, so the following groups must still be read.
        lines.push_back("x``````````" + pad + Words("t", 20) + "#a^b^c#d");
    }
    return lines;
}

// GlanceRecord must read a line exactly as DecodeRecord does: the same error for the same
// text, the same headword, the same first word of every group. Checked on the decoding
// tables and on many generated lines made of separators, digits, blanks and other bytes, also
// with fewer translation groups.
TEST_F(CodecTest, GlanceReadsEveryLineAsDecodingDoes) {
    const std::vector<std::string> lines = SampleLines();
    WordRecordBuffer& record = Store().WordRecord[2];
    // Eight groups and then three, since both readers must obey GroupCount in the same way.
    for (const uint8_t groups : {uint8_t{8}, uint8_t{3}}) {
        Store().GroupCount = groups;
        for (const std::string& line : lines) {
            record.RecordLine = line;
            // Stays empty when decoding succeeds, so one string holds both whether it failed and
            // how.
            std::string decodeError;
            try {
                DecodeRecord(2);
            } catch (const ConvertError& e) {
                decodeError = e.what();
            }
            // Goes one group past either end; for groups 0 and LanguageCount + 1 the first
            // translation must be empty.
            for (int group = 0; group <= LanguageCount + 1; ++group) {
                const std::string where = "groups " + std::to_string(groups) + ", group " +
                                          std::to_string(group) + ", line " + line;
                try {
                    const RecordGlance glance = GlanceRecord(line, group);
                    // Reached only if the glance did not throw, so decoding must have succeeded
                    // too. The reverse is checked in the handler, where an error from the glance
                    // alone meets an empty decodeError.
                    ASSERT_EQ(decodeError, "") << where;
                    ASSERT_EQ(glance.Headword, record.Headword) << where;
                    // Guards the index into Translations, which is read only for groups 1 to
                    // LanguageCount.
                    const bool inTable = group >= 1 && group <= LanguageCount;
                    ASSERT_EQ(glance.FirstTranslation,
                              inTable ? record.Translations[group][0] : std::string())
                        << where;
                } catch (const ConvertError& e) {
                    ASSERT_EQ(std::string(e.what()), decodeError) << where;
                }
            }
        }
    }
}

// What the word list reads of a line without decoding it is what decoding gives: the headword,
// and for every group whether its first translation is present; the glance says the same.
TEST_F(CodecTest, HeadwordAndPresentGroupsAreWhatDecodingGives) {
    WordRecordBuffer& record = Store().WordRecord[2];
    size_t withGroups = 0;
    for (const uint8_t groups : {uint8_t{8}, uint8_t{3}}) {
        Store().GroupCount = groups;
        for (const std::string& line : SampleLines()) {
            record.RecordLine = line;
            try {
                DecodeRecord(2);
            } catch (const ConvertError&) {
                continue;  // the glance's test covers failing lines
            }
            // One bit a group, group 1 in the lowest: first translations in groups 1 and 3 give 1
            // + 4 = 5.
            uint8_t expected = 0;
            for (int g = 1; g <= LanguageCount; ++g) {
                if (IsPresent(record.Translations[g][0])) expected |= 1u << (g - 1);
            }
            // The headword is read straight from the line, so it must follow the same rules for
            // "^" and "#" as decoding does.
            ASSERT_EQ(HeadwordOf(line), record.Headword) << line;
            ASSERT_EQ(PresentFirstTranslations(line), expected)
                << "groups " << +groups << ", " << line;
            ASSERT_EQ(GlanceRecord(line, 1).PresentGroups, expected) << line;
            withGroups += expected != 0;
        }
    }
    // Guards against an empty success: if the samples seldom held translations, the comparisons
    // above would mostly be of 0 with 0.
    EXPECT_GT(withGroups, 500u);
}

TEST_F(CodecTest, DecodingScratchSlotLeavesOtherSlotsUnchanged) {
    const std::string line =
        Fields({"huis^huizen", "1", "3", "2", "", "", "", "1", "woning", "flat", "house#huis"});
    // The language slots all get the same record, so one description serves for checking them all.
    for (int s = 1; s <= LanguageCount; ++s) {
        Store().WordRecord[s].RecordLine = line;
        DecodeRecord(s);
    }
    const std::string before = Describe(Store().WordRecord[1]);
    // If decoding had left nothing, "unchanged" would prove nothing.
    ASSERT_NE(before, "");

    // Slot 0 is the scratch slot. Its line differs from the others in the fields it fills, so a
    // write that reached a neighbour would show.
    Store().WordRecord[0].RecordLine =
        Fields({"ander", "2", "5", "1", "", "", "", "", "x", "y", "z"});
    DecodeRecord(0);
    EXPECT_EQ(Describe(Store().WordRecord[0]),
              "Headword=ander\nWordType=2\nCategories[0]=5\n"
              "Gender=1\nSynonyms[0]=x\nAntonyms[0]=y\n"
              "Translations[1][0]=z\n");
    for (int s = 1; s <= LanguageCount; ++s) {
        EXPECT_EQ(Describe(Store().WordRecord[s]), before) << "slot " << s;
        EXPECT_EQ(Store().WordRecord[s].RecordLine, line) << "slot " << s;
    }
}

TEST_F(CodecTest, ClearRecordKeepsLineOnly) {
    WordRecordBuffer& record = Store().WordRecord[4];
    // Puts something in all the fields, with eight translation groups from t to zz, so that
    // clearing has each kind of member to empty.
    record.RecordLine = "x^v#1`1`2^3`4`5`p`q`6`s`a`t#u#v#w#x#y#z#zz";
    DecodeRecord(4);
    ASSERT_NE(Describe(record), "");
    ClearRecord(4);
    EXPECT_EQ(Describe(record), "");
    // Clearing empties the decoded members but keeps the line, so the record could be decoded
    // again from it.
    EXPECT_EQ(record.RecordLine, "x^v#1`1`2^3`4`5`p`q`6`s`a`t#u#v#w#x#y#z#zz");
}

// Clearing empties only the positions a decode filled; words put anywhere else by other
// means must still go.
TEST_F(CodecTest, ClearingAlsoEmptiesWordsNotPutThereByDecoding) {
    const std::string full = "old`1````````" + Words("s", 20) + "`" + Words("a", 20) + "`" +
                             Words("t", 20) + "#" + Words("u", 20) + "#x#x#x#x#x#x";
    // Decoding this line fills only the headword and one word of group 2, so words placed
    // elsewhere lie outside what that decode wrote.
    const std::string shortLine = "short``````````#one";
    // Each case disturbs a decoded record by another route; the loop below then decodes over it,
    // and later clears it.
    struct Case {
        std::function<void(WordRecordBuffer&)> disturb;
        const char* name;
    };
    const Case cases[] = {
        {[](WordRecordBuffer& r) {
             // The last places of the lists, far from anything the short line filled.
             r.Synonyms[19] = "late";
             r.Antonyms[5] = "late";
             r.Translations[8][19] = "late";
         },
         "WrittenDirectly"},
        {[](WordRecordBuffer& r) {
             // Writes through an iterator and through a span, where no index operator of the outer
             // record is involved.
             for (std::string& word : r.Translations[4]) word = "every";
             std::span<std::string> synonyms(r.Synonyms);
             synonyms[12] = "through a span";
         },
         "WrittenThroughIteratorsAndSpans"},
        {[&full](WordRecordBuffer& r) {
             // The saved record is restored over a record decoded from a shorter line.
             r.RecordLine = full;
             DecodeRecord(3);
             // Saves the full record, decodes a shorter line over it and restores. The restored
             // words then lie where the latest decode put none, and must still be found by the
             // next clearing.
             SaveRecords();
             r.RecordLine = "mid``````````#a^b";
             DecodeRecord(3);
             RestoreRecords();
         },
         "RestoredFromSavedRecords"},
        {[](WordRecordBuffer& r) { r = WordRecordBuffer{}; }, "FreshBuffer"},
    };
    for (const Case& c : cases) {
        WordRecordBuffer& record = Store().WordRecord[3];
        record.RecordLine = shortLine;
        DecodeRecord(3);
        c.disturb(record);
        record.RecordLine = shortLine;
        // First half: decoding over the disturbed record must leave exactly what the short line
        // says.
        DecodeRecord(3);
        EXPECT_EQ(Describe(record), "Headword=short\nTranslations[2][0]=one\n") << c.name;
        // Second half: the record is disturbed again, because the decode has just cleaned it, and
        // ClearRecord has to empty it alone.
        c.disturb(record);
        ClearRecord(3);
        EXPECT_EQ(Describe(record), "") << c.name;
    }
}

// One slot past the top and one below 0: both calls must throw before they touch memory outside
// the buffers.
TEST_F(CodecTest, SlotOutsideBuffersIsRefused) {
    EXPECT_THROW(DecodeRecord(9), std::out_of_range);
    EXPECT_THROW(ClearRecord(-1), std::out_of_range);
}

// fill sets members on an empty record; line is the exact text that encoding must produce.
struct EncodeCase {
    const char* name;
    std::function<void(RecordFields&)> fill;
    std::string line;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// The canonical line has eleven fields, each closed by a grave accent, and with eight groups the
// translations hold seven "#". The word type is written even when it is 0 or negative; gender,
// auxiliary verb, level and categories only when above 0.
const EncodeCase EncodeCases[] = {
    {"EmptyRecord", [](RecordFields&) {}, "`0`````````#######`"},
    {"HeadwordAndVariant",
     [](RecordFields& r) {
         r.Headword = "house";
         r.Variant = "houses";
         // The mark is set here, yet the expected line holds no "#1": encoding does not write it.
         r.Marked = 1;
     },
     "house^houses`0`````````#######`"},
    {"BlankVariantLeftOut",
     [](RecordFields& r) {
         r.Headword = "house";
         // A variant of blanks counts as none, so its caret is left out too.
         r.Variant = " ";
     },
     "house`0`````````#######`"},
    {"CodesAboveZeroWritten",
     [](RecordFields& r) {
         r.Headword = "go";
         r.WordType = 3;
         r.Gender = 2;
         r.AuxVerb = 1;
         r.Level = 4;
     },
     "go`3``2`1```4```#######`"},
    {"NegativeCodes",
     [](RecordFields& r) {
         r.WordType = -5;
         r.Gender = -1;
         r.AuxVerb = -2;
         r.Level = -3;
     },
     "`-5`````````#######`"},
    {"CategoriesSortedOnce",
     [](RecordFields& r) {
         // The zero is an empty place and the second 7 a duplicate, which leaves 1^3^7.
         r.Categories = {7, 3, 7, 0, 1};
     },
     "`0`1^3^7````````#######`"},
    {"NegativeCategoryLeftOut",
     [](RecordFields& r) {
         r.Categories = {4, -5, 0, 0, 0};
     },
     "`0`4````````#######`"},
    {"PastForms",
     [](RecordFields& r) {
         r.Headword = "go";
         r.PastTense = "went";
         r.PastParticiple = "gone";
     },
     "go`0````went`gone````#######`"},
    {"SynonymEqualToHeadwordLeftOut",
     [](RecordFields& r) {
         r.Headword = "walk";
         r.Synonyms[0] = "walk";
         r.Synonyms[1] = "stroll";
     },
     Fields({"walk", "0", "", "", "", "", "", "", "stroll", "", "#######"})},
    {"SynonymsSameKeyGiveOne",
     [](RecordFields& r) {
         // "go" is dropped as the headword and "Walk" because it shares its key with "walk"; of
         // two equal keys the earlier word stays.
         r.Headword = "go";
         r.Synonyms[0] = "walk";
         r.Synonyms[1] = "go";
         r.Synonyms[2] = "Walk";
     },
     Fields({"go", "0", "", "", "", "", "", "", "walk", "", "#######"})},
    {"SynonymsOrderedByKey",
     [](RecordFields& r) {
         // Gaps between the words do not matter. By bytes \xC4 would come after "b"; the key puts
         // the word first.
         r.Headword = "x";
         r.Synonyms[0] = "pear";
         r.Synonyms[3] = "\xC4pfel";
         r.Synonyms[5] = "banana";
     },
     Fields({"x", "0", "", "", "", "", "", "", "\xC4pfel^banana^pear", "", "#######"})},
    {"AntonymEqualToSynonymLeftOut",
     [](RecordFields& r) {
         // Of the two antonyms "big" is dropped, because it is already written as a synonym.
         r.Headword = "large";
         r.Synonyms[0] = "big";
         r.Antonyms[0] = "small";
         r.Antonyms[1] = "big";
     },
     Fields({"large", "0", "", "", "", "", "", "", "big", "small", "#######"})},
    {"AntonymEqualToHeadwordOnlySynonymStays",
     [](RecordFields& r) {
         // The headword is left out of the synonyms only. Since "big" is then no written synonym,
         // nothing removes it from the antonyms.
         r.Headword = "big";
         r.Synonyms[0] = "big";
         r.Antonyms[0] = "big";
     },
     Fields({"big", "0", "", "", "", "", "", "", "", "big", "#######"})},
    {"TranslationGroups",
     [](RecordFields& r) {
         // Groups 2, 3 and 8 are filled. The five "#" between Haus and casa step from group 3 to
         // group 8.
         r.Headword = "house";
         r.Translations[2][0] = "huis";
         r.Translations[2][1] = "woning";
         r.Translations[3][0] = "Haus";
         r.Translations[8][0] = "casa";
     },
     "house`0`````````#huis^woning#Haus#####casa`"},
    {"TranslationsStopAtFirstBlank",
     [](RecordFields& r) {
         // Position 2 is empty, so writing stops there and "d" is lost. Whoever fills a group must
         // leave no gaps.
         r.Translations[1][0] = "a";
         r.Translations[1][1] = "b";
         r.Translations[1][3] = "d";
     },
     "`0`````````a^b#######`"},
    {"TranslationBlankFirstWordStillWritten",
     [](RecordFields& r) {
         // The stop at a blank applies from the second word on; a blank first word is written as
         // it is, and the next word follows.
         r.Translations[1][0] = " ";
         r.Translations[1][1] = "b";
     },
     "`0````````` ^b#######`"},
};

class EncodeRecordTest : public CodecTest, public testing::WithParamInterface<EncodeCase> {};

TEST_P(EncodeRecordTest, WritesCanonicalLine) {
    const EncodeCase& c = GetParam();
    WordRecordBuffer& record = Store().WordRecord[1];
    // Some text is already there, so an encoder that appended instead of replacing would fail.
    record.RecordLine = "old line";
    c.fill(record);
    EncodeRecord(1);
    EXPECT_EQ(record.RecordLine, c.line);
}

// Decoding the canonical line and encoding again gives the same line.
TEST_P(EncodeRecordTest, CanonicalLineIsFixedPoint) {
    const EncodeCase& c = GetParam();
    WordRecordBuffer& record = Store().WordRecord[1];
    c.fill(record);
    EncodeRecord(1);
    // Compared with its own first result, not with the table: the test asks for stability,
    // whatever the form is.
    const std::string first = record.RecordLine;
    DecodeRecord(1);
    EncodeRecord(1);
    EXPECT_EQ(record.RecordLine, first);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodeRecordTest, testing::ValuesIn(EncodeCases),
                         [](const testing::TestParamInfo<EncodeCase>& info) {
                             return std::string(info.param.name);
                         });

struct RoundTripCase {
    const char* name;
    int slot;
    std::string line;
    std::string canonical;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// In the full record 12^5^12 becomes 5^12, Stroll goes as a duplicate of stroll, and hike leaves
// the antonyms because it is a synonym. The mark, the auxiliary verb 0 and the field after the
// translations disappear, and a "#" is added for the absent eighth group. In slot 3 "sich waschen"
// and "Waschen" share a key, so the first one stays.
const RoundTripCase RoundTripCases[] = {
    {"FullRecord", 1,
     "walk^walks#1`3`12^5^12`2`0`walked`walked`4`stroll^hike^Stroll`run^hike`#lopen^wandelen#"
     "gehen#marcher##caminar^andar#camminare`ignored`",
     "walk^walks`3`5^12`2``walked`walked`4`hike^stroll`run`#lopen^wandelen#gehen#marcher##"
     "caminar^andar#camminare#`"},
    {"MarkerSlot3", 3, Fields({"waschen", "2", "", "", "", "", "", "", "sich waschen^Waschen"}),
     Fields({"waschen", "2", "", "", "", "", "", "", "sich waschen", "", "#######"})},
    {"HeadwordOnly", 2, "huis", "huis`0`````````#######`"},
    {"EmptyLine", 4, "", "`0`````````#######`"},
};

class RoundTripTest : public CodecTest, public testing::WithParamInterface<RoundTripCase> {};

// A second round must give the same line; otherwise a file would change each time it was read and
// written.
TEST_P(RoundTripTest, EncodesCanonicallyAndStays) {
    const RoundTripCase& c = GetParam();
    WordRecordBuffer& record = Store().WordRecord[c.slot];
    record.RecordLine = c.line;
    DecodeRecord(c.slot);
    EncodeRecord(c.slot);
    EXPECT_EQ(record.RecordLine, c.canonical);
    DecodeRecord(c.slot);
    EncodeRecord(c.slot);
    EXPECT_EQ(record.RecordLine, c.canonical);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, testing::ValuesIn(RoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CodecTest, EncodeWritesGroupCountGroups) {
    // Three groups are joined by two "#", and the word in group 4 is not written although the
    // record holds it.
    Store().GroupCount = 3;
    Store().WordRecord[1].Headword = "x";
    Store().WordRecord[1].Translations[4][0] = "beyond";
    EncodeRecord(1);
    EXPECT_EQ(Store().WordRecord[1].RecordLine, "x`0`````````##`");
}

// A merge encodes in the scratch slot; its words keep apart by their own language's keys.
TEST_F(CodecTest, ScratchEncodeUsesKeysOfNamedSlot) {
    // Changes the keys of slot 5 only, so the scratch slot's own keys treat the same words
    // differently.
    Languages().FontCharset[5] = 222;
    WordRecordBuffer& scratch = Store().WordRecord[0];
    scratch.Headword = "\xA1";
    scratch.Synonyms[0] = "\xC1\xC0";
    scratch.Synonyms[1] = "\xC0\xC1";
    // The second argument names the slot whose keys apply. Under slot 5 the two words have
    // different keys, so both stay and are put in order.
    EncodeRecord(0, 5);
    EXPECT_EQ(scratch.RecordLine,
              Fields({"\xA1", "0", "", "", "", "", "", "", "\xC0\xC1^\xC1\xC0", "", "#######"}));

    // Set again so that the second encode starts from the same order, whatever the first one left
    // in the record.
    scratch.Synonyms[0] = "\xC1\xC0";
    scratch.Synonyms[1] = "\xC0\xC1";
    EncodeRecord(0);  // scratch keys fold both to the same key
    EXPECT_EQ(scratch.RecordLine,
              Fields({"\xA1", "0", "", "", "", "", "", "", "\xC1\xC0", "", "#######"}));
}

// sorted has as many elements as words: a word removed as a duplicate leaves an empty text at the
// end.
struct WordListCase {
    const char* name;
    int slot;
    std::vector<std::string> words;
    std::vector<std::string> sorted;
};

void PrintTo(const WordListCase& c, std::ostream* os) { *os << c.name; }

// Order and equality go by key, so 9 comes before 10, and "be able" equals "able" in slot 1 but
// not in slot 3. Of words with equal keys the one in front stays. Punctuation gives an empty key
// but is not a blank word: "..." stays and "!!" is dropped as its duplicate. Words that begin with
// a blank or a tab move behind the others in their old order.
const WordListCase WordListCases[] = {
    {"Ascending", 1, {"pear", "apple", "fig"}, {"apple", "fig", "pear"}},
    {"EqualKeysKeepFrontWord", 1, {"Apple", "apple"}, {"Apple", ""}},
    {"EqualKeysMetAfterExchange", 1, {"pear", "apple", "Apple"}, {"apple", "pear", ""}},
    {"BlanksLast", 1, {"", "", "b", "a"}, {"a", "b", "", ""}},
    {"BlankWordsStayAmongBlanks", 1, {" ", "b", "\tz"}, {"b", " ", "\tz"}},
    {"MarkerOfSlotGivesSameKey", 1, {"be able", "able", "zebra"}, {"be able", "zebra", ""}},
    {"MarkerOfOtherSlotDiffers", 3, {"be able", "able"}, {"able", "be able"}},
    {"DigitsByValue", 1, {"10", "9", "100"}, {"9", "10", "100"}},
    {"AccentsFolded",
     3,
     {"\xFC"
      "ber",
      "Uber", "abend"},
     {"abend",
      "\xFC"
      "ber",
      ""}},
    {"PunctuationWordAfterBlankKept", 1, {"", "..."}, {"...", ""}},
    {"PunctuationWordsShareEmptyKey", 1, {"...", "!!"}, {"...", ""}},
    {"SingleWord", 1, {"x"}, {"x"}},
    {"Empty", 1, {}, {}},
};

class SortWordListTest : public CodecTest, public testing::WithParamInterface<WordListCase> {};

// The list is sorted in place, so a copy of the constant table entry is used.
TEST_P(SortWordListTest, OrdersByKeyOncePerKey) {
    const WordListCase& c = GetParam();
    std::vector<std::string> words = c.words;
    SortWordList(c.slot, words);
    EXPECT_EQ(words, c.sorted);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortWordListTest, testing::ValuesIn(WordListCases),
                         [](const testing::TestParamInfo<WordListCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CodecTest, SortWordListOfFortyMergedWords) {
    // Two lists of twenty as a merge unites them: each word twice, once capitalised.
    std::vector<std::string> words;
    // The small letters go in backwards and the capitals forwards, so equal keys start far apart
    // and the sort has to bring them together.
    for (int i = 19; i >= 0; --i) words.push_back("w" + std::string(1, static_cast<char>('a' + i)));
    for (int i = 0; i < 20; ++i) words.push_back("W" + std::string(1, static_cast<char>('A' + i)));
    SortWordList(1, words);
    for (int i = 0; i < 20; ++i) {
        // Compares keys and not words, which leaves open which of the two spellings survived.
        EXPECT_EQ(SortKey(1, words[static_cast<size_t>(i)]),
                  "W" + std::string(1, static_cast<char>('A' + i)))
            << "position " << i;
    }
    // Of forty words twenty were duplicates; their places are emptied and stand last, and the list
    // keeps its length.
    for (size_t i = 20; i < words.size(); ++i) EXPECT_EQ(words[i], "") << "position " << i;
}

struct CategoryCase {
    const char* name;
    std::array<int8_t, MaxCategories> codes;
    std::array<int8_t, MaxCategories> sorted;
};

void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

// Zero marks an empty place and goes last, while a negative code is a value and sorts before the
// positive ones. {7, 3, 7, 0, 1} becomes {1, 3, 7, 0, 0}: the second 7 and the zero leave two
// empty places.
const CategoryCase CategoryCases[] = {
    {"DuplicatesAndZero", {7, 3, 7, 0, 1}, {1, 3, 7, 0, 0}},
    {"AllZero", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    {"OnlyLast", {0, 0, 0, 0, 5}, {5, 0, 0, 0, 0}},
    {"AllEqual", {5, 5, 5, 5, 5}, {5, 0, 0, 0, 0}},
    {"Descending", {99, 50, 20, 10, 1}, {1, 10, 20, 50, 99}},
    {"NegativeFirst", {3, -5, 0, 2, 0}, {-5, 2, 3, 0, 0}},
    {"DuplicatesApart", {4, 2, 4, 2, 4}, {2, 4, 0, 0, 0}},
};

class SortCategoryCodesTest : public CodecTest, public testing::WithParamInterface<CategoryCase> {};

TEST_P(SortCategoryCodesTest, AscendingOnceZerosLast) {
    const CategoryCase& c = GetParam();
    // Only the categories are set, as the function works on them without a decoded line.
    Store().WordRecord[6].Categories = c.codes;
    SortCategoryCodes(6);
    EXPECT_EQ(Store().WordRecord[6].Categories, c.sorted);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortCategoryCodesTest, testing::ValuesIn(CategoryCases),
                         [](const testing::TestParamInfo<CategoryCase>& info) {
                             return std::string(info.param.name);
                         });

// A worker decodes into buffers of its own; the store's stay as they were.
TEST_F(CodecTest, AWorkerDecodesIntoItsOwnBuffers) {
    Store().WordRecord[1].RecordLine = Fields({"huis", "1"});
    DecodeRecord(1);
    std::thread([] {
        // While this object lives, RecordBuffer in this thread gives its buffers instead of the
        // store's, so it must be created before the first decode.
        WorkerRecords buffers;
        RecordBuffer(1).RecordLine = Fields({"fiets", "2"});
        DecodeRecord(1);
        EncodeRecord(1);
        EXPECT_EQ(RecordBuffer(1).Headword, "fiets");
    }).join();
    // Checked after join, so the worker has finished. This thread still gets the store's buffer.
    EXPECT_EQ(&RecordBuffer(1), &Store().WordRecord[1]);
    EXPECT_EQ(Store().WordRecord[1].Headword, "huis");
    // Still the short line: the worker's EncodeRecord would have put the canonical form here had
    // it reached the store.
    EXPECT_EQ(Store().WordRecord[1].RecordLine, Fields({"huis", "1"}));
}

// Records added out of their order, in collections filled apart and appended, sort and merge
// as the same records added in order, on one piece of work or several.
TEST_F(CodecTest, ACollectionKeepsTheOrderItsRecordsName) {
    for (const size_t words : {size_t{3}, size_t{20000}}) {
        std::vector<std::string> lines;
        // 7919 has no factor in common with 3 or 20000, so i * 7919 modulo the word count visits
        // each word once in every stretch of that many lines, three times in all, with its records
        // far apart.
        for (size_t i = 0; i < words * 3; ++i) {
            // Three records a word, each with a translation and a past tense of its own, so
            // that the order of merging shows in the lists and in the values replaced.
            const std::string word = "w" + std::to_string((i * 7919) % words);
            lines.push_back(Fields({word, "2", "", "", "", "past" + std::to_string(i), "", "",
                                    "", "", "t" + std::to_string(i)}));
        }
        RecordCollection inOrder(1);
        // Without a stated position, records take the order in which they are added.
        for (const std::string& line : lines) inOrder.Add(line);
        std::vector<size_t> shuffled(lines.size());
        for (size_t i = 0; i < shuffled.size(); ++i) shuffled[i] = i;
        // A fixed seed, so the same shuffle comes back on each run with the same library.
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        RecordCollection apart(1);
        RecordCollection second(1);
        // Even turns go to one collection and odd turns to the other. The position passed along is
        // i + 1, the line's place in the unshuffled list counted from 1, and it is all that can
        // bring the original order back.
        for (size_t k = 0; k < shuffled.size(); ++k) {
            const size_t i = shuffled[k];
            (k % 2 == 0 ? apart : second).Add(lines[i], 0, static_cast<uint32_t>(i + 1));
        }
        // Appending must carry the stated positions over and leave the source empty.
        apart.Append(std::move(second));
        EXPECT_EQ(second.Count(), 0u);
        ASSERT_EQ(apart.Count(), lines.size());

        // Three records a word merge into one, so two a word disappear: 6 for 3 words, 40000 for
        // 20000.
        EXPECT_EQ(inOrder.SortAndMerge(), words * 2);
        EXPECT_EQ(apart.SortAndMerge(), words * 2);
        // Equal lines mean that the merges also ran in the same order, since the past tense that
        // remains depends on which record came last.
        EXPECT_TRUE(apart.Lines() == inOrder.Lines()) << words;
        EXPECT_TRUE(apart.MergedAwayLines() == inOrder.MergedAwayLines()) << words;
        EXPECT_EQ(apart.MergedAwayLines().size(), words * 2);
        EXPECT_EQ(apart.DroppedInMerges(), inOrder.DroppedInMerges());
    }
}

}  // namespace
}  // namespace kalm
