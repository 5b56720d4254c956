// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/entry_edit.h"

#include <algorithm>
#include <utility>

#include "dictionary/record_codec.h"
#include "dictionary/same_word.h"
#include "import/existing_data_file.h"
#include "ordering/record_layout.h"
#include "platform/ascii.h"
#include "platform/file_set_writer.h"
#include "platform/line_reader.h"
#include "platform/text_file.h"
#include "program/slots.h"

namespace kalm {

namespace {

// Checks an entry's form, turns it into a record line and back, and changes records in the data
// files, with undo and redo. A form goes through CheckEntry, then FieldsOfForm, then EntryLine,
// whose line can serve in a RecordChange. WriteEntryChanges reads the files, has FileChanger apply
// the changes to a list of their lines, and writes only once every file has worked out. StepOf
// keeps the bytes before and after, which UndoEditStep and RedoEditStep put back, or else they
// replay the changes record by record. Encoding and decoding share the record buffers of Store(),
// so KeptBuffers guards them.
constexpr char EndOfText = 26;
// The largest value of the int8_t in which RecordFields holds a code.
constexpr int MaxCode = 127;

// The merges and encodings borrow the decoded-record buffers of a slot and the scratch slot;
// the window reads the buffer of the shown entry, so they are put back afterwards.
class KeptBuffers {
public:
    explicit KeptBuffers(int slot)
        : m_slot(slot),
          m_record(Store().WordRecord.at(static_cast<size_t>(slot))),
          m_scratch(Store().WordRecord.at(ScratchSlot)) {}
    // A copy would put the same buffers back a second time, over whatever had been stored since.
    KeptBuffers(const KeptBuffers&) = delete;
    KeptBuffers& operator=(const KeptBuffers&) = delete;
    // Runs when an exception leaves the scope too, so a failed encoding or merge does not leave
    // foreign data in the buffers.
    ~KeptBuffers() {
        Store().WordRecord.at(static_cast<size_t>(m_slot)) = std::move(m_record);
        Store().WordRecord.at(ScratchSlot) = std::move(m_scratch);
    }

private:
    int m_slot;
    WordRecordBuffer m_record;
    WordRecordBuffer m_scratch;
};

WordRecordBuffer& Scratch() { return Store().WordRecord.at(ScratchSlot); }

bool HasControlByte(std::string_view text) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and so as
    // control bytes. Tab, CR, LF and the byte 26 are all below 0x20, so a text that passes can
    // neither break its record line nor end the file's text early.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool HasAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

// The problem of one text of a field: `separators` are those the field cannot hold.
std::optional<EntryProblem> TextProblem(std::string_view text, std::string_view separators) {
    if (HasControlByte(text)) return EntryProblem::ControlByte;
    if (HasAny(text, separators)) return EntryProblem::Separator;
    return std::nullopt;
}

size_t PresentCount(const std::vector<std::string>& words) {
    return static_cast<size_t>(
        std::count_if(words.begin(), words.end(), [](const std::string& w) { return IsPresent(w); }));
}

// Blank words are checked for forbidden bytes like the others but do not count towards `most`,
// since FillSlots passes over them. A bad byte is reported before a list that is too long.
std::optional<EntryProblem> ListProblem(const std::vector<std::string>& words,
                                        std::string_view separators, size_t most) {
    for (const std::string& word : words) {
        if (auto problem = TextProblem(word, separators)) return problem;
    }
    if (PresentCount(words) > most) return EntryProblem::TooMany;
    return std::nullopt;
}

bool CodeOutOfRange(int code) { return code < 0 || code > MaxCode; }

// Blank words leave no gap: with a blank between two words, the words land in slots 0 and 1. Words
// beyond the last slot are dropped without a sign, so the count has to be checked beforehand.
template <size_t N>
void FillSlots(WordSlots<N>& slots, const std::vector<std::string>& words) {
    size_t k = 0;
    for (const std::string& word : words) {
        if (IsBlank(word) || k == N) continue;
        slots[k++] = word;
    }
}

template <size_t N>
std::vector<std::string> WordsOf(const WordSlots<N>& slots) {
    std::vector<std::string> words;
    for (const std::string& word : slots) {
        if (IsPresent(word)) words.push_back(word);
    }
    return words;
}

// One line of a data file, split as loading splits it: at a CR, a CR LF or a bare LF.
enum class LineKind { Header, Source, Comment, Record, AltIndexMarker, AltIndex };

// Text and End together hold every byte of the line. Joining all lines and the Tail therefore
// gives back the file as it was, and lines that no change touches keep their own line ends.
struct FileLine {
    std::string Text;
    std::string End;  // "\r\n", "\r", "\n" or, for a last line without one, empty
    LineKind Kind = LineKind::Record;
};

struct SplitFile {
    std::vector<FileLine> Lines;
    std::string Tail;  // from the byte 26 on
};

// What a line is depends on what came before it. Once "#ALTINDEX" has been seen, the lines after
// it are AltIndex whatever they look like, so they are neither counted nor changed as records.
SplitFile Split(std::string_view bytes) {
    SplitFile file;
    // npos is the largest size_t, so without a byte 26 the minimum is the whole size and the Tail
    // is empty.
    const size_t textEnd = std::min(bytes.find(EndOfText), bytes.size());
    file.Tail = std::string(bytes.substr(textEnd));
    const std::string_view text = bytes.substr(0, textEnd);
    bool seenRecord = false;
    bool seenHeader = false;
    bool seenSource = false;
    bool altIndex = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t stop = text.find_first_of("\r\n", at);
        FileLine line;
        if (stop == std::string_view::npos) {
            line.Text = std::string(text.substr(at));
            at = text.size();
        } else {
            line.Text = std::string(text.substr(at, stop - at));
            // In "a\r\nb" the stop is at 1 and the next line starts at 3. A CR with no LF behind
            // it ends a line by itself, and the next line starts one byte on.
            const bool crlf = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
            line.End = crlf ? "\r\n" : std::string(1, text[stop]);
            at = stop + (crlf ? 2 : 1);
        }
        const std::string_view t = line.Text;
        if (altIndex) {
            line.Kind = LineKind::AltIndex;
        } else if (t.starts_with("#ALTINDEX")) {
            line.Kind = LineKind::AltIndexMarker;
            altIndex = true;
        } else if (t.starts_with("#")) {
            line.Kind = LineKind::Comment;
            // Comments may stand before the header but records may not. A second "#R:" line, or
            // one after a record, stays a comment and is written back untouched.
            if (!seenHeader && !seenRecord && t.starts_with("#R:")) {
                line.Kind = LineKind::Header;
                seenHeader = true;
            } else if (!seenSource && t.starts_with(SourceLineMark)) {
                line.Kind = LineKind::Source;
                seenSource = true;
            }
        } else {
            line.Kind = LineKind::Record;
            seenRecord = true;
        }
        file.Lines.push_back(std::move(line));
    }
    return file;
}

struct Keys {
    std::string Identity;
    std::string Sort;
    std::string Headword;
};

Keys KeysOf(int slot, std::string_view line) {
    Keys keys;
    keys.Headword = std::string(HeadwordOf(line));
    KeysOfLine(slot, line, keys.Headword, keys.Identity, keys.Sort);
    return keys;
}

// Holds one file as a list of lines while changes are applied to it one after the other. Each
// change sees the result of those before it, and Result joins the lines again.
class FileChanger {
public:
    FileChanger(int slot, std::string_view bytes) : m_slot(slot), m_file(Split(bytes)) {
        // Determined once, from the file as it was read. It stays true under the changes, because
        // removing a record keeps the order and Insert puts a new one at its sorted place.
        m_inOrder = RecordsInOrder();
    }

