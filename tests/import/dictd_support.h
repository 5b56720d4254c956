// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dictd dictionary written by the tests themselves: the index of a few entries and the data
// they stand in.

#include <string>
#include <vector>

#include "import/dictd_index.h"

namespace kalm::test {

struct DictdFiles {
    std::string Index;
    std::string Data;  // uncompressed
};

// The index and data of `entries`, one after the other; an entry's headword is its text up to
// the first blank, slash or line end.
inline DictdFiles DictdDictionary(const std::vector<std::string>& entries) {
    DictdFiles files{"00databaseshort\tA\tB\n", {}};
    for (const std::string& entry : entries) {
        const std::string headword = entry.substr(0, entry.find_first_of(" /\n"));
        files.Index += headword + "\t" + EncodeDictdNumber(files.Data.size()) + "\t" +
                       EncodeDictdNumber(entry.size()) + "\n";
        files.Data += entry;
    }
    return files;
}

}  // namespace kalm::test
