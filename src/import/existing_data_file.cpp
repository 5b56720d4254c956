// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/existing_data_file.h"

#include <algorithm>

#include "import/import_error.h"
#include "platform/errors.h"
#include "platform/file_set_writer.h"
#include "platform/line_reader.h"
#include "platform/parallel.h"
#include "platform/text_file.h"

namespace kalm {

namespace {

// Fewer records than this get their keys on one thread.
constexpr size_t MinRecordPiece = size_t{1} << 14;

constexpr std::string_view SampleName = "sample";
// The trailing blank parts the word from the table's name, so reading and writing agree on where
// the name begins. "mixed" is only written: when reading, it is what remains if neither other name
// fits.
constexpr std::string_view TableName = "table ";
constexpr std::string_view MixedName = "mixed";

}  // namespace

// The first line that begins with the mark decides. If the rest of it is unknown, or is "table "
// with no name behind it, the kind stays at its default, Mixed, and later source lines are not
// looked at.
DataFileSource SourceOfComments(const std::vector<std::string>& comments) {
    for (const std::string& comment : comments) {
        if (!comment.starts_with(SourceLineMark)) continue;
        const std::string_view named = std::string_view(comment).substr(SourceLineMark.size());
        DataFileSource source;
        if (named == SampleName) {
            source.Kind = RecordSource::Sample;
        } else if (named.starts_with(TableName) && named.size() > TableName.size()) {
            source.Kind = RecordSource::Table;
            source.TableName = std::string(named.substr(TableName.size()));
        }
        return source;
    }
    return {};
}

std::string SourceLine(const DataFileSource& source) {
    std::string line(SourceLineMark);
    switch (source.Kind) {
        case RecordSource::Sample:
            return line.append(SampleName);
        case RecordSource::Mixed:
            return line.append(MixedName);
        case RecordSource::Table:
            break;
    }
    // Only Table leaves the switch. The cast to unsigned char keeps bytes from 0x80 up, as in
    // UTF-8 names, from comparing as negative where char is signed and so being replaced as
    // control characters.
    std::string name = source.TableName;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; }, '?');
    return line.append(TableName).append(name);
}

bool TableImportMayReplace(const DataFileSource& source, size_t records,
                           std::string_view tableName) {
    // The written lines are compared, not the names, because a name read back has already had its
    // control characters replaced: a name holding a tab is stored with "?" in its place, and
    // SourceLine gives the same text for both.
    return records == 0 || source.Kind == RecordSource::Sample ||
           (source.Kind == RecordSource::Table &&
            SourceLine(source) == SourceLine({RecordSource::Table, std::string(tableName)}));
}

// The scan sorts the lines by kind and only notes where the records are. They are decoded
// afterwards into separate collections, so a record that cannot be read leaves `records` without
// any of this file's records.
ExistingDataFile ReadExistingDataFile(const std::string& path, RecordCollection* records) {
    ExistingDataFile file;
    if (!FileExists(path)) return file;
    const std::string bytes = ReadFileBytes(path, &file.Version);
    const size_t end = bytes.find('\x1A');
    if (end != std::string::npos) file.Tail = bytes.substr(end);
    bool alternative = false;
    bool anyRecord = false;
    std::string previous;  // the record line before
    struct RecordLine {
        std::string_view Text;
        int Number;  // from 1
    };
    std::vector<RecordLine> recordLines;
    std::string lastLine;  // a last line without a line end, which the scanner hands out copied
    int lineNumber = 0;
    ForEachLineOf(bytes, [&](std::string_view line) {
        ++lineNumber;
        // Tested first because each line after the marker belongs to the index, even one that
        // begins with "#".
        if (alternative) {
            file.AltIndexLines.emplace_back(line);
        } else if (line.starts_with("#ALTINDEX")) {
            alternative = true;
            file.AltIndexMarker = line;
        } else if (line.starts_with("#")) {
            // The header is written anew; a later "#R:" line is a comment like any other.
            if (!(line.starts_with("#R:") && !anyRecord)) file.Comments.emplace_back(line);
        } else if (!anyRecord || previous != line) {
            anyRecord = true;
            previous.assign(line);
            // Views into `bytes` stay valid until the function ends. A line from elsewhere may not
            // outlive this call, so it is copied and the view is pointed at the copy.
            const bool inBytes =
                line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + bytes.size();
            if (!inBytes) line = lastLine.assign(line);
            if (records != nullptr) recordLines.push_back({line, lineNumber});
            ++file.Records;
        }
        return true;
    });
    if (records == nullptr || recordLines.empty()) return file;

    // The records' keys are made on several threads, each piece into a collection of its own;
    // joined in order, they are as though added one after the other, and the first line that
    // cannot be read is the one named.
    const size_t pieces = std::clamp<size_t>(recordLines.size() / MinRecordPiece, 1, WorkerCount());
    std::vector<RecordCollection> parts;
    for (size_t p = 0; p < pieces; ++p) parts.emplace_back(records->Slot());
    ParallelFor(pieces, 1, [&](size_t firstPiece, size_t lastPiece) {
        for (size_t p = firstPiece; p < lastPiece; ++p) {
            // Each piece starts where the one before ends, so no record is skipped or taken twice:
            // with three or more workers, 50000 records make 50000 / 16384 = 3 pieces with the
            // bounds 0, 16666, 33333 and 50000.
            const size_t last = recordLines.size() * (p + 1) / pieces;
            for (size_t i = recordLines.size() * p / pieces; i < last; ++i) {
                try {
                    parts[p].Add(recordLines[i].Text);
                } catch (const ConvertError& e) {
                    throw ImportFileError(path, recordLines[i].Number, e.what());
                }
            }
        }
    });
    records->Reserve(records->Count() + recordLines.size());
    for (RecordCollection& part : parts) records->Append(std::move(part));
    return file;
}

void StageDataFile(FileSetWriter& writer, const std::string& path, const ExistingDataFile& existing,
                   const RecordCollection& records, const DataFileSource& source,
                   bool mergedAwayLines) {
    const auto produce = [&](const auto& write) {
        std::string buffer;
        const auto line = [&](std::string_view text) {
            // Text is handed on whenever 2^18 = 262144 bytes have gathered, so the new file is
            // never built whole in this buffer.
            buffer += text;
            buffer += "\r\n";
            if (buffer.size() >= (1u << 18)) {
                write(buffer);
                buffer.clear();
            }
        };
        line("#R:" + std::to_string(records.Count()));
        line(SourceLine(source));
        for (const std::string& comment : existing.Comments) {
            // The new source line is already out; keeping the old one would add one more at each
            // rewrite.
            if (!comment.starts_with(SourceLineMark)) line(comment);
        }
        if (mergedAwayLines) {
            for (const std::string& comment : records.MergedAwayLines()) line(comment);
        }
        records.ForEachLine(line);
        if (!existing.AltIndexMarker.empty()) {
            line(existing.AltIndexMarker);
            for (const std::string& text : existing.AltIndexLines) line(text);
        }
        // The tail must come last and gets no line end: its byte 26 ends the text, and its bytes
        // are to come back unchanged.
        buffer += existing.Tail;
        write(buffer);
    };
    // `existing` must be what was read from this same path, since its version is the one checked.
    // Its record count, not that of the new records, decides on the backup.
    writer.Stage(path, produce, &existing.Version, existing.Records > 0);
}

}  // namespace kalm