    // False when `old` is not a record of the file.
    bool Apply(const RecordChange& change) {
        // An empty Old means add, an empty New means remove, and with both set the record is
        // replaced. With both empty nothing happens, which counts as success.
        if (change.Old.empty()) {
            if (!change.New.empty()) Insert(change.New);
            return true;
        }
        const auto found = FindRecord(change.Old);
        if (!found) return false;
        if (change.New.empty()) {
            Erase(*found);
        } else if (!m_inOrder) {
            // A file out of order keeps its order: the record changes in its place.
            m_file.Lines[*found].Text = change.New;
        } else {
            // The old record must go first. Otherwise Insert could find it as the same word and
            // merge it with the new one, and list words the user had taken out would come back.
            Erase(*found);
            Insert(change.New);
        }
        return true;
    }

    ChangedDataFile Result() {
        // Has to come after the last change, since the header states the final number of records.
        FixHeaderAndSource();
        ChangedDataFile result;
        result.Applied = true;
        for (const FileLine& line : m_file.Lines) {
            result.Bytes += line.Text;
            result.Bytes += line.End;
            if (line.Kind == LineKind::Record) ++result.Records;
        }
        result.Bytes += m_file.Tail;
        return result;
    }

private:
    // Comparing neighbours is enough to prove the whole order. Equal keys are in order, and so is
    // a file with no records or only one.
    bool RecordsInOrder() const {
        std::optional<Keys> previous;
        for (const FileLine& line : m_file.Lines) {
            if (line.Kind != LineKind::Record) continue;
            Keys keys = KeysOf(m_slot, line.Text);
            if (previous && CompareEntryKeys(previous->Identity, previous->Sort, keys.Identity,
                                             keys.Sort) > 0) {
                return false;
            }
            previous = std::move(keys);
        }
        return true;
    }

