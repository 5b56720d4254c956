// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/entry_edit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dictionary/store.h"
#include "platform/atomic_replace.h"
#include "platform/errors.h"
#include "platform/scratch_folder.h"
#include "program/program.h"

namespace kalm {
namespace {

// An English (slot 1) record translated into Dutch (slot 2), in the canonical form.
std::string English(const std::string& headword, const std::string& type, const std::string& dutch,
                    const std::string& gender = "") {
    // Graves separate the fields: the headword, the type, empty categories, the gender, six empty
    // fields, the translations. Seven hashes split the translations into eight slots, one for each
    // language, so the leading hash leaves slot 1 empty and puts the Dutch in slot 2.
    return headword + "`" + type + "``" + gender + "```````#" + dutch + "######`";
}

// A Dutch (slot 2) record translated into English (slot 1).
std::string Dutch(const std::string& headword, const std::string& type, const std::string& english,
                  const std::string& gender = "") {
    // The same layout, but the translation stands before all seven hashes, in slot 1.
    return headword + "`" + type + "``" + gender + "```````" + english + "#######`";
}

class EntryEditTest : public testing::Test {
protected:
    // Reset on both sides, so that a test neither starts from what another one left in the
    // program's state nor passes on its own changes to Store().
    void SetUp() override { ResetProgram(); }
    void TearDown() override { ResetProgram(); }
};

// A valid form to start from; each test changes only what it is about. The index of Translations
// is the language slot, 2 being Dutch.
EntryForm HouseForm() {
    EntryForm form;
    form.Headword = "house";
    form.WordType = 1;
    form.Translations[2] = {"huis", "woning"};
    return form;
}

TEST_F(EntryEditTest, CheckNamesTheFirstFieldARecordCannotHold) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(EntryForm&);
        std::optional<EntryFieldProblem> expected;
    };
    using F = EntryField;
    using P = EntryProblem;
    // Which separators are refused depends on the field. A headword may hold no grave, caret or
    // hash, while a variant, standing after the caret, may hold further carets, and a past tense
    // both carets and hashes. Line breaks and byte 26 would end the line or the text early, so
    // they are refused as control bytes. The highest counts that fit are 5 categories and 20 words
    // in a list, and a problem in a translation also names its slot.
    const Case cases[] = {
        {"valid", [](EntryForm&) {}, std::nullopt},
        {"grave in headword", [](EntryForm& f) { f.Headword = "ho`use"; }, {{F::Headword, P::Separator}}},
        {"caret in headword", [](EntryForm& f) { f.Headword = "a^b"; }, {{F::Headword, P::Separator}}},
        {"hash in headword", [](EntryForm& f) { f.Headword = "a#1"; }, {{F::Headword, P::Separator}}},
        {"line break in headword", [](EntryForm& f) { f.Headword = "a\nb"; }, {{F::Headword, P::ControlByte}}},
        {"end of text in headword", [](EntryForm& f) { f.Headword = "a\x1A"; }, {{F::Headword, P::ControlByte}}},
        {"blank headword", [](EntryForm& f) { f.Headword = "  "; }, {{F::Headword, P::Blank}}},
        {"caret in variant is the variant's", [](EntryForm& f) { f.Variant = "a^b"; }, std::nullopt},
        {"hash in variant", [](EntryForm& f) { f.Variant = "a#b"; }, {{F::Variant, P::Separator}}},
        {"word type 128", [](EntryForm& f) { f.WordType = 128; }, {{F::WordType, P::OutOfRange}}},
        {"six categories", [](EntryForm& f) { f.Categories = {1, 2, 3, 4, 5, 6}; }, {{F::Categories, P::TooMany}}},
        {"category -1", [](EntryForm& f) { f.Categories = {-1}; }, {{F::Categories, P::OutOfRange}}},
        {"grave in past tense", [](EntryForm& f) { f.PastTense = "we`nt"; }, {{F::PastTense, P::Separator}}},
        {"caret in past tense is text", [](EntryForm& f) { f.PastTense = "a^b#c"; }, std::nullopt},
        {"CR in past participle", [](EntryForm& f) { f.PastParticiple = "a\rb"; }, {{F::PastParticiple, P::ControlByte}}},
        {"caret in a synonym", [](EntryForm& f) { f.Synonyms = {"a^b"}; }, {{F::Synonyms, P::Separator}}},
        {"hash in an antonym is the word's", [](EntryForm& f) { f.Antonyms = {"c#"}; }, std::nullopt},
        {"21 antonyms", [](EntryForm& f) { f.Antonyms = std::vector<std::string>(21, "x"); }, {{F::Antonyms, P::TooMany}}},
        {"20 antonyms and blanks", [](EntryForm& f) {
             // Blank words do not count towards the 20, since they never reach the record.
             f.Antonyms = std::vector<std::string>(20, "x");
             f.Antonyms.push_back(" ");
         }, std::nullopt},
        {"hash in a translation", [](EntryForm& f) { f.Translations[3] = {"Haus#"}; }, {{F::Translations, P::Separator, 3}}},
        {"21 translations", [](EntryForm& f) { f.Translations[2] = std::vector<std::string>(21, "y"); }, {{F::Translations, P::TooMany, 2}}},
        {"no translation into B", [](EntryForm& f) { f.Translations[2] = {" ", ""}; }, {{F::Translations, P::NoTranslation, 2}}},
        {"translations elsewhere only", [](EntryForm& f) {
             // A translation into another language does not make up for a missing one into the
             // language being checked, here slot 2.
             f.Translations[2].clear();
             f.Translations[3] = {"Haus"};
         }, {{F::Translations, P::NoTranslation, 2}}},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh form, so one change cannot hide or cause another case's
        // problem.
        EntryForm form = HouseForm();
        c.change(form);
        EXPECT_EQ(CheckEntry(form, 2), c.expected) << c.name;
    }
}

