// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the entry editor changes in a data file, as pure functions over the file's bytes, and
// the write that applies the changes of both files of a pair together.
//
// A change keeps every line it does not touch byte for byte, line end and all: comments, the
// alternative index, the bytes after a byte 26, and the order of the records. A new record
// goes to its sorted place when the records are in order, and after the last record when
// they are not (a file only read under a shared identity), so an edit never reorders a file.

#include <cstddef>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/store.h"
#include "platform/file_version.h"

namespace kalm {

// The fields of the editor, in the order it shows them.
enum class EntryField {
    Headword,
    Variant,
    WordType,
    Categories,
    Gender,
    AuxVerb,
    PastTense,
    PastParticiple,
    Level,
    Synonyms,
    Antonyms,
    Translations,
};

enum class EntryProblem {
    Separator,      // a byte the record line uses to part its fields, lists or groups
    ControlByte,    // CR, LF, a byte 26 or another control byte: it would end the line or the text
    Blank,          // the headword is blank
    TooMany,        // more words than the record holds
    NoTranslation,  // no translation into language B: loading would leave the record out
    OutOfRange,     // a code outside 0..127
};

struct EntryFieldProblem {
    EntryField Field = EntryField::Headword;
    EntryProblem Problem = EntryProblem::Separator;
    int Group = 0;  // the language slot of a Translations problem
    bool operator==(const EntryFieldProblem&) const = default;
};

// What the editor's fields hold, before they become a record: lists of any length, codes as
// typed, blank words included (they are dropped).
struct EntryForm {
    std::string Headword;
    std::string Variant;
    int WordType = 0;
    std::vector<int> Categories;
    int Gender = 0;
    int AuxVerb = 0;
    std::string PastTense;
    std::string PastParticiple;
    int Level = 0;
    std::vector<std::string> Synonyms;
    std::vector<std::string> Antonyms;
    std::array<std::vector<std::string>, LanguageCount + 1> Translations;  // [slot], 0 unused

    bool operator==(const EntryForm&) const = default;
};

// The first problem of `form` as a record of a file whose view shows language `slotB` on the
// right, in the editor's field order; none when the record can be written. Pure.
std::optional<EntryFieldProblem> CheckEntry(const EntryForm& form, int slotB);

// The record fields of a form that CheckEntry passed, blank words left out. Pure.
RecordFields FieldsOfForm(const EntryForm& form);

// The form that shows `fields`, blank positions left out. Pure.
EntryForm FormOfFields(const RecordFields& fields);

// The canonical line of `fields` as a record of `slot` (lists tidied, ordered by the slot's
// keys). Leaves every record buffer as it was.
std::string EntryLine(int slot, const RecordFields& fields);

// The fields of the record line `line` of `slot`, as decoding gives them. Throws ConvertError.
RecordFields EntryFieldsOf(int slot, std::string_view line);

// `lineB` (a record of slotB) with `headwordA` among its translations into slotA, as a merge
// of the two would hold it; the other fields as they were. Leaves every buffer as it was.
std::string WithTranslation(int slotB, std::string_view lineB, int slotA,
                            std::string_view headwordA);

// `lineB` without `headwordA` among its translations into slotA (every position holding those
// bytes); nothing when it holds no other translation into any language, so that the record
// would be left out of every view: the caller then removes the record.
std::optional<std::string> WithoutTranslation(int slotB, std::string_view lineB, int slotA,
                                              std::string_view headwordA);

// The changes of one data file: record lines taken out, replaced and put in. Lines are
// matched by their exact bytes.
struct RecordChange {
    std::string Old;  // empty: a new record
    std::string New;  // empty: the record is removed
    bool operator==(const RecordChange&) const = default;
};

struct ChangedDataFile {
    bool Applied = false;      // false: a record to replace or remove is no longer in the file
    std::string Bytes;         // the whole new file when Applied
    size_t Records = 0;        // record lines of the new file
    std::string MissingLine;   // the first Old line not found, when not Applied
};

// Applies `changes` in order to the data file `bytes` of `slot`. A new record of the same word
// (same identity key and headword bytes) as one in the file is merged into it as loading merges
// adjacent records. The header's count follows, and the "#source:" line becomes
// "#source: mixed" (one is put after the header when there is none). Throws ConvertError on a
// record whose keys cannot be computed.
ChangedDataFile ChangeDataFileBytes(int slot, std::string_view bytes,
                                    std::span<const RecordChange> changes);

// The record lines of `bytes` with the headword bytes `headword` (before the alternative
// index), in file order. Pure.
std::vector<std::string> RecordsWithHeadword(std::string_view bytes, std::string_view headword);

// The changes of one file for WriteEntryChanges.
struct DataFileEdit {
    int Slot = 0;
    std::string Path;
    std::vector<RecordChange> Changes;
    FileVersion Loaded;  // the version the window loaded
};

enum class EditWritten {
    Written,         // every file was as loaded
    WrittenOnNewer,  // a file had changed since it was loaded; the changes still applied to it
    NoLongerApplies, // a record to change is no longer there: nothing was written
};

struct EditWriteResult {
    EditWritten Outcome = EditWritten::Written;
    std::string MissingFile;  // with NoLongerApplies: the file and line not found
    std::string MissingLine;
    std::vector<std::string> ReadBytes;     // per edit, the bytes the file held before
    std::vector<std::string> WrittenBytes;  // per edit, the bytes written (Written*)
};

// Reads each file as it is now, applies its changes and replaces all of them together,
// atomically, each only while it is still the version just read (InOutError, ReplaceDeclined
// among them, and nothing written otherwise). The caller holds the folder's lock alone.
EditWriteResult WriteEntryChanges(std::span<const DataFileEdit> edits);

// One written edit, kept for undo and redo.
struct EditStep {
    std::vector<DataFileEdit> Edits;
    std::vector<std::string> Before;  // per edit, the file's bytes before and after it
    std::vector<std::string> After;
};

// The step of `edits` that `written` (Written or WrittenOnNewer) wrote.
EditStep StepOf(std::vector<DataFileEdit> edits, const EditWriteResult& written);

// Takes back a step: where every file still holds exactly what the step wrote, their bytes
// before it come back exactly; otherwise the inverse changes are applied to the files as they
// are now, when they still apply (NoLongerApplies: nothing written). Redo does the same the
// other way. Each gives the step as it now stands for the way back. The caller holds the
// folder's lock alone.
EditWriteResult UndoEditStep(EditStep& step);
EditWriteResult RedoEditStep(EditStep& step);

}  // namespace kalm