    // Compares the whole line byte for byte, so a record that was changed elsewhere in any field
    // is not found. Of several identical lines the first is taken.
    std::optional<size_t> FindRecord(std::string_view text) const {
        for (size_t i = 0; i < m_file.Lines.size(); ++i) {
            if (m_file.Lines[i].Kind == LineKind::Record && m_file.Lines[i].Text == text) return i;
        }
        return std::nullopt;
    }

    // The lines behind `index` move up by one, so positions found earlier no longer hold. Apply
    // searches afresh for each change.
    void Erase(size_t index) {
        // A last line without a line end hands that state on to the line before.
        if (index + 1 == m_file.Lines.size() && m_file.Lines[index].End.empty() && index > 0) {
            m_file.Lines[index - 1].End.clear();
        }
        m_file.Lines.erase(m_file.Lines.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Insert(const std::string& text) {
        const Keys added = KeysOf(m_slot, text);
        std::optional<size_t> before;
        std::optional<size_t> lastRecord;
        // The walk goes on to the last record even when `before` is already set, because a record
        // of the same word may stand further down and has to be merged instead.
        for (size_t i = 0; i < m_file.Lines.size(); ++i) {
            FileLine& line = m_file.Lines[i];
            if (line.Kind != LineKind::Record) continue;
            const Keys keys = KeysOf(m_slot, line.Text);
            if (SameWord(keys.Identity, keys.Headword, added.Identity, added.Headword)) {
                // One word: the new values stand, the lists unite, as loading merges the two.
                line.Text = MergeRecordLines(m_slot, line.Text, text);
                return;
            }
            // In a file out of order `before` stays unset, and the new record goes behind the last
            // one. The comparison is strict, so a record that sorts equal to others goes after
            // them.
            if (m_inOrder && !before &&
                CompareForSort(added.Identity, added.Sort, added.Headword, keys.Identity,
                               keys.Sort, keys.Headword) < 0) {
                before = i;
            }
            lastRecord = i;
        }
        size_t at = 0;
        if (before) {
            at = *before;
        } else if (lastRecord) {
            at = *lastRecord + 1;
        } else {
            // No record yet: after the header and the comments, before any alternative index.
            while (at < m_file.Lines.size() && m_file.Lines[at].Kind != LineKind::AltIndexMarker) {
                ++at;
            }
        }
        // If the line before was the last of the file and had no line end, the new record would be
        // glued to its text.
        if (at > 0 && m_file.Lines[at - 1].End.empty()) m_file.Lines[at - 1].End = "\r\n";
        m_file.Lines.insert(m_file.Lines.begin() + static_cast<std::ptrdiff_t>(at),
                            FileLine{text, "\r\n", LineKind::Record});
    }

    void FixHeaderAndSource() {
        size_t records = 0;
        for (const FileLine& line : m_file.Lines) records += line.Kind == LineKind::Record;
        const std::string header = "#R:" + std::to_string(records);
        // An edited file is marked Mixed whatever its source line said before.
        const std::string source = SourceLine(DataFileSource{RecordSource::Mixed, {}});
        // Searches anew on each call, since inserting into Lines makes earlier iterators invalid.
        auto found = [&](LineKind kind) {
            return std::find_if(m_file.Lines.begin(), m_file.Lines.end(),
                                [kind](const FileLine& l) { return l.Kind == kind; });
        };
        if (auto it = found(LineKind::Header); it != m_file.Lines.end()) {
            it->Text = header;
        } else {
            m_file.Lines.insert(m_file.Lines.begin(), FileLine{header, "\r\n", LineKind::Header});
        }
        // Lines cannot be empty here: where no header was found, one has just been put at the
        // front. This also holds for a file that was missing or empty.
        if (m_file.Lines.front().End.empty()) m_file.Lines.front().End = "\r\n";
        if (auto it = found(LineKind::Source); it != m_file.Lines.end()) {
            it->Text = source;
        } else {
            // The header exists by now, so this is never the end of the list and header_at + 1 is
            // a valid place.
            const auto header_at = found(LineKind::Header);
            m_file.Lines.insert(header_at + 1, FileLine{source, "\r\n", LineKind::Source});
        }
    }

    int m_slot;
    SplitFile m_file;
    bool m_inOrder = true;
};

}  // namespace

// Returns the first problem in the order of the tests, or nullopt when there is none. FieldsOfForm
// relies on this having passed, because it narrows codes and drops surplus words without a report.
std::optional<EntryFieldProblem> CheckEntry(const EntryForm& form, int slotB) {
    using F = EntryField;
    const auto problem = [](F field, EntryProblem p, int group = 0) {
        return std::optional<EntryFieldProblem>(EntryFieldProblem{field, p, group});
    };
    // The separators each field cannot hold, as a record line parts its fields.
    const std::string field{FieldSeparator};
    // Braces make a text of the two separators; in round brackets they would be read as a count
    // and a character.
    const std::string list{FieldSeparator, ItemSeparator};
    const std::string word{FieldSeparator, ItemSeparator, GroupSeparator};

    // The headword is held to the strictest set because WithTranslation also puts it into a
    // translation group of another record, where the same three separators are barred.
    if (auto p = TextProblem(form.Headword, word)) return problem(F::Headword, *p);
    // Spaces alone name no word, though a record would hold them.
    if (form.Headword.find_first_not_of(' ') == std::string::npos) {
        return problem(F::Headword, EntryProblem::Blank);
    }
    if (auto p = TextProblem(form.Variant, std::string{FieldSeparator, GroupSeparator})) {
        return problem(F::Variant, *p);
    }
    if (CodeOutOfRange(form.WordType)) return problem(F::WordType, EntryProblem::OutOfRange);
    if (form.Categories.size() > static_cast<size_t>(MaxCategories)) {
        return problem(F::Categories, EntryProblem::TooMany);
    }
    if (std::any_of(form.Categories.begin(), form.Categories.end(), CodeOutOfRange)) {
        return problem(F::Categories, EntryProblem::OutOfRange);
    }
    if (CodeOutOfRange(form.Gender)) return problem(F::Gender, EntryProblem::OutOfRange);
    if (CodeOutOfRange(form.AuxVerb)) return problem(F::AuxVerb, EntryProblem::OutOfRange);
    if (auto p = TextProblem(form.PastTense, field)) return problem(F::PastTense, *p);
    if (auto p = TextProblem(form.PastParticiple, field)) return problem(F::PastParticiple, *p);
    if (CodeOutOfRange(form.Level)) return problem(F::Level, EntryProblem::OutOfRange);
    if (auto p = ListProblem(form.Synonyms, list, MaxSynonyms)) return problem(F::Synonyms, *p);
    if (auto p = ListProblem(form.Antonyms, list, MaxAntonyms)) return problem(F::Antonyms, *p);
    // Language slots count from 1, and a problem carries its slot number so that the caller can
    // tell the groups apart.
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        const auto& words = form.Translations[static_cast<size_t>(slot)];
        if (auto p = ListProblem(words, word, MaxTranslations)) {
            return problem(F::Translations, *p, slot);
        }
    }
    // Only the group of `slotB` must hold a word; other groups may be empty. A `slotB` outside 1
    // to LanguageCount turns this demand off.
    if (slotB >= 1 && slotB <= LanguageCount &&
        PresentCount(form.Translations[static_cast<size_t>(slotB)]) == 0) {
        return problem(F::Translations, EntryProblem::NoTranslation, slotB);
    }
    return std::nullopt;
}

// Expects a form that CheckEntry has passed. The casts do not test the range: a code of 200 would
// become -56.
RecordFields FieldsOfForm(const EntryForm& form) {
    RecordFields fields;
    fields.Headword = form.Headword;
    fields.Variant = form.Variant;
    fields.WordType = static_cast<int8_t>(form.WordType);
    for (size_t k = 0; k < form.Categories.size() && k < fields.Categories.size(); ++k) {
        fields.Categories[k] = static_cast<int8_t>(form.Categories[k]);
    }
    fields.Gender = static_cast<int8_t>(form.Gender);
    fields.AuxVerb = static_cast<int8_t>(form.AuxVerb);
    fields.PastTense = form.PastTense;
    fields.PastParticiple = form.PastParticiple;
    fields.Level = static_cast<int8_t>(form.Level);
    FillSlots(fields.Synonyms, form.Synonyms);
    FillSlots(fields.Antonyms, form.Antonyms);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        FillSlots(fields.Translations[static_cast<size_t>(slot)],
                  form.Translations[static_cast<size_t>(slot)]);
    }
    return fields;
}

