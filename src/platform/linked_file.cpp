// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linked_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kalm {

namespace {

std::string ReasonText(LinkedFile reason) {
    switch (reason) {
        case LinkedFile::NoTarget:
            return "Is a link to a missing file";
        case LinkedFile::NotAFile:
            return "Is a link to something that is not a file";
        case LinkedFile::OtherUsersFile:
            return "Is a link to a file of another user";
        // CheckWriteThroughLink throws for neither of these, so the plain text below serves only a
        // LinkedFileLeft built directly with one of them.
        case LinkedFile::NotALink:
        case LinkedFile::OwnFile:
            break;
    }
    return "Is a link";
}

}  // namespace

LinkedFile JudgeLinkedFile(bool isLink, bool targetExists, uint32_t targetMode,
                           uint32_t targetOwner, uint32_t user) {
    // The order matters: mode and owner mean something only once the target exists. A folder of
    // another user is NotAFile, not OtherUsersFile.
    if (!isLink) return LinkedFile::NotALink;
    if (!targetExists) return LinkedFile::NoTarget;
    if (!S_ISREG(targetMode)) return LinkedFile::NotAFile;
    return targetOwner == user ? LinkedFile::OwnFile : LinkedFile::OtherUsersFile;
}

LinkedFile LinkedFileOf(const std::string& path) {
    struct stat link {};
    // A path lstat cannot read, such as a file not yet created, counts as no link, so
    // CheckWriteThroughLink lets it pass.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return LinkedFile::NotALink;
    struct stat target {};
    // stat follows the whole chain of links and also fails on a loop, which then gives NoTarget;
    // the zeroed mode and owner go unread.
    const bool exists = ::stat(path.c_str(), &target) == 0;
    return JudgeLinkedFile(true, exists, target.st_mode, target.st_uid, ::geteuid());
}

LinkedFileLeft::LinkedFileLeft(LinkedFile reason, const std::string& fileName)
    : InOutError(ReasonText(reason), fileName), m_reason(reason) {}

void CheckWriteThroughLink(const std::string& path) {
    const LinkedFile found = LinkedFileOf(path);
    if (found != LinkedFile::NotALink && found != LinkedFile::OwnFile) {
        throw LinkedFileLeft(found, path);
    }
}

}  // namespace kalm
