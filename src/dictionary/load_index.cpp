// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/load_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "languages/text_tables.h"
#include "platform/fast_hash.h"
#include "platform/file_descriptor.h"
#include "platform/parallel.h"

namespace kalm {

namespace {

constexpr std::string_view Magic = "KVLDIDX1";
// Counts up whenever the keys, the glances or this layout change, so no older index counts.
constexpr uint32_t IndexFormat = 1;
// The checksum follows the magic; it covers every byte after itself.
constexpr size_t HeadSize = 8 + 8;

// Asks the kernel to back the not yet touched `bytes` with large pages: a fresh list of
// megabytes then costs a few page faults instead of one per 4 KiB, which under load is most
// of what reading an index takes.
void AskForLargePages(void* bytes, size_t size) {
    constexpr uintptr_t LargePage = uintptr_t{2} << 20;
    if (size < 2 * LargePage) return;
    const auto start = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const uintptr_t last = (start + size) & ~(LargePage - 1);
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// A list of `n` items, its storage asked for large pages before it is first written.
template <typename T>
void SizeFresh(std::vector<T>& list, size_t n) {
    list.reserve(n);
    AskForLargePages(list.data(), n * sizeof(T));
    list.resize(n);
}

// A piece of a large copy or read that one core does: large enough that a thread's start
// is little beside it.
constexpr size_t BigPiece = size_t{1} << 22;

// memcpy, a list of megabytes on several cores: the copy into fresh memory is bound by page
// faults and one core's bandwidth.
void CopyInPieces(void* to, const char* from, size_t n) {
    if (n < 2 * BigPiece) {
        std::memcpy(to, from, n);
        return;
    }
    ParallelFor((n + BigPiece - 1) / BigPiece, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            const size_t at = p * BigPiece;
            std::memcpy(static_cast<char*>(to) + at, from + at, std::min(BigPiece, n - at));
        }
    });
}

// The first `size` bytes of the file `fd` into `bytes`, pieces of a large file read on
// several cores; false when the file ends sooner or cannot be read.
bool ReadWhole(int fd, char* bytes, size_t size) {
    const size_t pieces = std::max<size_t>(1, (size + BigPiece - 1) / BigPiece);
    std::vector<uint8_t> whole(pieces, 0);
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            const size_t first = p * BigPiece;
            const size_t last = std::min(size, first + BigPiece);
            size_t at = first;
            while (at < last) {
                const ssize_t n = ::pread(fd, bytes + at, last - at, static_cast<off_t>(at));
                if (n <= 0) break;  // shortened meanwhile, or unreadable
                at += static_cast<size_t>(n);
            }
            whole[p] = at == last ? 1 : 0;
        }
    });
    return std::all_of(whole.begin(), whole.end(), [](uint8_t ok) { return ok == 1; });
}

class Writer {
public:
    void U8(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) { Raw(&v, sizeof v); }
    void U64(uint64_t v) { Raw(&v, sizeof v); }
    void Span(const LineSpan& s) {
        U32(s.start);
        U32(s.length);
    }
    void Spans(const std::vector<LineSpan>& spans) {
        U64(spans.size());
        Raw(spans.data(), spans.size() * sizeof(LineSpan));
    }
    void OptionalSpan(const std::optional<LineSpan>& s) {
        U8(s ? 1 : 0);
        Span(s.value_or(LineSpan{}));
    }
    void Raw(const void* p, size_t n) {
        if (n != 0) m_bytes.append(static_cast<const char*>(p), n);  // an empty list has no data
    }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what Writer wrote; every read past the end, or a count larger than what is left,
// marks the whole read failed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    uint8_t U8() {
        uint8_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        Raw(&v, sizeof v);
        return v;
    }
    LineSpan Span() {
        LineSpan s;
        s.start = U32();
        s.length = U32();
        return s;
    }
    // A list of spans is read as one block: its bytes are the spans' own layout.
    std::vector<LineSpan> Spans() {
        static_assert(sizeof(LineSpan) == 2 * sizeof(uint32_t));
        const uint64_t n = Count(sizeof(LineSpan));
        std::vector<LineSpan> spans;
        SizeFresh(spans, n);
        Raw(spans.data(), n * sizeof(LineSpan));
        return spans;
    }
    std::optional<LineSpan> OptionalSpan() {
        const uint8_t present = U8();
        const LineSpan s = Span();
        if (present > 1) m_ok = false;
        if (present == 1) return s;
        return std::nullopt;
    }
    // A count of items of `itemSize` bytes each that must all still follow.
    uint64_t Count(size_t itemSize) {
        const uint64_t n = U64();
        if (!m_ok || n > (m_bytes.size() - m_at) / itemSize) {
            m_ok = false;
            return 0;
        }
        return n;
    }
    void Raw(void* p, size_t n) {
        if (n == 0) return;  // an empty list has no data
        if (!m_ok || n > m_bytes.size() - m_at) {
            m_ok = false;
            return;
        }
        CopyInPieces(p, m_bytes.data() + m_at, n);
        m_at += n;
    }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// A whole line of `text`: inside it, after a line break or at the start, before a line break