TEST_F(EntryEditTest, AFormBecomesTheCanonicalLineAndReadsBack) {
    EntryForm form = HouseForm();
    form.Variant = "houses";
    form.Categories = {12, 3};
    form.Gender = 2;
    form.Level = 4;
    form.Synonyms = {"home", "", "dwelling"};
    form.Translations[3] = {"Haus"};
    // Encoding puts lists in order and drops blanks: the categories 12, 3 become 3^12, and "home",
    // "", "dwelling" become dwelling^home. The translations keep their order, huis before woning.
    const std::string line = EntryLine(1, FieldsOfForm(form));
    EXPECT_EQ(line, "house^houses`1`3^12`2````4`dwelling^home``#huis^woning#Haus#####`");

    EntryForm back = FormOfFields(EntryFieldsOf(1, line));
    EXPECT_EQ(back.Categories, (std::vector<int>{3, 12}));
    EXPECT_EQ(back.Synonyms, (std::vector<std::string>{"dwelling", "home"}));
    // The order and the blank entry are lost in the line, so they are put back by hand before the
    // whole form is compared. Every other field has to survive the round trip unaided.
    back.Categories = form.Categories;
    back.Synonyms = {"home", "", "dwelling"};
    EXPECT_EQ(back, form);
}

TEST_F(EntryEditTest, EncodingLeavesTheShownRecordAsItWas) {
    // Marker values that neither call below would produce, so a write to the record on display
    // would show.
    Store().WordRecord[1].RecordLine = "shown";
    Store().WordRecord[1].Headword = "shown";
    (void)EntryLine(1, FieldsOfForm(HouseForm()));
    (void)WithTranslation(1, English("house", "1", "huis"), 2, "woning");
    EXPECT_EQ(Store().WordRecord[1].RecordLine, "shown");
    EXPECT_EQ(Store().WordRecord[1].Headword, "shown");
}

