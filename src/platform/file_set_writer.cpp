// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_set_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/atomic_replace.h"
#include "platform/errors.h"
#include "platform/file_name.h"

namespace kalm {

namespace {

// Replaces a set of files in two phases. Stage writes each new content to a synced temporary and
// lists it in m_staged; Commit checks versions, gives the old files a second name, renames the
// temporaries into place and uses those names to go back if a rename fails. Discard ends both
// outcomes and serves the destructor: it removes temporaries still listed, closes their
// descriptors and empties the list.
constexpr size_t BufferSize = size_t{1} << 20;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The temporary lies in the target's own folder because rename cannot cross file systems:
// /data/a.D01 gives /data/.a.D01.kalmtmp- and six random characters. Commit uses such names for
// the old files' second links too.
std::string TemporaryName(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32)};
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = Letters[random() % (sizeof(Letters) - 1)];
    return folder + "." + name + ".kalmtmp-" + suffix;
}

int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that takes nothing counts as a full disk; otherwise the loop might not end.
        if (n == 0) return ENOSPC;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// Puts the renames themselves on disk, which syncing a file's content does not ensure; a failure
// is ignored, as the files are already in place.
void SyncFolder(const std::string& target) {
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

FileSetWriter::~FileSetWriter() { Discard(); }

void FileSetWriter::Discard() {
    for (Staged& staged : m_staged) {
        // An empty name marks a temporary already renamed. The unlink comes before the close, so
        // the descriptor stays open as long as the name exists.
        if (!staged.Temporary.empty()) ::unlink(staged.Temporary.c_str());
        if (staged.Lock >= 0) ::close(staged.Lock);
    }
    m_staged.clear();
}

std::vector<std::string> FileSetWriter::Paths() const {
    std::vector<std::string> paths;
    for (const Staged& staged : m_staged) paths.push_back(staged.Path);
    return paths;
}

void FileSetWriter::Stage(const std::string& path, const Producer& produce,
                          const FileVersion* unchangedSince, bool keepBackup) {
    Staged staged;
    staged.Path = path;
    if (unchangedSince != nullptr) staged.Expected = *unchangedSince;
    staged.KeepBackup = keepBackup;
    staged.Target = FollowLinks(path);
    struct stat old {};
    const bool hadOld = ::stat(staged.Target.c_str(), &old) == 0;
    // A rename needs only the folder's permission; a file made read-only must fail as
    // writing it in place would.
    if (hadOld && ::faccessat(AT_FDCWD, staged.Target.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno == EACCES) {
        throw IoErrorFromErrno(EACCES, path);
    }
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        staged.Temporary = TemporaryName(staged.Target);
        fd = ::open(staged.Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) throw IoErrorFromErrno(errno, path);
    }
    if (fd < 0) throw IoErrorFromErrno(EEXIST, path);
    // Locked, so that the single-file replace does not take it for a killed writer's leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    staged.Lock = fd;
    // Listed before content is written, so that Discard finds the temporary if a later step or the
    // producer throws.
    m_staged.push_back(staged);

    const auto fail = [&](int err) { throw IoErrorFromErrno(err, path); };
    if (hadOld) {
        // The owner is set before the mode because a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) fail(errno);
    }
    std::string buffer;
    buffer.reserve(BufferSize);
    const auto flush = [&] {
        if (const int err = WriteAll(fd, buffer.data(), buffer.size())) fail(err);
        buffer.clear();
    };
    produce([&](std::string_view piece) {
        // Flushing first keeps the pieces in order: with 1,048,000 bytes held, a piece of 1,000
        // would pass 1,048,576, so the held bytes go out before it. A piece at least as large as
        // the buffer is then written directly.
        if (buffer.size() + piece.size() > BufferSize) flush();
        if (piece.size() >= BufferSize) {
            if (const int err = WriteAll(fd, piece.data(), piece.size())) fail(err);
            return;
        }
        buffer.append(piece);
    });
    flush();
    if (::fsync(fd) != 0) fail(errno);
}

void FileSetWriter::Commit() {
    for (const Staged& staged : m_staged) {
        // Compared for the whole set before links are made, since a new hard link alters a file's
        // change time, which is part of its version.
        if (staged.Expected && VersionOfFile(staged.Target) != *staged.Expected) {
            // Copied because Discard destroys the entry that staged refers to.
            const std::string path = staged.Path;
            Discard();
            throw ReplaceDeclined("changed since it was read", path);
        }
    }
    // The old files stay reachable under a second name until every rename has worked.
    std::vector<std::string> kept(m_staged.size());
    std::vector<bool> existed(m_staged.size(), false);
    const auto dropKept = [&] {
        for (const std::string& name : kept) {
            if (!name.empty()) ::unlink(name.c_str());
        }
    };
    for (size_t i = 0; i < m_staged.size(); ++i) {
        struct stat st {};
        if (::stat(m_staged[i].Target.c_str(), &st) != 0) continue;
        existed[i] = true;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName(m_staged[i].Target);
            if (::link(m_staged[i].Target.c_str(), name.c_str()) == 0) {
                kept[i] = name;
                break;
            }
            if (errno != EEXIST) break;
        }
        if (kept[i].empty() && m_staged[i].KeepBackup) {
            const int err = errno;
            dropKept();
            const std::string path = m_staged[i].Path;
            Discard();
            throw IoErrorFromErrno(err, path + ".bak");
        }
    }
    for (size_t i = 0; i < m_staged.size(); ++i) {
        if (::rename(m_staged[i].Temporary.c_str(), m_staged[i].Target.c_str()) == 0) {
            m_staged[i].Temporary.clear();
            continue;
        }
        const int err = errno;
        // If the third of three renames fails, entries 0 and 1 are gone through: an old file with
        // a second name is renamed back over the new one, and a new file with no predecessor is
        // removed.
        for (size_t j = 0; j < i; ++j) {
            if (!kept[j].empty()) {
                if (::rename(kept[j].c_str(), m_staged[j].Target.c_str()) == 0) kept[j].clear();
            } else if (!existed[j]) {
                ::unlink(m_staged[j].Target.c_str());
            }
        }
        dropKept();
        const std::string path = m_staged[i].Path;
        Discard();
        throw IoErrorFromErrno(err, path);
    }
    for (size_t i = 0; i < m_staged.size(); ++i) {
        const std::string backup = m_staged[i].Target + ".bak";
        if (m_staged[i].KeepBackup && !kept[i].empty() &&
            ::rename(kept[i].c_str(), backup.c_str()) == 0) {
            // Cleared so that dropKept does not delete the backup just made.
            kept[i].clear();
        }
    }
    dropKept();
    for (const Staged& staged : m_staged) SyncFolder(staged.Target);
    Discard();
}

}  // namespace kalm