// or at the end, and without a line break of its own.
bool IsLineOf(std::string_view text, const LineSpan& s) {
    const uint64_t end = uint64_t{s.start} + s.length;
    if (end > text.size()) return false;
    if (s.start > 0 && !IsLineBreak(text[s.start - 1])) return false;
    if (end < text.size() && !IsLineBreak(text[end])) return false;
    const char* line = text.data() + s.start;
    return std::memchr(line, '\n', s.length) == nullptr &&
           std::memchr(line, '\r', s.length) == nullptr;
}

// Whole lines of `text` in file order, checked in pieces on several cores: each piece from
// the end of the span before it.
bool SpansFit(const std::vector<LineSpan>& spans, std::string_view text) {
    constexpr size_t Piece = size_t{1} << 15;
    const size_t pieces = (spans.size() + Piece - 1) / Piece;
    std::vector<uint8_t> fits(pieces, 0);
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) {
            const size_t first = p * Piece;
            const size_t last = std::min(spans.size(), first + Piece);
            uint64_t after =
                first == 0 ? 0 : uint64_t{spans[first - 1].start} + spans[first - 1].length;
            bool ok = true;
            for (size_t k = first; k < last && ok; ++k) {
                const LineSpan& s = spans[k];
                ok = s.start >= after && IsLineOf(text, s);
                after = uint64_t{s.start} + s.length;
            }
            fits[p] = ok ? 1 : 0;
        }
    });
    return std::all_of(fits.begin(), fits.end(), [](uint8_t ok) { return ok == 1; });
}

bool SpanFits(const std::optional<LineSpan>& s, std::string_view text) {
    return !s || IsLineOf(text, *s);
}

}  // namespace

bool LoadIndex::operator==(const LoadIndex& other) const {
    const EntryDigest& a = digest;
    const EntryDigest& b = other.digest;
    return version == other.version && contentHash == other.contentHash &&
           setup == other.setup && entries == other.entries && comments == other.comments &&
           leftOut == other.leftOut && altIndex == other.altIndex &&
           altIndexMarker == other.altIndexMarker && lastRecord == other.lastRecord &&
           a.TranslatedGroups == b.TranslatedGroups && a.HeadwordHashes == b.HeadwordHashes &&
           a.SameHeadword == b.SameHeadword && a.KeysOrderedUpTo == b.KeysOrderedUpTo &&
           a.KeyOrderKnown == b.KeyOrderKnown && asWritten == other.asWritten;
}

uint64_t ContentHashOf(std::string_view text, std::string_view afterEndOfText) {
    // The text hashed in pieces on several cores, then the pieces' hashes in their order.
    constexpr size_t Piece = size_t{1} << 22;
    const size_t pieces = text.size() / Piece + 1;
    std::vector<uint64_t> hashes(pieces + 1);
    ParallelFor(pieces, 1, [&](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p) hashes[p] = FastHash64(text.substr(p * Piece, Piece));
    });
    hashes[pieces] = FastHash64(afterEndOfText, text.size());
    return FastHash64(std::string_view(reinterpret_cast<const char*>(hashes.data()),
                                       hashes.size() * sizeof(uint64_t)));
}

uint64_t LoadSetupDigest(int slot, int group) {
    Writer w;
    w.U32(IndexFormat);
    w.U32(static_cast<uint32_t>(slot));
    w.U32(static_cast<uint32_t>(group));
    w.U32(Store().Groups());
    const LanguageTables& languages = Languages();
    if (slot >= 0 && slot <= LanguageCount) {
        w.U32(static_cast<uint32_t>(languages.FontCharset[slot]));
        for (const auto& row : languages.CategoryExcluded) w.U8(row[slot]);
    }
    return FastHash64(w.Bytes());
}