EntryForm FormOfFields(const RecordFields& fields) {
    EntryForm form;
    form.Headword = fields.Headword;
    form.Variant = fields.Variant;
    form.WordType = fields.WordType;
    for (const int8_t code : fields.Categories) {
        // Slots with 0 or less are passed over, so categories 3, 0, 5 come out as the list 3, 5.
        // Going through a form and back thus closes gaps.
        if (code > 0) form.Categories.push_back(code);
    }
    form.Gender = fields.Gender;
    form.AuxVerb = fields.AuxVerb;
    form.PastTense = fields.PastTense;
    form.PastParticiple = fields.PastParticiple;
    form.Level = fields.Level;
    form.Synonyms = WordsOf(fields.Synonyms);
    form.Antonyms = WordsOf(fields.Antonyms);
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        form.Translations[static_cast<size_t>(slot)] =
            WordsOf(fields.Translations[static_cast<size_t>(slot)]);
    }
    return form;
}

std::string EntryLine(int slot, const RecordFields& fields) {
    const KeptBuffers kept(slot);
    // The cast assigns only the RecordFields part of the scratch buffer. RecordLine still holds
    // old text until EncodeRecord has run.
    static_cast<RecordFields&>(Scratch()) = fields;
    EncodeRecord(ScratchSlot, slot);
    // The text is copied into the return value before `kept` puts the scratch buffer back.
    return Scratch().RecordLine;
}

