// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace kalm {

InOutError::InOutError(const std::string& text, const std::string& fileName)
    : std::runtime_error(text + ": " + fileName), m_text(text), m_fileName(fileName) {}

namespace {

// what() is read as a C string, so a NUL byte would end the message there and lose the rest
// (and the file and line appended later); it shows as "\0".
std::string Showable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

}  // namespace

ConvertError::ConvertError(const std::string& offendingText)
    : std::runtime_error("'" + Showable(offendingText) + "' is not a valid integer value"),
      m_offending(offendingText) {}

namespace {

// Whether the folder that would hold `fileName` exists; tells "Path not found" from
// "File not found" the way the runtime did.
bool ParentFolderExists(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    // A name without a slash lies in the current folder, so ENOENT on it reads "File not found".
    if (slash == std::string::npos) return true;
    // For "/x" the slash is at 0 and the cut would give an empty name, so the root is named
    // outright.
    const std::string folder = slash == 0 ? std::string("/") : fileName.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string IoErrorText(int err, const std::string& fileName) {
    switch (err) {
        case ENOENT:
            return ParentFolderExists(fileName) ? "File not found" : "Path not found";
        case ENOTDIR:
            return "Path not found";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return "Access denied";
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        case ENAMETOOLONG:
            return "Invalid filename";
        default:
            return "I/O error " + std::to_string(err);
    }
}

InOutError IoErrorFromErrno(int err, const std::string& fileName) {
    return InOutError(IoErrorText(err, fileName), fileName);
}

}  // namespace kalm