std::string EncodeLoadIndex(const LoadIndex& index) {
    Writer w;
    w.Raw(Magic.data(), Magic.size());
    w.U64(0);  // the checksum, set below
    w.U32(IndexFormat);
    const FileVersion& v = index.version;
    w.U8(v.exists ? 1 : 0);
    w.U64(v.device);
    w.U64(v.inode);
    w.U64(static_cast<uint64_t>(v.size));
    w.U64(static_cast<uint64_t>(v.modifiedSeconds));
    w.U64(static_cast<uint64_t>(v.modifiedNanoseconds));
    w.U64(static_cast<uint64_t>(v.changedSeconds));
    w.U64(static_cast<uint64_t>(v.changedNanoseconds));
    w.U64(index.contentHash);
    w.U64(index.setup);
    w.Spans(index.entries);
    w.Spans(index.comments);
    w.Spans(index.leftOut);
    w.Spans(index.altIndex);
    w.OptionalSpan(index.altIndexMarker);
    w.OptionalSpan(index.lastRecord);
    w.U8(index.asWritten ? 1 : 0);
    const EntryDigest& d = index.digest;
    w.U64(d.KeysOrderedUpTo);
    w.U8(d.KeyOrderKnown ? 1 : 0);
    w.U64(d.HeadwordHashes.size());
    w.Raw(d.HeadwordHashes.data(), d.HeadwordHashes.size() * sizeof(uint32_t));
    w.U64(d.TranslatedGroups.size());
    w.Raw(d.TranslatedGroups.data(), d.TranslatedGroups.size());
    w.U64(d.SameHeadword.size());
    w.Raw(d.SameHeadword.data(), d.SameHeadword.size());
    std::string& bytes = w.Bytes();
    const uint64_t sum = FastHash64(std::string_view(bytes).substr(HeadSize));
    std::memcpy(bytes.data() + Magic.size(), &sum, sizeof sum);
    return std::move(bytes);
}

std::optional<LoadIndex> DecodeLoadIndex(std::string_view bytes) {
    if (bytes.size() < HeadSize || bytes.substr(0, Magic.size()) != Magic) return std::nullopt;
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + Magic.size(), sizeof sum);
    if (FastHash64(bytes.substr(HeadSize)) != sum) return std::nullopt;
    Reader r(bytes.substr(HeadSize));
    if (r.U32() != IndexFormat) return std::nullopt;
    LoadIndex index;
    FileVersion& v = index.version;
    const uint8_t exists = r.U8();
    if (exists > 1) return std::nullopt;
    v.exists = exists == 1;
    v.device = r.U64();
    v.inode = r.U64();
    v.size = static_cast<int64_t>(r.U64());
    v.modifiedSeconds = static_cast<int64_t>(r.U64());
    v.modifiedNanoseconds = static_cast<int64_t>(r.U64());
    v.changedSeconds = static_cast<int64_t>(r.U64());
    v.changedNanoseconds = static_cast<int64_t>(r.U64());
    index.contentHash = r.U64();
    index.setup = r.U64();
    index.entries = r.Spans();
    index.comments = r.Spans();
    index.leftOut = r.Spans();
    index.altIndex = r.Spans();
    index.altIndexMarker = r.OptionalSpan();
    index.lastRecord = r.OptionalSpan();
    const uint8_t asWritten = r.U8();
    if (asWritten > 1) return std::nullopt;
    index.asWritten = asWritten == 1;
    EntryDigest& d = index.digest;
    d.KeysOrderedUpTo = static_cast<size_t>(r.U64());
    const uint8_t known = r.U8();
    if (known > 1) return std::nullopt;
    d.KeyOrderKnown = known == 1;
    SizeFresh(d.HeadwordHashes, r.Count(sizeof(uint32_t)));
    r.Raw(d.HeadwordHashes.data(), d.HeadwordHashes.size() * sizeof(uint32_t));
    d.TranslatedGroups.resize(r.Count(1));
    r.Raw(d.TranslatedGroups.data(), d.TranslatedGroups.size());
    d.SameHeadword.resize(r.Count(1));
    r.Raw(d.SameHeadword.data(), d.SameHeadword.size());
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return index;
}