TEST_F(EntryEditTest, ChangesKeepEveryOtherByteOfTheFile) {
    const std::string apple = English("apple", "1", "appel");
    const std::string house = English("house", "1", "huis");
    const std::string zebra = English("zebra", "1", "zebra");
    const std::string mouse = English("mouse", "1", "muis");
    // This mixes what a careless rewrite would level out: a bare LF after one record, a comment
    // line, an alternative index and bytes after byte 26. The literal is split after \x1A because
    // the a and f that follow are hex digits and would be read as part of the escape.
    const std::string sorted = "#R:3\r\n#source: sample\r\n# mine\r\n" + apple + "\r\n" + house +
                               "\n" + zebra + "\r\n#ALTINDEX\r\nanything`\r\n\x1A" "after";
    // Out of order, without a source line, and with no line end after its last record.
    const std::string unsorted = "#R:3\r\n" + zebra + "\r\n" + apple + "\r\n" + house;
    struct Case {
        const char* name;
        std::string before;
        // Each change is an old line and a new one: an empty old line adds a record, an empty new
        // one removes it.
        std::vector<RecordChange> changes;
        std::string after;  // empty: not applied
    };
    // Every applied change sets the count in the header and turns the source line into "mixed",
    // adding it after the header if there is none. Line ends belong to their lines: a merge into
    // house keeps its bare LF, whereas replacing house by yak drops that line with its LF and
    // inserts a new one ending in CRLF. In a merge the new translation comes first, giving
    // woning^huis, and the count stays 3. Changes apply one after the other, so a second change to
    // house fails once the first has removed it.
    const Case cases[] = {
        {"a new record goes to its sorted place", sorted, {{"", mouse}},
         "#R:4\r\n#source: mixed\r\n# mine\r\n" + apple + "\r\n" + house + "\n" + mouse + "\r\n" +
             zebra + "\r\n#ALTINDEX\r\nanything`\r\n\x1A" "after"},
        {"before every record", sorted, {{"", English("aardvark", "1", "aardvarken")}},
         "#R:4\r\n#source: mixed\r\n# mine\r\n" + English("aardvark", "1", "aardvarken") + "\r\n" +
             apple + "\r\n" + house + "\n" + zebra + "\r\n#ALTINDEX\r\nanything`\r\n\x1A" "after"},
        {"a file out of order gets it at the end of its records", unsorted, {{"", mouse}},
         "#R:4\r\n#source: mixed\r\n" + zebra + "\r\n" + apple + "\r\n" + house + "\r\n" + mouse +
             "\r\n"},
        {"a replaced record moves in a sorted file", sorted,
         {{house, English("yak", "1", "jak")}},
         "#R:3\r\n#source: mixed\r\n# mine\r\n" + apple + "\r\n" + English("yak", "1", "jak") +
             "\r\n" + zebra + "\r\n#ALTINDEX\r\nanything`\r\n\x1A" "after"},
        {"and stays in its place in one out of order", unsorted,
         {{zebra, English("yak", "1", "jak")}},
         "#R:3\r\n#source: mixed\r\n" + English("yak", "1", "jak") + "\r\n" + apple + "\r\n" + house},
        {"a removed last line hands on its missing line end", unsorted, {{house, ""}},
         "#R:2\r\n#source: mixed\r\n" + zebra + "\r\n" + apple},
        {"the same word merges as loading merges it", sorted,
         {{"", English("house", "1", "woning")}},
         "#R:3\r\n#source: mixed\r\n# mine\r\n" + apple + "\r\n" + English("house", "1", "woning^huis") +
             "\n" + zebra + "\r\n#ALTINDEX\r\nanything`\r\n\x1A" "after"},
        {"another spelling of it does not", sorted, {{"", English("House", "1", "woning")}},
         "#R:4\r\n#source: mixed\r\n# mine\r\n" + apple + "\r\n" + English("House", "1", "woning") +
             "\r\n" + house + "\n" + zebra + "\r\n#ALTINDEX\r\nanything`\r\n\x1A" "after"},
        {"a record no longer there is not changed", sorted, {{mouse, ""}}, ""},
        {"nor after an earlier change took it", sorted, {{house, ""}, {house, mouse}}, ""},
        {"an empty file gets a header", "", {{"", mouse}}, "#R:1\r\n#source: mixed\r\n" + mouse + "\r\n"},
        {"a record line inside the alternative index is none", "#R:0\r\n#ALTINDEX\r\n" + house,
         {{house, ""}}, ""},
    };
    for (const Case& c : cases) {
        const ChangedDataFile changed = ChangeDataFileBytes(1, c.before, c.changes);
        if (c.after.empty()) {
            // A change that finds no line to act on fails the whole list, and MissingLine says
            // which line it was.
            EXPECT_FALSE(changed.Applied) << c.name;
            EXPECT_FALSE(changed.MissingLine.empty()) << c.name;
        } else {
            EXPECT_TRUE(changed.Applied) << c.name;
            EXPECT_EQ(changed.Bytes, c.after) << c.name;
        }
    }
}

TEST_F(EntryEditTest, ReverseTranslationsJoinAndLeaveARecordOfLanguageB) {
    // Dutch (slot 2) records translated into English (slot 1).
    const std::string huis = Dutch("huis", "1", "house", "3");
    // A reverse translation is added behind those already there, unlike in a merge, and one
    // already present leaves the record byte for byte the same.
    EXPECT_EQ(WithTranslation(2, huis, 1, "home"), Dutch("huis", "1", "house^home", "3"));
    EXPECT_EQ(WithTranslation(2, huis, 1, "house"), huis);
    EXPECT_EQ(WithoutTranslation(2, Dutch("huis", "1", "house^home", "3"), 1, "home"), huis);
    // Taking the last translation leaves nothing to keep, so there is no record. With one in
    // another slot, as Haus in slot 3 below, the record stays and only its English slot becomes
    // empty.
    EXPECT_EQ(WithoutTranslation(2, huis, 1, "house"), std::nullopt);
    EXPECT_EQ(WithoutTranslation(2, "huis`1`````````house##Haus#####`", 1, "house"),
              "huis`1`````````##Haus#####`");
}