RecordFields EntryFieldsOf(int slot, std::string_view line) {
    const KeptBuffers kept(slot);
    Scratch().RecordLine = std::string(line);
    DecodeRecord(ScratchSlot);
    return static_cast<const RecordFields&>(Scratch());
}

// Decodes the record, adds the headword to the group of `slotA` and encodes the whole record
// again. A `slotA` outside the groups throws from at().
std::string WithTranslation(int slotB, std::string_view lineB, int slotA,
                            std::string_view headwordA) {
    RecordFields fields = EntryFieldsOf(slotB, lineB);
    WordList& group = fields.Translations.at(static_cast<size_t>(slotA));
    AddTranslation(std::string(headwordA), group);
    return EntryLine(slotB, fields);
}

std::optional<std::string> WithoutTranslation(int slotB, std::string_view lineB, int slotA,
                                              std::string_view headwordA) {
    RecordFields fields = EntryFieldsOf(slotB, lineB);
    WordList& group = fields.Translations.at(static_cast<size_t>(slotA));
    for (std::string& word : group) {
        // Compares byte for byte and goes on after a match, so a word that stands twice in the
        // group is removed twice.
        if (word == headwordA) word.clear();
    }
    // Must come before the test below, which looks only at the first slot of each group. If a
    // group of two words loses its first, the second has to move to the front or the group would
    // seem empty.
    CompactWordList(group);
    bool translated = false;
    for (int slot = 1; slot <= LanguageCount; ++slot) {
        translated = translated || IsPresent(fields.Translations[static_cast<size_t>(slot)][0]);
    }
    // nullopt says that no language has a translation left, so there is no line worth keeping.
    if (!translated) return std::nullopt;
    return EntryLine(slotB, fields);
}

