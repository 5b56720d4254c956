#pragma once
// Profile (INI) files as the platform's profile calls treat them: section and key names
// match ignoring ASCII case and the first matching section counts; one key per call, no
// cache; read values are trimmed of surrounding blanks and one pair of surrounding double
// quotes; bytes pass unchanged. A write changes only that key's line (or adds one at the end
// of its section, or adds the section at the end of the file); every other byte stays.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kalm {

// The value of `key` in `section` of `fileName`, or `defaultValue` when the file, section or
// key is missing or cannot be read.
std::string ReadProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

// The integer value (decimal, or "0x"/"0X" hexadecimal); anything else gives `defaultValue`.
int32_t ReadProfileInt(const std::string& fileName, const std::string& section,
                       const std::string& key, int32_t defaultValue);

// Writes one key atomically; creates the file when missing. Throws ProfileWriteError.
void WriteProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value);

// A failed profile write: what() is "Unable to write to <fileName>".
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& fileName);
};

}  // namespace kalm
