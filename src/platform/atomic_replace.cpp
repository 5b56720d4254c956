// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <set>

#include "platform/file_descriptor.h"
#include "platform/file_name.h"
#include "platform/write_target.h"

namespace kalm {

using file_io::FileHandle;
using file_io::IoChunkSize;
using file_io::WriteAll;

namespace {

using Producer = std::function<void(const std::function<void(std::string_view)>& write)>;

std::function<void(const std::string&)>& BeforeRenameHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// Pieces at least this large are written without being copied into the write buffer.
constexpr size_t DirectWriteSize = 1 << 17;

constexpr std::string_view TemporaryMark = ".kalmtmp-";
constexpr size_t TemporarySuffixLength = 6;
constexpr char TemporaryLetters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `entry` is ".<name>.kalmtmp-" and six letters or digits.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    const size_t prefix = 1 + name.size() + TemporaryMark.size();
    if (entry.size() != prefix + TemporarySuffixLength || entry[0] != '.' ||
        entry.substr(1, name.size()) != name ||
        entry.substr(1 + name.size(), TemporaryMark.size()) != TemporaryMark) {
        return false;
    }
    for (char c : entry.substr(prefix)) {
        if (std::string_view(TemporaryLetters).find(c) == std::string_view::npos) return false;
    }
    return true;
}

// Removes the temporaries of `name` in `folder` that no writer holds any more. A writer keeps
// its temporary locked from creating it to renaming it, and the lock of a killed writer goes
// with it, so a lock that can be taken marks a leftover. Best effort: what cannot be removed
// stays, and is never read as data.
void RemoveStaleTemporaries(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name)) continue;
        const std::string path = folder + entry->d_name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            S_ISREG(held.st_mode) && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

void RemoveStaleTemporariesOf(const std::string& target) {
    const auto slash = target.find_last_of('/');
    RemoveStaleTemporaries(slash == std::string::npos ? "" : target.substr(0, slash + 1),
                           slash == std::string::npos ? target : target.substr(slash + 1));
}

// Creates the temporary file beside `target` under a name that marks it as ours
// (".<name>.kalmtmp-XXXXXX") and locks it until the replace is over, so that a leftover of a
// killed process can be told from a live writer's file. Created with mode 0666 so that the
// umask applies as for any new file.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath,
                          const std::string& path) {
    // One per thread: the history file is written by a worker while the window writes others.
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        (static_cast<uint64_t>(::getpid()) << 32)};
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveStaleTemporariesOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(TemporarySuffixLength, 'x');
        for (char& c : suffix) c = TemporaryLetters[random() % (sizeof(TemporaryLetters) - 1)];
        tempPath = folder + "." + name + std::string(TemporaryMark) + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            // Rights and room are the runtime's to tell; any other cause lies in the
            // temporary's own name (too long for the file system, ...).
            if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC ||
                errno == EDQUOT || errno == ENOENT || errno == ENOTDIR || errno == EMFILE ||
                errno == ENFILE) {
                throw IoErrorFromErrno(errno, path);
            }
            throw NoTemporaryError(folder, path);
        }
        // Another replace may have taken this file for a leftover between its creation and
        // the lock; then it is gone from its name, and a new one is made. A file system
        // without locks gets no cleaning, but its replaces still work.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK) return fd;
            ::close(fd);  // a cleaning replace holds it and removes it
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(tempPath.c_str(), &named) == 0 &&
            SameFile(held, named)) {
            return fd;
        }
        ::close(fd);
    }
    throw NoTemporaryError(folder, path);
}

// Collects small pieces into large writes and throws on the first failure.
class BufferedWriter {
public:
    explicit BufferedWriter(int fd) : m_fd(fd) {}

    void Write(std::string_view piece, const std::string& path) {
        // A large piece goes out as it stands rather than through a copy, after what came
        // before it.
        if (piece.size() >= DirectWriteSize) {
            Flush(path);
            Put(piece.data(), piece.size(), path);
            return;
        }
        if (m_buffer.size() + piece.size() > IoChunkSize) Flush(path);
        if (m_buffer.capacity() == 0) m_buffer.reserve(IoChunkSize);
        m_buffer.append(piece);
    }

    void Flush(const std::string& path) {
        Put(m_buffer.data(), m_buffer.size(), path);
        m_buffer.clear();
    }

private:
    void Put(const char* data, size_t size, const std::string& path) {
        if (size == 0) return;
        if (const int err = WriteAll(m_fd, data, size)) throw IoErrorFromErrno(err, path);
    }

    int m_fd;
    std::string m_buffer;
};

// The names of the extended attributes of a file (of the open file when `fd` is not -1);
// a file system without them gives none, a list that cannot be read nothing.
std::optional<std::set<std::string>> AttributeNames(const std::string& target, int fd) {
    std::string names;
    for (;;) {
        const ssize_t size =
            fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(target.c_str(), nullptr, 0);
        if (size < 0 && errno == ENOTSUP) return std::set<std::string>{};
        if (size < 0) return std::nullopt;
        if (size == 0) return std::set<std::string>{};
        names.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, names.data(), names.size())
                                    : ::listxattr(target.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) return std::nullopt;
    }
    std::set<std::string> result;
    for (size_t at = 0; at < names.size();) {
        const size_t end = names.find('\0', at);
        result.insert(names.substr(at, end - at));
        at = end == std::string::npos ? names.size() : end + 1;
    }
    return result;
}