ChangedDataFile ChangeDataFileBytes(int slot, std::string_view bytes,
                                    std::span<const RecordChange> changes) {
    // Held for the whole run, as any Insert may merge records and overwrite the buffers.
    const KeptBuffers kept(slot);
    FileChanger changer(slot, bytes);
    for (const RecordChange& change : changes) {
        // One record that cannot be found gives up the whole file: the result names the line and
        // carries no bytes, even if earlier changes had worked.
        if (!changer.Apply(change)) {
            ChangedDataFile missing;
            missing.MissingLine = change.Old;
            return missing;
        }
    }
    return changer.Result();
}

std::vector<std::string> RecordsWithHeadword(std::string_view bytes, std::string_view headword) {
    std::vector<std::string> records;
    for (const FileLine& line : Split(bytes).Lines) {
        // Takes only an exact match of the headword's bytes. Comments and lines of the alternative
        // index are not looked at.
        if (line.Kind == LineKind::Record && HeadwordOf(line.Text) == headword) {
            records.push_back(line.Text);
        }
    }
    return records;
}

// Works in two passes: all new contents are made in memory first, and only then staged and
// committed. A change that does not apply in the last file thus leaves the first unwritten too.
// Each path should come in one edit only, since every edit starts from the bytes on disk and would
// not see the result of another.
EditWriteResult WriteEntryChanges(std::span<const DataFileEdit> edits) {
    EditWriteResult result;
    FileSetWriter writer;
    // Sized at once and never grown, because the writer is given pointers to its elements.
    std::vector<FileVersion> read(edits.size());
    for (size_t i = 0; i < edits.size(); ++i) {
        const DataFileEdit& edit = edits[i];
        // Loading creates a missing file; one removed since is written anew.
        const std::string bytes =
            FileExists(edit.Path) ? ReadFileBytes(edit.Path, &read[i]) : std::string();
        ChangedDataFile changed = ChangeDataFileBytes(edit.Slot, bytes, edit.Changes);
        if (!changed.Applied) {
            result.Outcome = EditWritten::NoLongerApplies;
            result.MissingFile = edit.Path;
            result.MissingLine = changed.MissingLine;
            // Files handled before this one have already added their bytes. They are dropped, as
            // nothing was written.
            result.ReadBytes.clear();
            result.WrittenBytes.clear();
            return result;
        }
        // The file is not the version that was loaded, but each old record was still found in it,
        // so the changes go into the newer contents. One such file sets the outcome for the whole
        // set.
        if (!(read[i] == edit.Loaded)) result.Outcome = EditWritten::WrittenOnNewer;
        result.ReadBytes.push_back(bytes);
        result.WrittenBytes.push_back(std::move(changed.Bytes));
    }
    for (size_t i = 0; i < edits.size(); ++i) {
        // WrittenBytes no longer grows at this point, so the reference held by the staged callback
        // stays valid through Commit.
        const std::string& bytes = result.WrittenBytes[i];
        writer.Stage(edits[i].Path, [&bytes](const auto& write) { write(bytes); }, &read[i]);
    }
    writer.Commit();
    return result;
}