TEST_F(EntryEditTest, RecordsWithAHeadwordAreFoundByTheirBytes) {
    const std::string bytes = "#R:3\r\n" + English("house", "1", "huis") + "\r\n" +
                              English("House", "1", "Huis") + "\r\n" +
                              English("house", "2", "huizen") + "\r\n#ALTINDEX\r\n" +
                              English("house", "3", "x");
    // The match is on exact bytes, so House is left out; both word types of house are found, in
    // file order. The record after #ALTINDEX does not count.
    EXPECT_EQ(RecordsWithHeadword(bytes, "house"),
              (std::vector<std::string>{English("house", "1", "huis"), English("house", "2", "huizen")}));
}

TEST_F(EntryEditTest, WritingBothFilesAppliesToWhatIsThereNow) {
    test::ScratchFolder folder;
    const std::string english = folder.File("Kalmoria.D01");
    const std::string dutch = folder.File("Kalmoria.D02");
    const std::string house = English("house", "1", "huis");
    test::WriteRaw(english, "#R:1\r\n" + house + "\r\n");
    test::WriteRaw(dutch, "#R:0\r\n");
    // The versions are taken before the edit is made; the write later compares them with the files
    // to tell whether another program came in between.
    const FileVersion loadedEnglish = VersionOfFile(english);
    const FileVersion loadedDutch = VersionOfFile(dutch);

    const std::string scooter = English("scooter", "1", "autoped", "");
    const std::string autoped = Dutch("autoped", "1", "scooter");
    std::vector<DataFileEdit> edits = {
        {1, english, {{"", scooter}}, loadedEnglish},
        {2, dutch, {{"", autoped}}, loadedDutch},
    };
    EditWriteResult result = WriteEntryChanges(edits);
    EXPECT_EQ(result.Outcome, EditWritten::Written);
    EXPECT_EQ(test::ReadRaw(english), "#R:2\r\n#source: mixed\r\n" + house + "\r\n" + scooter + "\r\n");
    EXPECT_EQ(test::ReadRaw(dutch), "#R:1\r\n#source: mixed\r\n" + autoped + "\r\n");

    // Another program appended a record meanwhile: the edit goes on top of it, nothing lost.
    const FileVersion written = VersionOfFile(english);
    // Waits until a new write is sure to get a later change time, so the version cannot look the
    // same on a clock with coarse steps.
    test::AwaitNewerChangeTime(english);
    const std::string appended = test::ReadRaw(english) + English("zebra", "1", "zebra") + "\r\n";
    test::WriteRaw(english, appended);
    // The edit still carries the version from before the append, which is what makes its outcome
    // WrittenOnNewer. The header read 2 while three records stood in the file, and removing one
    // leaves 2: the count comes from the records, not from the old header.
    edits = {{1, english, {{house, ""}}, written}};
    result = WriteEntryChanges(edits);
    EXPECT_EQ(result.Outcome, EditWritten::WrittenOnNewer);
    EXPECT_EQ(test::ReadRaw(english),
              "#R:2\r\n#source: mixed\r\n" + scooter + "\r\n" + English("zebra", "1", "zebra") + "\r\n");

    // Another program replaced the file by a rename (as an editor saves): the same.
    const FileVersion beforeRename = VersionOfFile(english);
    const std::string renamed = folder.File("Kalmoria.D01.saved");
    const std::string ship = English("ship", "1", "schip");
    test::WriteRaw(renamed, test::ReadRaw(english) + ship + "\r\n");
    // After a rename the path leads to a different file, not to the old one with new content, and
    // the edit has to go on top of that one.
    ASSERT_EQ(std::rename(renamed.c_str(), english.c_str()), 0);
    edits = {{1, english, {{"", English("boat", "1", "boot")}}, beforeRename}};
    result = WriteEntryChanges(edits);
    EXPECT_EQ(result.Outcome, EditWritten::WrittenOnNewer);
    EXPECT_EQ(RecordsWithHeadword(test::ReadRaw(english), "ship"), std::vector<std::string>{ship});
    EXPECT_EQ(RecordsWithHeadword(test::ReadRaw(english), "boat").size(), 1u);

    // A record gone meanwhile: neither file is written.
    const std::string englishNow = test::ReadRaw(english);
    const std::string dutchNow = test::ReadRaw(dutch);
    // The Dutch edit comes first and could be applied, as autoped is still there, but house was
    // removed from the English file above. That the Dutch file stays unchanged shows that all
    // edits are worked out before the first file is written.
    edits = {
        {2, dutch, {{autoped, ""}}, VersionOfFile(dutch)},
        {1, english, {{house, ""}}, VersionOfFile(english)},
    };
    result = WriteEntryChanges(edits);
    EXPECT_EQ(result.Outcome, EditWritten::NoLongerApplies);
    EXPECT_EQ(result.MissingFile, english);
    EXPECT_EQ(result.MissingLine, house);
    EXPECT_EQ(test::ReadRaw(english), englishNow);
    EXPECT_EQ(test::ReadRaw(dutch), dutchNow);
}