// The value of one extended attribute; false when it cannot be read.
bool AttributeValue(const std::string& target, int fd, const std::string& name,
                    std::string& value) {
    for (;;) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                                     : ::getxattr(target.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.assign(static_cast<size_t>(size), '\0');
        const ssize_t got =
            fd >= 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                    : ::getxattr(target.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// Gives the temporary `fd` what the old file `target` had: group, owner, mode bits, then
// every extended attribute (the access ACL is one), and takes away those the old file did not
// have (a default ACL of the folder). Whatever cannot be carried over declines the replace:
// a file that lost its owner or its ACL is worse than a file not rewritten.
void CarryOverAttributes(const std::string& target, const struct stat& old, int fd,
                         const std::string& path) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) throw IoErrorFromErrno(errno, path);
    // The group first, on its own, so that it is set even where the owner cannot be.
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        throw ReplaceDeclined("its group could not be kept", path);
    }
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0) {
        throw ReplaceDeclined("its owner could not be kept", path);
    }
    // After the owner, since a change of owner clears set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) throw IoErrorFromErrno(errno, path);

    const auto oldNames = AttributeNames(target, -1);
    const auto newNames = AttributeNames(target, fd);
    if (!oldNames || !newNames) {
        throw ReplaceDeclined("its extended attributes could not be read", path);
    }
    for (const std::string& name : *newNames) {
        if (!oldNames->contains(name) && ::fremovexattr(fd, name.c_str()) != 0) {
            throw ReplaceDeclined("its extended attributes could not be kept", path);
        }
    }
    std::string value;
    std::string held;
    for (const std::string& name : *oldNames) {
        if (!AttributeValue(target, -1, name, value)) {
            throw ReplaceDeclined("its extended attributes could not be read", path);
        }
        if (AttributeValue(target, fd, name, held) && held == value) continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            throw ReplaceDeclined("its extended attributes could not be kept", path);
        }
    }
}

bool InGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 &&
           std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether a replace of `target` would surely give a file that differs from the old one in
// nothing but its bytes, inode and times: a regular file without other links, owned by us
// and of one of our groups, with only attributes its owner may set, in a folder we may
// write that has room for it. Anything less certain takes the real replace, which meets its own
// outcome.
bool ReplaceKeepsAllBut(const std::string& target, const struct stat& old) {
    if (!S_ISREG(old.st_mode) || old.st_nlink != 1 || old.st_uid != ::geteuid() ||
        !InGroup(old.st_gid)) {
        return false;
    }
    const std::string folder = FolderOf(target);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    // The temporary needs room for a second copy and an inode; where that is in doubt the
    // replace runs and meets a full disk as it would.
    struct statvfs room {};
    if (::statvfs(folder.c_str(), &room) != 0 || room.f_frsize == 0) return false;
    const uint64_t blocks =
        (static_cast<uint64_t>(old.st_size) + room.f_frsize - 1) / room.f_frsize;
    if (room.f_bavail < blocks + 16 || (room.f_files != 0 && room.f_favail == 0)) return false;
    const auto names = AttributeNames(target, -1);
    if (!names) return false;
    return std::all_of(names->begin(), names->end(), [](const std::string& name) {
        return name.starts_with("user.") || name == "system.posix_acl_access";
    });
}

struct BytesDiffer {};  // thrown through `produce` at the first byte that differs

