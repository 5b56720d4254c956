// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a load of a data file found, kept in the user's cache folder so that the next start of
// the very same file takes it instead of working it out again: where each entry, comment,
// left-out and alternative-index line lies, the entries' digest and that they are in order.
// No keys and no text: a line is an offset into the file. The index counts only while the
// file's version, a hash of its bytes and what the keys are made from all agree; it is
// untrusted input (checksummed, every span checked against the file), and one that does not
// hold is ignored, the file then loaded in full.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/store.h"
#include "platform/file_version.h"

namespace kalm {

// One line of the data file's text: its first byte and its length.
struct LineSpan {
    uint32_t start = 0;
    uint32_t length = 0;

    bool operator==(const LineSpan&) const = default;
};

struct LoadIndex {
    FileVersion version;       // of the data file the load read
    uint64_t contentHash = 0;  // ContentHashOf its bytes
    uint64_t setup = 0;        // LoadSetupDigest of the load
    std::vector<LineSpan> entries;
    std::vector<LineSpan> comments;
    std::vector<LineSpan> leftOut;
    std::vector<LineSpan> altIndex;
    std::optional<LineSpan> altIndexMarker;
    // The record line last taken in, which the slot's record buffer holds after the load.
    std::optional<LineSpan> lastRecord;
    EntryDigest digest;
    // The file was found to hold what a rewrite writes: a start that would rewrite it need
    // not compare it again.
    bool asWritten = false;

    bool operator==(const LoadIndex& other) const;
};

// The hash of a data file's bytes that an index is tied to: the text and what follows a
// byte 26.
uint64_t ContentHashOf(std::string_view text, std::string_view afterEndOfText);

// What the load's keys and glances of `slot` depend on besides the file: the leaving-out
// group, the translation groups, the slot's character set and excluded categories, and the
// way keys are made (IndexFormat counts up whenever that changes).
uint64_t LoadSetupDigest(int slot, int group);

std::string EncodeLoadIndex(const LoadIndex& index);
// The index `bytes` hold, or nothing when they are not a whole, undamaged index.
std::optional<LoadIndex> DecodeLoadIndex(std::string_view bytes);
// Whether every span of `index` is a whole line of `text`, each list in file order, and the
// digest has one row per entry: only then may a load take it for that text.
bool IndexFitsText(const LoadIndex& index, std::string_view text);

// The entry lines `index` names in `text` (which IndexFitsText), made on several cores.
std::vector<std::string_view> EntryViewsOf(const LoadIndex& index, std::string_view text);

// The index file of the data file `dataPath` in the user's cache folder
// ($XDG_CACHE_HOME/kalmview, else ~/.cache/kalmview), or "" when there is none.
std::string LoadIndexPath(const std::string& dataPath);
// The index kept for `dataPath`, when one is there and decodes; never throws.
std::optional<LoadIndex> ReadLoadIndex(const std::string& dataPath);
// Keeps `index` for `dataPath`, replacing the file whole; a cache that cannot be written is
// passed over (a start is only slower without it).
void WriteLoadIndex(const std::string& dataPath, const LoadIndex& index);
// The same on a thread of its own, so that a start does not wait for it; the process waits
// for it at its end, as does WaitForLoadIndexWrites.
void WriteLoadIndexLater(std::string dataPath, LoadIndex index);
void WaitForLoadIndexWrites();

}  // namespace kalm
