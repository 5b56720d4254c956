// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data file that an import rewrites: what it holds besides its records (kept for the
// rewrite), the version that was read (checked before the rename), and the "#source:" line
// that says where its records come from.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/record_collection.h"
#include "platform/file_version.h"

namespace kalm {

class FileSetWriter;

// Where the records of a data file come from.
enum class RecordSource {
    Sample,  // the bundled sample files
    Table,   // a table import of the table named
    Mixed,   // anything else: a FreeDict import, a merge, a file without a "#source:" line
};

struct DataFileSource {
    RecordSource Kind = RecordSource::Mixed;
    std::string TableName;  // the table's file name without its folder, for Table

    bool operator==(const DataFileSource&) const = default;
};

// Begins the comment line that names the source; every rewrite keeps it.
inline constexpr std::string_view SourceLineMark = "#source: ";

// The source that the first "#source:" line of `comments` names; Mixed without one. Pure.
DataFileSource SourceOfComments(const std::vector<std::string>& comments);

// "#source: sample", "#source: table words.tsv", "#source: mixed". Control characters of a
// table's name become "?", so the name cannot break the line. Pure.
std::string SourceLine(const DataFileSource& source);

// Whether a table import of the table `tableName` replaces a file of `source` holding
// `records` without being told to: a sample, the same table's file or one without records.
// Pure.
bool TableImportMayReplace(const DataFileSource& source, size_t records,
                           std::string_view tableName);

// What a data file holds besides its records, kept for the rewrite.
struct ExistingDataFile {
    std::vector<std::string> Comments;  // every comment but the header, "#source:" included
    std::string AltIndexMarker;
    std::vector<std::string> AltIndexLines;
    std::string Tail;  // from byte 26 on, which ends the text that is read
    size_t Records = 0;
    FileVersion Version;  // as read; `exists` false for a missing file
};

// Reads the data file `path` (a missing one is empty) and adds its records to `records`, or
// only counts them where `records` is null. A line repeating the one before is one record,
// as loading reads it. Throws InOutError, and ImportFileError naming the line of a record
// that cannot be read.
ExistingDataFile ReadExistingDataFile(const std::string& path, RecordCollection* records);

// Stages the new `path` in `writer`: the header, `source`'s line, the comments the file held
// (but its old "#source:" line), the lines of the records merged away (with
// `mergedAwayLines`), the records, and the alternative index and tail the file held. Renamed
// only while the file is still the version read; a file that held records is kept as
// "<path>.bak".
void StageDataFile(FileSetWriter& writer, const std::string& path, const ExistingDataFile& existing,
                   const RecordCollection& records, const DataFileSource& source,
                   bool mergedAwayLines = true);

}  // namespace kalm