namespace {

// Replaces the file of each edit by `bytes` when each still holds exactly `expected`; false,
// with nothing written, otherwise.
bool PutBytesBack(const std::vector<DataFileEdit>& edits, const std::vector<std::string>& expected,
                  const std::vector<std::string>& bytes) {
    std::vector<FileVersion> read(edits.size());
    for (size_t i = 0; i < edits.size(); ++i) {
        const std::string now =
            FileExists(edits[i].Path) ? ReadFileBytes(edits[i].Path, &read[i]) : std::string();
        // The first loop only compares, so a mismatch in any file returns before a writer exists.
        // A missing file counts as empty, which matches what WriteEntryChanges records for it.
        if (now != expected[i]) return false;
    }
    FileSetWriter writer;
    for (size_t i = 0; i < edits.size(); ++i) {
        const std::string& content = bytes[i];
        writer.Stage(edits[i].Path, [&content](const auto& write) { write(content); }, &read[i]);
    }
    writer.Commit();
    return true;
}

std::vector<DataFileEdit> Inverse(const std::vector<DataFileEdit>& edits) {
    std::vector<DataFileEdit> inverse = edits;
    for (DataFileEdit& edit : inverse) {
        // Changes build on each other, so they are taken back last first. After A to B and B to C
        // the file holds C: the inverse runs C to B, then B to A. In the old order, B to A would
        // look for a B that is not there. Swapping also turns an added record into a removal.
        std::reverse(edit.Changes.begin(), edit.Changes.end());
        for (RecordChange& change : edit.Changes) std::swap(change.Old, change.New);
    }
    return inverse;
}

// Moves from `from` to `to` (the step's Before and After, in the order of the way taken).
EditWriteResult Retrace(const std::vector<DataFileEdit>& forward, std::vector<std::string>& from,
                        std::vector<std::string>& to, bool back) {
    EditWriteResult result;
    // The exact way comes first: if the files still hold `from`, the stored bytes restore them
    // fully, line ends and header included. Only when a file differs are the changes replayed
    // record by record.
    if (PutBytesBack(forward, from, to)) {
        result.ReadBytes = from;
        result.WrittenBytes = to;
        return result;
    }
    std::vector<DataFileEdit> edits = back ? Inverse(forward) : forward;
    // The versions stored in the step date from the first write, so they are replaced by those on
    // disk now.
    for (DataFileEdit& edit : edits) edit.Loaded = VersionOfFile(edit.Path);
    result = WriteEntryChanges(edits);
    // When a record is no longer there, `from` and `to` stay as they were, so the step is
    // unchanged and can be tried again.
    if (result.Outcome != EditWritten::NoLongerApplies) {
        // The files changed meanwhile: the way back starts from what they held now.
        result.Outcome = EditWritten::WrittenOnNewer;
        from = result.ReadBytes;
        to = result.WrittenBytes;
    }
    return result;
}

}  // namespace

// Expects the result of a write that took place. After NoLongerApplies the byte lists are empty,
// while PutBytesBack reads one element of each for every edit.
EditStep StepOf(std::vector<DataFileEdit> edits, const EditWriteResult& written) {
    EditStep step;
    step.Edits = std::move(edits);
    step.Before = written.ReadBytes;
    step.After = written.WrittenBytes;
    return step;
}

// After and Before go in by reference, since Retrace may replace both with what it found and
// wrote. A later redo then compares against the bytes this undo left.
EditWriteResult UndoEditStep(EditStep& step) {
    return Retrace(step.Edits, step.After, step.Before, true);
}

EditWriteResult RedoEditStep(EditStep& step) {
    return Retrace(step.Edits, step.Before, step.After, false);
}

}  // namespace kalm
