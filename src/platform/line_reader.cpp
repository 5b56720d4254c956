// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/parallel.h"
#include "platform/termination_request.h"

namespace kalm {

using file_io::FileHandle;
using file_io::IoChunkSize;
using file_io::OpenForReading;
using file_io::ReadSome;

namespace {

constexpr char EndOfText = 26;
constexpr size_t FirstChunkSize = 1 << 14;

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
    LineScanner() = default;
    // With `path`, a line longer than MaxLineLength fails naming it.
    explicit LineScanner(const std::string* path) : m_path(path) {}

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
                m_endOfTextAt = i;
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
        if (m_path != nullptr && m_carry.size() > MaxLineLength) throw LineTooLongError(*m_path);
        return true;
    }

    // Whether a byte 26 ended the text, and where it stood in the chunk last fed.
    bool Ended() const { return m_ended; }
    size_t EndOfTextAt() const { return m_endOfTextAt; }

    // Hands out a last line that has no line end.
    template <typename OnLine>
    void Finish(OnLine&& onLine) {
        if (!m_ended && !m_carry.empty()) Emit({}, onLine);
    }

private:
    template <typename OnLine>
    bool Emit(std::string_view piece, OnLine& onLine) {
        if (m_path != nullptr && m_carry.size() + piece.size() > MaxLineLength)
            throw LineTooLongError(*m_path);
        if (m_carry.empty()) return onLine(piece);
        m_carry.append(piece);
        const bool goOn = onLine(std::string_view(m_carry));
        m_carry.clear();
        return goOn;
    }

    const std::string* m_path = nullptr;
    std::string m_carry;
    bool m_afterCarriageReturn = false;
    bool m_ended = false;
    size_t m_endOfTextAt = 0;
};

// A text file opened for reading, a device refused before it is opened. `known` tells
// whether its status could be read, `endless` whether it may go on for ever (a FIFO, a
// socket: anything but a regular file).
struct OpenedText {
    int fd = -1;
    struct stat st {};
    bool known = false;
    bool endless = true;
};

OpenedText OpenTextFile(const std::string& path) {
    RefuseDevice(path);
    OpenedText opened;
    opened.fd = OpenForReading(path);
    opened.known = ::fstat(opened.fd, &opened.st) == 0;
    if (opened.known && (S_ISCHR(opened.st.st_mode) || S_ISBLK(opened.st.st_mode))) {
        ::close(opened.fd);
        throw InOutError("Is a device", path);
    }
    opened.endless = !opened.known || !S_ISREG(opened.st.st_mode);
    return opened;
}

// Between the blocks of a file that may never end, a termination signal ends the program.
void CheckTermination(const OpenedText& opened) {
    if (opened.endless) EndIfTerminationRequested();
}

}  // namespace

InOutError LineTooLongError(const std::string& path) {
    return InOutError("Line longer than 64 MiB", path);
}

void RefuseDevice(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)))
        throw InOutError("Is a device", path);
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

void ForEachLineOf(std::string_view bytes, const std::function<bool(std::string_view)>& onLine) {
    LineScanner scanner;
    if (scanner.Feed(bytes, onLine)) scanner.Finish(onLine);
}

std::string ReadFileBytes(const std::string& path, FileVersion* version) {
    const OpenedText opened = OpenTextFile(path);
    FileHandle file(opened.fd);
    std::string bytes;
    if (version != nullptr) *version = opened.known ? VersionFromStat(opened.st) : FileVersion{};
    if (opened.known && S_ISREG(opened.st.st_mode) && opened.st.st_size > 0) {
        bytes.reserve(static_cast<size_t>(opened.st.st_size));
    }
    std::unique_ptr<char[]> buffer(new char[IoChunkSize]);
    while (const size_t got = ReadSome(file.get(), buffer.get(), IoChunkSize, path)) {
        bytes.append(buffer.get(), got);
        CheckTermination(opened);
    }
    return bytes;
}

namespace {

// A block of many megabytes is faulted in 4 KiB pages one by one as read() fills it, which
// costs more than the copy itself; large pages, where the system gives them on request, spare
// nearly all of those faults. Only a hint: nothing changes when it is refused.
void AskForLargePages(char* bytes, size_t size) {
    constexpr size_t LargePage = size_t{2} << 20;
    if (size < 2 * LargePage) return;
    const auto start = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const uintptr_t last = (start + size) & ~(LargePage - 1);
    if (last > first) {
        (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

// Reads the first `size` bytes of a regular file into `bytes` in pieces on several cores: the
// copy out of the page cache into fresh memory is bound by one core's memory bandwidth and
// page faults, not by the disk. The bytes read whole from the start, which is all of them
// unless the file was shortened meanwhile.
size_t ReadInPieces(int fd, char* bytes, size_t size, const std::string& path) {
    constexpr size_t Piece = size_t{4} << 20;
    const size_t pieces = (size + Piece - 1) / Piece;
    std::vector<size_t> got(pieces, 0);
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            const size_t start = p * Piece;
            const size_t length = std::min(Piece, size - start);
            while (got[p] < length) {
                const ssize_t n = ::pread(fd, bytes + start + got[p], length - got[p],
                                          static_cast<off_t>(start + got[p]));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw IoErrorFromErrno(errno, path);
                if (n == 0) break;  // shortened meanwhile
                got[p] += static_cast<size_t>(n);
            }
        }
    });
    size_t whole = 0;
    for (size_t p = 0; p < pieces; ++p) {
        whole += got[p];
        if (got[p] < std::min(Piece, size - p * Piece)) break;
    }
    return whole;
}

}  // namespace

