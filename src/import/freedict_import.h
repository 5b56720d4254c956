// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing a FreeDict dictionary of the dictd packages into the data files of a folder: the
// entries become records of the source language and, for both directions, of the target
// language; they join the records the files already hold, equal records merge as loading
// merges them, and both files are written sorted, all or nothing.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "import/freedict_records.h"
#include "import/import_control.h"

namespace kalm {

inline constexpr const char* FreedictFolder = "/usr/share/dictd";

struct FreedictImportOptions {
    std::string Dictionary;  // an index file (".../freedict-eng-nld.index") or "eng-nld"
    std::string Folder;      // holds the Kalmoria.C0n files; its Kalmoria.D0n files receive
    bool BothDirections = true;
    std::string DictionaryFolder = FreedictFolder;  // where a short name is looked up
    // The caller has loaded the folder's language files already (the window shows their
    // texts): they are read, not loaded again under it.
    bool LanguagesLoaded = false;
    ImportControl* Control = nullptr;  // asked between the steps; may be null
};

struct FreedictFiles {
    std::string IndexPath;
    std::string DataPath;
    std::string SourceCode;  // three letters, "eng"
    std::string TargetCode;
    int SourceSlot = 0;
    int TargetSlot = 0;
};

// The slot whose FreeDict code (three letters, "eng") is `code`, 0 for any other.
int SlotForFreedictCode(std::string_view code);

// Finds the index and data files and the languages of a dictionary. Throws ImportFileError
// when a file is missing or the pair of languages has no two slots; the message of the latter
// lists the installed dictionaries that fit.
FreedictFiles LocateFreedict(const FreedictImportOptions& options);

// Told how far the import has come.
class FreedictProgress {
public:
    virtual ~FreedictProgress() = default;
    virtual void EntriesDone(size_t done, size_t total) = 0;
    // The import has ended, well or not; before its report is written.
    virtual void End() {}
};

struct FreedictSlotSummary {
    int Slot = 0;
    std::string FilePath;
    size_t RecordsBefore = 0;  // records the file held before
    size_t RecordsMade = 0;    // records the dictionary gave this slot
    size_t Merged = 0;         // records that went into another
    size_t FullMerges = 0;     // merges whose record kept only the first 20 words of a list
    size_t ReplacedValues = 0; // merges that replaced a value, the earlier line kept as a comment
    size_t RecordsWritten = 0;
};

struct FreedictImportReport {
    FreedictFiles Files;
    size_t Entries = 0;  // distinct entries of the index
    std::array<FreedictSlotSummary, 2> Slots;  // the source language, then the target
    LeftOutCounts LeftOut;
};

// Runs the import. Throws InOutError and ImportFileError (naming the file and line, or the
// byte of the data), ImportCancelled when `options.Control` stops it; then no file was
// written.
FreedictImportReport ImportFreedict(const FreedictImportOptions& options,
                                    FreedictProgress* progress);

}  // namespace kalm
