#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "platform/errors.h"

namespace kalm {

namespace {

constexpr char EndOfText = 26;
// Large reads and writes keep a 400,000-record file to a few dozen system calls.
constexpr size_t IoChunkSize = 1 << 20;
constexpr size_t FirstChunkSize = 1 << 14;
// Pieces at least this large are written without being copied into the write buffer.
constexpr size_t DirectWriteSize = 1 << 17;

// Closes the descriptor on every path out of a call; close errors that matter are checked by
// the callers that write, through Close().
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now and reports the errno of a failed close (0 when it worked).
    int Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int OpenForReading(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw IoErrorFromErrno(errno, path);
    return fd;
}

// Reads up to `size` bytes; 0 at the end of the file.
size_t ReadSome(int fd, char* buffer, size_t size, const std::string& path) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) throw IoErrorFromErrno(errno, path);
    }
}

// Returns 0 when all bytes went out, otherwise the errno of the failed write.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (put == 0) return EIO;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return 0;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n' || c == EndOfText; }

// The first CR, LF or end-of-text byte at or after `i`, or `size`. Looks at eight bytes at a
// time: a word holds byte b where (word XOR b repeated) has a zero byte, and the lowest byte
// the zero-byte test flags is exact (its false hits lie only above a true one).
size_t FindLineBreak(const char* data, size_t i, size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u;
        constexpr uint64_t highs = 0x8080808080808080u;
        const auto zeroBytes = [](uint64_t v) { return (v - ones) & ~v & highs; };
        for (; i + 8 <= size; i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            const uint64_t hits = zeroBytes(word ^ (ones * '\r')) |
                                  zeroBytes(word ^ (ones * '\n')) |
                                  zeroBytes(word ^ (ones * EndOfText));
            if (hits != 0) return i + static_cast<size_t>(std::countr_zero(hits)) / 8;
        }
    }
    while (i < size && !IsLineBreak(data[i])) ++i;
    return i;
}

// Cuts 8-bit text into lines across chunk boundaries. Lines that lie whole inside a chunk are
// handed out as views into it; only a line cut by a chunk boundary is copied.
class LineScanner {
public:
    // Returns false when the text has ended (byte 26) or `onLine` asked to stop.
    template <typename OnLine>
    bool Feed(std::string_view chunk, OnLine&& onLine) {
        size_t i = 0;
        if (m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            if (!chunk.empty() && chunk[0] == '\n') i = 1;
        }
        size_t start = i;
        const char* data = chunk.data();
        const size_t size = chunk.size();
        while ((i = FindLineBreak(data, i, size)) < size) {
            const char c = data[i];
            const std::string_view piece(data + start, i - start);
            if (c == EndOfText) {
                m_ended = true;
                if (!m_carry.empty() || !piece.empty()) Emit(piece, onLine);
                return false;
            }
            if (c == '\r') {
                if (i + 1 < size) {
                    if (data[i + 1] == '\n') ++i;
                } else {
                    m_afterCarriageReturn = true;
                }
            }
            ++i;
            start = i;
            if (!Emit(piece, onLine)) return false;
        }
        m_carry.append(data + start, size - start);
        return true;
    }

    // Hands out a last line that has no line end.
    template <typename OnLine>
    void Finish(OnLine&& onLine) {
        if (!m_ended && !m_carry.empty()) Emit({}, onLine);
    }

private:
    template <typename OnLine>
    bool Emit(std::string_view piece, OnLine& onLine) {
        if (m_carry.empty()) return onLine(piece);
        m_carry.append(piece);
        const bool goOn = onLine(std::string_view(m_carry));
        m_carry.clear();
        return goOn;
    }