TextBlock ReadTextBlock(const std::string& path) {
    const OpenedText opened = OpenTextFile(path);
    FileHandle file(opened.fd);
    TextBlock block;
    const struct stat& st = opened.st;
    if (opened.known) block.read.version = VersionFromStat(st);
    // A regular file is read into a block of its size (and one byte more, to see that it has
    // not grown); anything else, and a file that grew, into blocks that double.
    size_t capacity = opened.known && S_ISREG(st.st_mode) && st.st_size > 0
                          ? static_cast<size_t>(st.st_size) + 1
                          : IoChunkSize;
    block.bytes = std::make_unique_for_overwrite<char[]>(capacity);
    AskForLargePages(block.bytes.get(), capacity);
    size_t size = 0;
    // A large file is read in pieces at once; the reads below go on from where they ended,
    // to see a file that grew or ended sooner.
    constexpr size_t InPiecesFrom = size_t{8} << 20;
    if (!opened.endless && capacity > InPiecesFrom && WorkerCount() >= 2) {
        size = ReadInPieces(file.get(), block.bytes.get(), capacity - 1, path);
        if (::lseek(file.get(), static_cast<off_t>(size), SEEK_SET) < 0) {
            throw IoErrorFromErrno(errno, path);
        }
    }
    for (;;) {
        if (size == capacity) {
            const size_t larger = capacity * 2;
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), block.bytes.get(), size);
            block.bytes = std::move(grown);
            capacity = larger;
        }
        const size_t got = ReadSome(file.get(), block.bytes.get() + size, capacity - size, path);
        if (got == 0) break;
        size += got;
        CheckTermination(opened);
    }
    const void* end = std::memchr(block.bytes.get(), EndOfText, size);
    block.textSize = end == nullptr
                         ? size
                         : static_cast<size_t>(static_cast<const char*>(end) - block.bytes.get());
    block.read.afterEndOfText.assign(block.bytes.get() + block.textSize, size - block.textSize);
    return block;
}

LineExtent LineFrom(std::string_view text, size_t start) {
    const size_t end = FindLineBreak(text.data(), start, text.size());
    LineExtent line{end - start, end};
    if (end < text.size()) {
        line.next = end + 1;
        if (text[end] == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
    }
    return line;
}

size_t LineStartAtOrAfter(std::string_view text, size_t at) {
    if (at == 0) return 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char before = text[i - 1];
        if (before == '\n' || (before == '\r' && text[i] != '\n')) return i;
    }
    return text.size();
}

std::vector<std::string> ReadTextLines(const std::string& path) {
    return SplitLines(ReadFileBytes(path));
}

void ForEachTextLine(const std::string& path, const std::function<bool(std::string_view)>& onLine,
                     TextFileRead* read) {
    const OpenedText opened = OpenTextFile(path);
    FileHandle file(opened.fd);
    if (read != nullptr) {
        *read = TextFileRead{};
        if (opened.known) read->version = VersionFromStat(opened.st);
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    std::unique_ptr<char[]> buffer(new char[IoChunkSize]);
    LineScanner scanner(&path);
    // A small first read: a caller after the header alone then reads and touches little.
    size_t chunk = FirstChunkSize;
    while (const size_t got = ReadSome(file.get(), buffer.get(), chunk, path)) {
        CheckTermination(opened);
        if (!scanner.Feed(std::string_view(buffer.get(), got), onLine)) {
            if (read == nullptr || !scanner.Ended()) return;
            // What follows the end of the text is no text of ours, but it is the user's: a
            // rewrite puts it back unchanged.
            read->afterEndOfText.assign(buffer.get() + scanner.EndOfTextAt(),
                                        got - scanner.EndOfTextAt());
            while (const size_t more = ReadSome(file.get(), buffer.get(), IoChunkSize, path)) {
                read->afterEndOfText.append(buffer.get(), more);
                CheckTermination(opened);
            }
            return;
        }
        chunk = IoChunkSize;
    }
    scanner.Finish(onLine);
}

}  // namespace kalm
