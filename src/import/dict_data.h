#pragma once
// The data file of a dictd dictionary: plain text (".dict") or compressed with gzip or
// dictzip (".dict.dz", which any gzip reader can read from the start).

#include <string>
#include <string_view>

namespace kalm {

// The uncompressed bytes of `compressed`, one or more gzip members one after the other.
// Throws ImportFileError naming `fileName` and the byte where the data is corrupt, or saying
// that it ends early.
std::string InflateGzip(std::string_view compressed, const std::string& fileName);

// Reads a data file: inflated when it begins with the gzip signature, else as it is.
// Throws InOutError when it cannot be read, ImportFileError when it is corrupt.
std::string ReadDictData(const std::string& path);

}  // namespace kalm
