// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Profile (INI) files as the platform's profile calls treat them: section and key names
// match ignoring ASCII case and the first matching section counts; one key per call, no
// cache; read values are trimmed of surrounding blanks and one pair of surrounding double
// quotes; bytes pass unchanged. A write changes only that key's line (or adds one at the end
// of its section, or adds the section at the end of the file); every other byte stays.
//
// Lines end at CR LF, CR or LF. A section header is a line whose first non-blank byte is "["
// and that holds a "]"; the name lies between them, trimmed. A key line holds "="; the key is
// the text before the first "=", trimmed. Lines whose first non-blank byte is ";" are comments;
// lines without "=" and lines before the first header belong to no key.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalm {

// The value of `key` in `section` of `fileName`, or `defaultValue` when the file, section or
// key is missing or cannot be read.
std::string ReadProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

// The integer value (decimal, or "0x"/"0X" hexadecimal); anything else gives `defaultValue`.
int32_t ReadProfileInt(const std::string& fileName, const std::string& section,
                       const std::string& key, int32_t defaultValue);

// Writes one key atomically; creates the file when missing. Throws ProfileWriteError, also for
// a name or value that the format cannot hold (see SetProfileValue). A file that is a link it
// may not follow (CheckWriteThroughLink) is left as it is: LinkedFileLeft.
void WriteProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value);

// One key of a profile write.
struct ProfileEntry {
    std::string Section;
    std::string Key;
    std::string Value;
};

// WriteProfileString of every entry in turn, in one atomic replace of the file under one lock:
// either every entry is written or none is.
void WriteProfileStrings(const std::string& fileName, std::span<const ProfileEntry> entries);

// A failed profile write: what() is "Unable to write to <fileName>", followed by " (<cause>)"
// when the cause is one the user could not guess (the lock file is a folder, no temporary
// file can be made: a FileFaultError).
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& fileName, const std::string& cause = {});
};

// The value of `key` in the first `section` of profile text `bytes`, trimmed of blanks and
// one pair of double quotes; nothing when the section or key is missing.
std::optional<std::string> FindProfileValue(std::string_view bytes, std::string_view section,
                                            std::string_view key);

// Profile text `bytes` with `key` of `section` set to `value`: the key's line is rewritten
// (its text up to the value kept), or a line is added after the last non-blank line of the
// section, or the section is added at the end. New lines use the text's first line end (CR LF
// when it has none, and where a bare CR would join a line feed that follows). Nothing when the
// entry cannot be stored: a CR or LF anywhere, a "]" in the section, a "=" in the key, or a key
// starting with "[" or ";".
std::optional<std::string> SetProfileValue(std::string_view bytes, std::string_view section,
                                           std::string_view key, std::string_view value);

}  // namespace kalm