TEST_F(EntryEditTest, UndoAndRedoRestoreTheExactBytes) {
    test::ScratchFolder folder;
    const std::string english = folder.File("Kalmoria.D01");
    const std::string dutch = folder.File("Kalmoria.D02");
    // Bytes no rewrite would keep as they are: a bare LF, a comment, no "#source:" line.
    const std::string englishBefore = "#R:1\r\n# mine\n" + English("house", "1", "huis") + "\r\n";
    const std::string dutchBefore = "#R:0\r\n";
    test::WriteRaw(english, englishBefore);
    test::WriteRaw(dutch, dutchBefore);
    std::vector<DataFileEdit> edits = {
        {1, english, {{"", English("scooter", "1", "autoped")}}, VersionOfFile(english)},
        {2, dutch, {{"", Dutch("autoped", "1", "scooter")}}, VersionOfFile(dutch)},
    };
    // The step is made from the edits together with the result of writing them, and both undo and
    // redo below work from it alone.
    EditStep step = StepOf(edits, WriteEntryChanges(edits));
    const std::string englishAfter = test::ReadRaw(english);
    const std::string dutchAfter = test::ReadRaw(dutch);
    ASSERT_NE(englishAfter, englishBefore);

    // Nobody else has touched the files, so the old bytes come back whole, including the bare LF
    // and the missing source line.
    EXPECT_EQ(UndoEditStep(step).Outcome, EditWritten::Written);
    EXPECT_EQ(test::ReadRaw(english), englishBefore);
    EXPECT_EQ(test::ReadRaw(dutch), dutchBefore);
    EXPECT_EQ(RedoEditStep(step).Outcome, EditWritten::Written);
    EXPECT_EQ(test::ReadRaw(english), englishAfter);
    EXPECT_EQ(test::ReadRaw(dutch), dutchAfter);

    // Another program added a word since: undo takes back only the edit's own records.
    test::AwaitNewerChangeTime(english);
    const std::string zebra = English("zebra", "1", "zebra");
    test::WriteRaw(english, englishAfter + zebra + "\r\n");
    // Putting the old bytes back would lose zebra, so the edit is undone record by record.
    EXPECT_EQ(UndoEditStep(step).Outcome, EditWritten::WrittenOnNewer);
    EXPECT_EQ(RecordsWithHeadword(test::ReadRaw(english), "scooter"), std::vector<std::string>{});
    EXPECT_EQ(RecordsWithHeadword(test::ReadRaw(english), "zebra"), std::vector<std::string>{zebra});
    // The Dutch file was not touched by the other program, yet it keeps the "mixed" line instead
    // of getting its first bytes back: one newer file makes the whole step go by records.
    EXPECT_EQ(test::ReadRaw(dutch), "#R:0\r\n#source: mixed\r\n");
    // And redo from there puts them back beside it.
    EXPECT_EQ(RedoEditStep(step).Outcome, EditWritten::Written);
    EXPECT_EQ(RecordsWithHeadword(test::ReadRaw(english), "scooter").size(), 1u);
    EXPECT_EQ(RecordsWithHeadword(test::ReadRaw(english), "zebra").size(), 1u);

    // An edit whose record another program removed cannot be taken back: nothing is written.
    const std::string englishNow = English("house", "1", "huis");
    // This leaves house as the only record, so the scooter that the undo would remove is gone.
    test::WriteRaw(english, "#R:1\r\n" + englishNow + "\r\n");
    const std::string dutchNow = test::ReadRaw(dutch);
    EXPECT_EQ(UndoEditStep(step).Outcome, EditWritten::NoLongerApplies);
    EXPECT_EQ(test::ReadRaw(english), "#R:1\r\n" + englishNow + "\r\n");
    // The autoped record could still have been taken out of the Dutch file, but half an undo would
    // leave the two files out of step.
    EXPECT_EQ(test::ReadRaw(dutch), dutchNow);
}

}  // namespace
}  // namespace kalm
