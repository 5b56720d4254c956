// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two failures that travel up to the handler of the running event or start-up step:
// an input/output error of a file and the conversion error of a text that is no integer.

#include <stdexcept>
#include <string>

namespace kalm {

// A file could not be created, opened, read or written. text() is the runtime's text
// ("File not found", "Disk full", "I/O error 5", ...), fileName() the file as the caller named
// it, and what() joins them as "<text>: <fileName>", e.g. "File not found: /data/Kalmoria.D01".
class InOutError : public std::runtime_error {
public:
    InOutError(const std::string& text, const std::string& fileName);
    // The same error with where it happened appended: "<what> (Kalmoria.D01, line 17)".
    InOutError(const InOutError& inner, const std::string& where)
        : std::runtime_error(std::string(inner.what()) + " (" + where + ")"),
          m_text(inner.m_text),
          m_fileName(inner.m_fileName) {}
    const std::string& text() const { return m_text; }
    const std::string& fileName() const { return m_fileName; }

private:
    std::string m_text;
    std::string m_fileName;
};

// An input/output error whose cause the runtime has no text for: the path holds something
// other than the file needed there ("Is a folder", "Is a symbolic link"), or no temporary file
// can be made beside it ("Cannot create a temporary file in <folder>"). A caller that reports
// only which file it could not write adds this cause, which the user could not guess.
class FileFaultError : public InOutError {
public:
    using InOutError::InOutError;
};

// A text is not a valid integer: what() is exactly "'%s' is not a valid integer value"
// (a NUL byte of the text shows as "\0", since what() ends at a NUL).
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& offendingText);
    // The same error with where it happened appended: "'3^' is not a valid integer value
    // (Kalmoria.D01, line 17)".
    ConvertError(const ConvertError& inner, const std::string& where)
        : std::runtime_error(std::string(inner.what()) + " (" + where + ")"),
          m_offending(inner.m_offending) {}
    const std::string& offendingText() const { return m_offending; }

private:
    std::string m_offending;
};

// The runtime's text for errno value `err` on `fileName`: "File not found" (ENOENT), "Path not
// found" (ENOENT or ENOTDIR when the file's folder is missing), "Too many open files",
// "Access denied" (EACCES, EPERM, EROFS, EISDIR), "Disk full" (ENOSPC, EDQUOT), "Invalid
// filename" (ENAMETOOLONG), and "I/O error %d" with the errno value otherwise.
std::string IoErrorText(int err, const std::string& fileName);

// Builds the input/output error for errno value `err` on `fileName` (text from IoErrorText).
InOutError IoErrorFromErrno(int err, const std::string& fileName);

}  // namespace kalm