    std::string m_carry;
    bool m_afterCarriageReturn = false;
    bool m_ended = false;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a path names after following every symbolic link, even a dangling one (its
// target is then the file to create), so that a replace keeps the link itself.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<size_t>(st.st_size) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) throw IoErrorFromErrno(errno, path);
        target.resize(static_cast<size_t>(length));
        if (target.empty()) throw IoErrorFromErrno(ENOENT, path);
        if (target[0] != '/') {
            const auto slash = current.find_last_of('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    throw IoErrorFromErrno(ELOOP, path);
}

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

// Creates the temporary file beside `target` under a name that marks it as ours
// (".<name>.kalmtmp-XXXXXX") and locks it until the replace is over, so that a leftover of a
// killed process can be told from a live writer's file. Created with mode 0666 so that the
// umask applies as for any new file.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath,
                          const std::string& path) {
    static std::mt19937_64 random{std::random_device{}() ^
                                  (static_cast<uint64_t>(::getpid()) << 32)};
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveStaleTemporaries(folder, name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(TemporarySuffixLength, 'x');
        for (char& c : suffix) c = TemporaryLetters[random() % (sizeof(TemporaryLetters) - 1)];
        tempPath = folder + "." + name + std::string(TemporaryMark) + suffix;
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST && errno != EINTR) throw IoErrorFromErrno(errno, path);
            continue;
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
    throw IoErrorFromErrno(EEXIST, path);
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

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void CreateEmptyFileIfMissing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return;
    // Without O_EXCL a dangling link gets its target created, as a read through it expects.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw IoErrorFromErrno(errno, path);
    FileHandle file(fd);
    if (const int err = file.Close()) throw IoErrorFromErrno(err, path);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    LineScanner scanner;
    const auto keep = [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    scanner.Feed(bytes, keep);
    scanner.Finish(keep);
    return lines;
}

std::string ReadFileBytes(const std::string& path) {
    FileHandle file(OpenForReading(path));
    std::string bytes;
    struct stat st {};
    if (::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.reserve(static_cast<size_t>(st.st_size));
    }
    std::unique_ptr<char[]> buffer(new char[IoChunkSize]);
    while (const size_t got = ReadSome(file.get(), buffer.get(), IoChunkSize, path)) {
        bytes.append(buffer.get(), got);
    }
    return bytes;
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    return SplitLines(ReadFileBytes(path));
}

void ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& onLine) {
    FileHandle file(OpenForReading(path));
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    std::unique_ptr<char[]> buffer(new char[IoChunkSize]);
    LineScanner scanner;
    // A small first read: a caller after the header alone then reads and touches little.
    size_t chunk = FirstChunkSize;
    while (const size_t got = ReadSome(file.get(), buffer.get(), chunk, path)) {
        if (!scanner.Feed(std::string_view(buffer.get(), got), onLine)) return;
        chunk = IoChunkSize;
    }
    scanner.Finish(onLine);
}

void ReplaceFileStreamed(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>& write)>& produce) {
    const std::string target = FollowLinks(path);
    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    // Renaming over a file needs only the folder's permission; a file its user may not write
    // (made read-only on purpose) must fail as writing it in place would.
    if (hadOld && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) {
        throw IoErrorFromErrno(EACCES, path);
    }

    std::string tempPath;
    FileHandle temp(CreateTemporaryBeside(target, tempPath, path));
    try {
        if (hadOld) {
            // Keep the owner where we may (root replacing a user's file), then the mode bits;
            // the order matters because a change of owner clears set-id bits.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
                [[maybe_unused]] const int ignored = ::fchown(temp.get(), old.st_uid, old.st_gid);
            }
            if (::fchmod(temp.get(), old.st_mode & 07777) != 0) {
                throw IoErrorFromErrno(errno, path);
            }
        }
        BufferedWriter writer(temp.get());
        produce([&writer, &path](std::string_view piece) { writer.Write(piece, path); });
        writer.Flush(path);
        if (::fsync(temp.get()) != 0) throw IoErrorFromErrno(errno, path);
        // The lock belongs to the open file, not to one descriptor: a duplicate holds it
        // while the written descriptor is closed (and its close checked) and the file renamed.
        const FileHandle lock(::dup(temp.get()));
        if (const int err = temp.Close()) throw IoErrorFromErrno(err, path);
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

void ReplaceFileLines(const std::string& path, const std::vector<std::string>& lines) {
    ReplaceFileStreamed(path, [&lines](const std::function<void(std::string_view)>& write) {
        for (const std::string& line : lines) {
            write(line);
            write("\r\n");
        }
    });
}

void ReplaceFileBytes(const std::string& path, std::string_view bytes) {
    ReplaceFileStreamed(
        path, [bytes](const std::function<void(std::string_view)>& write) { write(bytes); });
}

void AppendLine(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw IoErrorFromErrno(errno, path);
    FileHandle file(fd);
    std::string record;
    record.reserve(line.size() + 2);
    record.append(line);
    record.append("\r\n");
    const off_t oldSize = ::lseek(file.get(), 0, SEEK_END);
    if (const int err = WriteAll(file.get(), record.data(), record.size())) {
        // A half-written line would read as a record of its own; cut it off again.
        if (oldSize >= 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(file.get(), oldSize);
        }
        throw IoErrorFromErrno(err, path);
    }
    if (const int err = file.Close()) throw IoErrorFromErrno(err, path);
}

}  // namespace kalm