bool IndexFitsText(const LoadIndex& index, std::string_view text) {
    const size_t n = index.entries.size();
    const EntryDigest& d = index.digest;
    return SpansFit(index.entries, text) && SpansFit(index.comments, text) &&
           SpansFit(index.leftOut, text) && SpansFit(index.altIndex, text) &&
           SpanFits(index.altIndexMarker, text) && SpanFits(index.lastRecord, text) &&
           d.HeadwordHashes.size() == n && d.TranslatedGroups.size() == n &&
           d.SameHeadword.size() == n;
}

std::vector<std::string_view> EntryViewsOf(const LoadIndex& index, std::string_view text) {
    std::vector<std::string_view> views;
    SizeFresh(views, index.entries.size());
    ParallelFor(views.size(), size_t{1} << 15, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const LineSpan& span = index.entries[k];
            views[k] = text.substr(span.start, span.length);
        }
    });
    return views;
}

std::string LoadIndexPath(const std::string& dataPath) {
    std::string folder;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        folder = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folder = std::string(home) + "/.cache";
    } else {
        return "";
    }
    // One index per data file wherever it is reached from: named by its resolved path.
    std::string resolved = dataPath;
    if (char* real = ::realpath(dataPath.c_str(), nullptr); real != nullptr) {
        resolved = real;
        std::free(real);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.idx",
                  static_cast<unsigned long long>(FastHash64(resolved)));
    return folder + "/kalmview/" + name;
}

std::optional<LoadIndex> ReadLoadIndex(const std::string& dataPath) {
    try {
        const std::string path = LoadIndexPath(dataPath);
        if (path.empty()) return std::nullopt;
        file_io::FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) return std::nullopt;
        struct stat st {};
        // An index is a few bytes per line; anything far larger is no index of ours.
        if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 30)) {
            return std::nullopt;
        }
        const size_t size = static_cast<size_t>(st.st_size);
        const auto bytes = std::make_unique_for_overwrite<char[]>(size);
        AskForLargePages(bytes.get(), size);
        if (!ReadWhole(file.get(), bytes.get(), size)) return std::nullopt;
        return DecodeLoadIndex(std::string_view(bytes.get(), size));
    } catch (...) {
        return std::nullopt;
    }
}

void WriteLoadIndex(const std::string& dataPath, const LoadIndex& index) {
    try {
        const std::string path = LoadIndexPath(dataPath);
        if (path.empty()) return;
        const std::string folder = path.substr(0, path.rfind('/'));
        const std::string parent = folder.substr(0, folder.rfind('/'));
        (void)::mkdir(parent.c_str(), 0700);
        (void)::mkdir(folder.c_str(), 0700);
        const std::string bytes = EncodeLoadIndex(index);
        // Written aside and renamed over, so a reader sees the old index or the new, whole.
        const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
        bool written = false;
        {
            file_io::FileHandle file(::open(temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (file.get() < 0) return;
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            written = done == bytes.size() && file.Close() == 0;
        }
        if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
            (void)::unlink(temporary.c_str());
        }
    } catch (...) {
        // The cache is only a help; a start goes on without it.
    }
}

namespace {

// The writes handed off, one after the other; joined when the process ends.
class IndexWriter {
public:
    ~IndexWriter() { Wait(); }
    void Add(std::string dataPath, LoadIndex index) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_owner = ::getpid();
        std::thread before = std::move(m_thread);
        m_thread = std::thread(
            [before = std::move(before), dataPath = std::move(dataPath),
             index = std::move(index)]() mutable {
                if (before.joinable()) before.join();
                WriteLoadIndex(dataPath, index);
            });
    }
    void Wait() {
        std::thread last;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            last = std::move(m_thread);
        }
        if (!last.joinable()) return;
        // A child forked meanwhile has a copy of the handle but not the thread.
        if (m_owner == ::getpid()) {
            last.join();
        } else {
            last.detach();
        }
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
    pid_t m_owner = 0;
};

IndexWriter& Writes() {
    static IndexWriter writer;
    return writer;
}

}  // namespace

void WriteLoadIndexLater(std::string dataPath, LoadIndex index) {
    try {
        Writes().Add(std::move(dataPath), std::move(index));
    } catch (...) {
        // No thread to be had: the next start works it out again.
    }
}

void WaitForLoadIndexWrites() { Writes().Wait(); }

}  // namespace kalm