// Whether the open file `fd` holds exactly the bytes `produce` gives, read from its start.
// A read that fails counts as a difference, so that the real replace decides.
bool HoldsExactly(int fd, const Producer& produce) {
    std::string buffer(IoChunkSize, '\0');
    size_t have = 0;
    size_t at = 0;  // buffer[at, have) is read and not yet compared
    // The next block of the file; false at its end or when it cannot be read.
    const auto refill = [&] {
        ssize_t got;
        do {
            got = ::read(fd, buffer.data(), buffer.size());
        } while (got < 0 && errno == EINTR);
        have = got > 0 ? static_cast<size_t>(got) : 0;
        at = 0;
        return got > 0;
    };
    try {
        produce([&](std::string_view piece) {
            while (!piece.empty()) {
                if (at == have && !refill()) throw BytesDiffer{};
                const size_t n = std::min(piece.size(), have - at);
                if (std::memcmp(piece.data(), buffer.data() + at, n) != 0) throw BytesDiffer{};
                at += n;
                piece.remove_prefix(n);
            }
        });
    } catch (const BytesDiffer&) {
        return false;
    }
    // Where the produced bytes end, the file must end too.
    if (at != have) return false;
    ssize_t got;
    char extra;
    do {
        got = ::read(fd, &extra, 1);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

}  // namespace

FileFaultError NoTemporaryError(const std::string& folder, const std::string& path) {
    std::string shown = folder.empty() ? std::string(".") : folder;
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return FileFaultError("Cannot create a temporary file in " + shown, path);
}

void SetBeforeRenameHookForTesting(std::function<void(const std::string& target)> hook) {
    BeforeRenameHook() = std::move(hook);
}

bool ReplaceWouldTidy(const std::string& target) {
    if (BeforeRenameHook()) return true;
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(target)
                                      : std::string_view(target).substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return true;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryOf(entry->d_name, name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

namespace {

// Leaves `target` as it is when it is still the version `read`, a replace would change
// nothing but its inode and times, and it holds the bytes `produce` gives; true then. Does
// what a replace does besides writing: leftover temporaries go, the hook runs, and a file
// changed meanwhile is declined.
bool KeptAsItIs(const std::string& path, const std::string& target, const struct stat& old,
                const Producer& produce, const FileVersion& read) {
    // A file with further links is never renamed over, so for it this is the only way on.
    const bool linked = S_ISREG(old.st_mode) && old.st_nlink > 1;
    if (VersionFromStat(old) != read || (!linked && !ReplaceKeepsAllBut(target, old))) {
        return false;
    }
    RemoveStaleTemporariesOf(target);
    FileHandle file(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || VersionFromStat(opened) != read ||
        !HoldsExactly(file.get(), produce)) {
        return false;
    }
    if (BeforeRenameHook()) BeforeRenameHook()(target);
    if (VersionOfFile(target) != read) throw ReplaceDeclined("changed since it was read", path);
    return true;
}

void Replace(const std::string& path, const Producer& produce, const FileVersion* unchangedSince,
             bool keepSame) {
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    // A rename over a FIFO, a device or a folder would lose the node itself.
    if (hadOld && WriteWayFor(old.st_mode) != WriteWay::Replace) {
        throw RefusedTargetError(
            S_ISDIR(old.st_mode) ? WriteWay::RefuseFolder : WriteWay::RefuseSpecial, path);
    }
    // Renaming over a file needs only the folder's permission; a file its user may not write
    // (made read-only on purpose) must fail as writing it in place would.
    if (hadOld && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) {
        throw IoErrorFromErrno(EACCES, path);
    }
    if (keepSame && hadOld && unchangedSince != nullptr &&
        KeptAsItIs(path, target, old, produce, *unchangedSince)) {
        return;
    }
    // A rename would leave the other names with the old bytes and this one with new ones.
    if (keepSame && hadOld && S_ISREG(old.st_mode) && old.st_nlink > 1) {
        throw ReplaceDeclined("it has further hard links", path);
    }

    std::string tempPath;
    FileHandle temp(CreateTemporaryBeside(target, tempPath, path));
    try {
        if (hadOld) CarryOverAttributes(target, old, temp.get(), path);
        BufferedWriter writer(temp.get());
        produce([&writer, &path](std::string_view piece) { writer.Write(piece, path); });
        writer.Flush(path);
        if (::fsync(temp.get()) != 0) throw IoErrorFromErrno(errno, path);
        // The lock belongs to the open file, not to one descriptor: a duplicate holds it
        // while the written descriptor is closed (and its close checked) and the file renamed.
        const FileHandle lock(::dup(temp.get()));
        if (const int err = temp.Close()) throw IoErrorFromErrno(err, path);
        if (BeforeRenameHook()) BeforeRenameHook()(target);
        // Another program may have saved the file since it was read: its version wins.
        if (unchangedSince != nullptr && VersionOfFile(target) != *unchangedSince) {
            throw ReplaceDeclined("changed since it was read", path);
        }
        if (::rename(tempPath.c_str(), target.c_str()) != 0) throw IoErrorFromErrno(errno, path);
    } catch (...) {
        if (temp.get() >= 0) temp.Close();
        ::unlink(tempPath.c_str());
        throw;
    }
    // The rename is done; syncing the folder only makes it survive a power cut sooner, so a
    // failure here is no failure of the replace.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

void ReplaceFileStreamed(const std::string& path, const Producer& produce,
                         const FileVersion* unchangedSince) {
    Replace(path, produce, unchangedSince, false);
}

void ReplaceFileStreamedUnlessSame(const std::string& path, const Producer& produce,
                                   const FileVersion& unchangedSince) {
    Replace(path, produce, &unchangedSince, true);
}

void ReplaceFileLines(const std::string& path, const std::vector<std::string>& lines) {
    ReplaceFileStreamed(path, [&lines](const std::function<void(std::string_view)>& write) {
        for (const std::string& line : lines) {
            write(line);
            write("\r\n");
        }
    });
}

void ReplaceFileBytes(const std::string& path, std::string_view bytes,
                      const FileVersion* unchangedSince) {
    ReplaceFileStreamed(
        path, [bytes](const std::function<void(std::string_view)>& write) { write(bytes); },
        unchangedSince);
}

}  // namespace kalm
