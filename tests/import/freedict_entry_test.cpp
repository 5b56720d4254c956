// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/freedict_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/freedict_records.h"

namespace kalm {
namespace {

// Pins down, with tables of small cases, how the text of a dictionary entry is parsed, how its
// words are encoded for a code page, what its tags mean and how its lists are split. The
// parameterised suites follow one path: a case struct holds the input and the expected result, a
// single test body calls the code under test, and the case's name ends up in the test's name.
// Parsed entries are first flattened to one line of text, so a case can be written and compared as
// a plain string. The cases share no state and touch no files.
std::string Render(const FreedictWord& word) {
    std::string text = word.Text;
    // A word without tags gets no angle brackets at all, so "Aal" with the tag masc becomes
    // "Aal<masc>" while an untagged word stays bare.
    if (!word.Tags.empty()) {
        text += "<";
        for (size_t i = 0; i < word.Tags.size(); ++i) text += (i > 0 ? "," : "") + word.Tags[i];
        text += ">";
    }
    return text;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    // The bar goes before every item except the first, so an empty list gives an empty string. A
    // comma would be ambiguous here, because an item may hold one itself, as "2,5 Liter" does.
    for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "|" : "") + items[i];
    return text;
}

// "headword<tags> = translation<tags>|translation ; synonyms ; forms"
std::string Render(const FreedictEntry& entry) {
    // The separators are written even when a part is empty, which is why an empty entry is
    // expected as " =  ;  ; " and why the blanks in the expected strings matter.
    std::vector<std::string> translations;
    for (const FreedictWord& word : entry.Translations) translations.push_back(Render(word));
    return Render(entry.Headword) + " = " + Joined(translations) + " ; " + Joined(entry.Synonyms) +
           " ; " + Joined(entry.Forms);
}

// The name is handed to GoogleTest as the test's suffix, so it may hold only letters, digits and
// underscores and must be unique within the suite.
struct EntryCase {
    const char* name;
    std::string text;
    std::string expected;
};

class FreedictEntryParse : public testing::TestWithParam<EntryCase> {};

// Comparing the whole entry as one string means that a stray synonym or form fails a case that is
// mainly about translations.
TEST_P(FreedictEntryParse, GivesHeadwordTranslationsSynonymsAndForms) {
    EXPECT_EQ(Render(ParseFreedictEntry(GetParam().text)), GetParam().expected);
}

// Translations and synonyms are kept once, in order of first appearance: "1. écho, répercussion"
// and "2. résonner, écho" give three words. Forms are not reduced, so "abided" appears twice.
// Bracketed notes go before parentheses are judged: "ausweislich ([+ gen])" is left with an empty
// pair, which is dropped, while "(female) duck" keeps its pair. Tags found inside dropped
// parentheses still belong to the word, so "((<a>) [b]) mehr" becomes "mehr<a>". "50." stays in
// the word, as it is not a sense number that starts a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreedictEntryParse,
    testing::Values(
        EntryCase{"OneSense", "always /ɔːlweiz/\naltĳd, immer, steeds\n",
                  "always = altĳd|immer|steeds ;  ; "},
        EntryCase{"NoTranslation", "above /əbouv/\n\n", "above =  ;  ; "},
        EntryCase{"NoPronunciation", "a shop where drugs are sold\ndrogisterij\n",
                  "a shop where drugs are sold = drogisterij ;  ; "},
        EntryCase{"NumberedSensesInOrderEachWordOnce",
                  "echo /ekou/\n1. écho, répercussion\n2. résonner, écho\n",
                  "echo = écho|répercussion|résonner ;  ; "},
        EntryCase{"PartOfSpeechAndGenderOfTheHeadword",
                  "dépense /depɑ̃s/ <n, fem>\nexpenses\n", "dépense<n,fem> = expenses ;  ; "},
        EntryCase{"GermanHeadwordTags", "Mittelmäßigkeit /mˈɪtəl/ <fem, n, sg>\nmediocrity <n>, averageness <n>\n   Synonym: {Durchschnittlichkeit}\n",
                  "Mittelmäßigkeit<fem,n,sg> = mediocrity<n>|averageness<n> ; "
                  "Durchschnittlichkeit ; "},
        EntryCase{"NotesExamplesAndReferencesAreNoTranslations",
                  "Eel /ˈiːl/\nAal <masc> [cook.]\n         Note: auf der Speisekarte\n"
                  "      \"Eel au bleu\"  - Aal blau, blauer Aal\n see: {Jellied Eel}\n\n"
                  "         Note: on a menu\n",
                  "Eel = Aal<masc> ;  ; "},
        EntryCase{"SynonymLines", "A sharp /ɐ ʃˈɑːp/\nA <neut>, Ais <neut> [mus.]\n"
                                  "   Synonyms: {A}, {A flat}, {A}\n",
                  "A sharp = A<neut>|Ais<neut> ; A|A flat ; "},
        EntryCase{"TranslationThatBeginsWithItsRegister",
                  "the nuts and bolts /ðə/\n [coll.] das A und O [ugs.]\n",
                  "the nuts and bolts = das A und O ;  ; "},
        EntryCase{"TwoTagsInOneGroupStayOneWord", "Aachen resident /x/\nAachener <masc, fem>, Aachenerin <fem>\n",
                  "Aachen resident = Aachener<masc,fem>|Aachenerin<fem> ;  ; "},
        EntryCase{"AListNumberThatIsNoSense", "golden wedding anniversary /x/\n50. Hochzeitstag <masc>\n",
                  "golden wedding anniversary = 50. Hochzeitstag<masc> ;  ; "},
        EntryCase{"ParenthesesStayPartOfTheWord", "cane /x/\n(female) duck, (kind) regards\n",
                  "cane = (female) duck|(kind) regards ;  ; "},
        EntryCase{"ParenthesesLeftEmptyByTheirNotesAreDropped",
                  "according to /x/\nausweislich ([+ gen]), laut (<prep>) [+ dat], "
                  "((<a>) [b]) mehr\n",
                  "according to = ausweislich|laut<prep>|mehr<a> ;  ; "},
        EntryCase{"CommaInsideParenthesesOrANumberSplitsNothing",
                  "x /x/\n2,5 Liter, (a, b) c; d\n", "x = 2,5 Liter|(a, b) c|d ;  ; "},
        EntryCase{"PronunciationInsideATranslationIsDropped",
                  "First Sergeant /fˈɜːst/ (1SG /wˈɒn/)\n [Am.] Stabsfeldwebel <masc> [Dt.] StFw.,  /sənt ˌɛf/ , Adjutant <masc>\n",
                  "First Sergeant = Stabsfeldwebel StFw.<masc>|Adjutant<masc> ;  ; 1SG"},
        EntryCase{"VerbForms", "abide /ɐbˈaɪd/ (abided /ɐbˈaɪdɪd/ <>, abided /ɐbˈaɪdɪd/ <>) <v>\n"
                               "aushalten, ertragen <v, trans>\n see: {abiding}, {abided}\n",
                  "abide<v> = aushalten|ertragen<v,trans> ;  ; abided|abided"},
        EntryCase{"SlashInsideAWordStays", "and/or /ænd ɔːr/\nund/oder\n", "and/or = und/oder ;  ; "},
        EntryCase{"CarriageReturns", "huis /hœys/\r\nhouse, home\r\n", "huis = house|home ;  ; "},
        EntryCase{"UnclosedBracketsEndTheWord", "x /x/\nword <masc\nother [note\n",
                  "x = word<masc>|other ;  ; "},
        EntryCase{"Empty", "", " =  ;  ; "}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// An empty bytes field is the signal that the word must be refused, so a successful result with no
// bytes cannot be expressed as a case.
struct EncodeCase {
    const char* name;
    std::string utf8;
    int codePage;
    std::string bytes;  // empty when left out
    LeftOutReason reason;
};

class EncodeWord : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeWord, IntoTheCodePageOrLeftOut) {
    const EncodedWord encoded = EncodeWordForSlot(GetParam().utf8, GetParam().codePage);
    EXPECT_EQ(encoded.Ok, !GetParam().bytes.empty());
    // The branch follows the actual result, not the expected one, so just the field that has a
    // meaning for that outcome is compared. The check above has already failed if the outcome
    // itself is wrong.
    if (encoded.Ok) {
        EXPECT_EQ(encoded.Bytes, GetParam().bytes);
    } else {
        EXPECT_EQ(encoded.Reason, GetParam().reason);
    }
}

constexpr auto Fits = LeftOutReason::OutsideCodePage;  // unused when the word fits

// The same Thai word fits code page 874, one byte for each of its three characters, and is refused
// for 1252. An e followed by the combining accent U+0301 is not composed to é, so it is refused
// although é alone would fit. The bytes C2 85 are valid UTF-8 for the control character U+0085.
// Malformed UTF-8 has no reason of its own and is reported as ControlCharacter.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeWord,
    testing::Values(
        EncodeCase{"Ascii", "house", 1252, "house", Fits},
        EncodeCase{"Latin", "répercussion", 1252, "r\xE9percussion", Fits},
        EncodeCase{"WindowsOnlyLetter", "œuf", 1252, "\x9C" "uf", Fits},
        EncodeCase{"LigatureIjBecomesTwoLetters", "altĳd Ĳssel", 1252, "altijd IJssel", Fits},
        EncodeCase{"UnicodeHyphenBecomesAHyphen", "grown‐up", 1252, "grown-up", Fits},
        EncodeCase{"Thai", "ไข่", 874, "\xE4\xA2\xE8", Fits},
        EncodeCase{"AccentInThai", "café", 874, "", LeftOutReason::OutsideCodePage},
        EncodeCase{"ThaiInWestern", "ไข่", 1252, "", LeftOutReason::OutsideCodePage},
        EncodeCase{"CombiningAccent", "cafe\xCC\x81", 1252, "", LeftOutReason::OutsideCodePage},
        EncodeCase{"FieldSeparator", "a`b", 1252, "", LeftOutReason::Separator},
        EncodeCase{"ItemSeparator", "a^b", 1252, "", LeftOutReason::Separator},
        EncodeCase{"GroupSeparator", "C#", 1252, "", LeftOutReason::Separator},
        EncodeCase{"Escape", "a\x1b[1m", 1252, "", LeftOutReason::ControlCharacter},
        EncodeCase{"C1Control", "a\xC2\x85", 1252, "", LeftOutReason::ControlCharacter},
        EncodeCase{"MalformedUtf8", "a\xE9t\xE9", 1252, "", LeftOutReason::ControlCharacter}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// The flag nIsNeuter settles what the tag "n" means, since it can stand for noun or for neuter
// depending on the dictionary's language.
struct TagCase {
    const char* name;
    std::vector<std::string> tags;
    bool nIsNeuter;
    std::string wordType;
    std::string gender;
};

class TagMeaning : public testing::TestWithParam<TagCase> {};

TEST_P(TagMeaning, GivesWordTypeAndGender) {
    EXPECT_EQ(WordTypeNameOfTags(GetParam().tags, GetParam().nIsNeuter), GetParam().wordType);
    EXPECT_EQ(GenderNameOfTags(GetParam().tags, GetParam().nIsNeuter), GetParam().gender);
}

// A gender alone is enough to make the word a noun, and "n" gives a noun under either reading:
// with the flag off its gender stays empty, with the flag on it is neuter. When two parts of
// speech are given, the first wins, so adj before adv means Adjective. An unknown tag gives two
// empty names, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagMeaning,
    testing::Values(TagCase{"None", {}, false, "", ""},
                    TagCase{"NounFeminine", {"n", "fem"}, false, "Noun", "feminine"},
                    TagCase{"GenderFirst", {"masc", "n", "sg"}, false, "Noun", "masculine"},
                    TagCase{"GenderAloneMeansNoun", {"neut"}, false, "Noun", "neuter"},
                    TagCase{"PluralNoun", {"pl"}, false, "Noun", "plural"},
                    TagCase{"NAloneIsANounInEnglish", {"n"}, false, "Noun", ""},
                    TagCase{"NAloneIsNeuterInGerman", {"n"}, true, "Noun", "neuter"},
                    TagCase{"ShortGenders", {"f"}, true, "Noun", "feminine"},
                    TagCase{"TransitiveVerb", {"v", "trans"}, false, "Verb", ""},
                    TagCase{"Vt", {"vt"}, false, "Verb", ""},
                    TagCase{"FirstPartOfSpeechWins", {"adj", "adv"}, false, "Adjective", ""},
                    TagCase{"Others",
                            {"ptcl"}, false, "Particle", ""},
                    TagCase{"Unknown", {"sg only"}, false, "", ""}),
    [](const testing::TestParamInfo<TagCase>& info) { return std::string(info.param.name); });

TEST(SplitFreedictList, SplitsOnlyAtTopLevelSeparatorsFollowedByABlank) {
    const std::vector<std::string_view> items =
        SplitFreedictList("a, b; c,d {e, f}, <g, h> i, [j; k] l,  , m,");
    // "c,d" stays whole because no blank follows its comma, and separators inside braces, angle
    // brackets or square brackets do not count. The item of blanks between "l" and "m" disappears,
    // and the comma at the very end is removed even though nothing follows it.
    const std::vector<std::string_view> expected{"a", "b", "c,d {e, f}", "<g, h> i",
                                                 "[j; k] l", "m"};
    EXPECT_EQ(items, expected);
}

}  // namespace
}  // namespace kalm
