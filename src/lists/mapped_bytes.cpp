// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/mapped_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "platform/parallel.h"

namespace kalm {

// Owns anonymous memory pages and fills them from several threads. WriteInPieces measures every
// piece, sums the rooms into offsets, writes each piece at its own offset, then closes the gaps on
// the calling thread and trims with ShrinkTo. m_size counts the bytes in use and m_mapped the
// length still to unmap; a move hands over both with the pointer and empties the source, so no
// mapping is released twice.
MappedBytes::MappedBytes(size_t size) : m_size(size) {
    if (size == 0) return;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    m_data = static_cast<char*>(mapped);
    m_mapped = size;
}

MappedBytes::~MappedBytes() {
    if (m_data != nullptr) munmap(m_data, m_mapped);
}

MappedBytes::MappedBytes(MappedBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
    if (this != &other) {
        if (m_data != nullptr) munmap(m_data, m_mapped);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

void MappedBytes::ShrinkTo(size_t size) {
    if (size >= m_size) return;
    m_size = size;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up because munmap needs a page-aligned start: with 4096-byte pages, 5000 bytes keep
    // 8192.
    const size_t kept = (size + page - 1) / page * page;
    if (kept >= m_mapped) return;
    munmap(m_data + kept, m_mapped - kept);
    m_mapped = kept;
    // Nothing is mapped any more, and the null pointer keeps the destructor from unmapping again.
    if (m_mapped == 0) m_data = nullptr;
}

MappedBytes WriteInPieces(size_t pieces, const std::function<size_t(size_t)>& room,
                          const std::function<char*(size_t, char*)>& write,
                          std::vector<size_t>* startOfPiece, const std::function<bool()>& cancelled,
                          size_t threads) {
    // Rounded up so that the pieces fit in `threads` ranges: 10 pieces on 4 threads go 3 at a
    // time.
    const size_t perThread = threads == 0 ? 1 : (pieces + threads - 1) / threads;
    std::vector<size_t> roomAt(pieces + 1, 0);
    ParallelFor(pieces, perThread, [&](size_t first, size_t last) {
        // Stored one place on, so the sum below turns rooms 10, 20, 5 into the starts 0, 10, 30
        // and the total 35.
        for (size_t piece = first; piece < last; ++piece) roomAt[piece + 1] = room(piece);
    });
    for (size_t piece = 0; piece < pieces; ++piece) roomAt[piece + 1] += roomAt[piece];
    MappedBytes bytes(roomAt[pieces]);
    std::vector<size_t> usedAt(pieces, 0);
    std::atomic<bool> stopped{false};
    ParallelFor(pieces, perThread, [&](size_t first, size_t last) {
        for (size_t piece = first; piece < last; ++piece) {
            // One thread's stop reaches the others before their next piece; the partly written
            // mapping is then dropped.
            if (stopped.load() || (cancelled && cancelled())) {
                stopped = true;
                return;
            }
            char* begin = bytes.data() + roomAt[piece];
            usedAt[piece] = static_cast<size_t>(write(piece, begin) - begin);
        }
    });
    if (stopped.load()) return {};
    // Front to back, each piece moves only towards the front; the whole pages it leaves
    // behind beyond its new end hold nothing any later piece needs.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t used = 0;
    if (startOfPiece != nullptr) startOfPiece->assign(pieces + 1, 0);
    for (size_t piece = 0; piece < pieces; ++piece) {
        if (startOfPiece != nullptr) (*startOfPiece)[piece] = used;
        const size_t from = roomAt[piece];
        const size_t length = usedAt[piece];
        if (length != 0 && from != used) {
            // The old and new places may overlap, which memcpy does not allow.
            std::memmove(bytes.data() + used, bytes.data() + from, length);
            const size_t freeFrom = (std::max(used + length, from) + page - 1) / page * page;
            // Rounded down, since the last page may also hold the start of the next piece. With
            // 4096-byte pages, 9000 bytes moved from 10000 to 2000 free only 12288 to 16384.
            const size_t freeTo = (from + length) / page * page;
            if (freeFrom < freeTo)
                madvise(bytes.data() + freeFrom, freeTo - freeFrom, MADV_DONTNEED);
        }
        used += length;
    }
    if (startOfPiece != nullptr) (*startOfPiece)[pieces] = used;
    bytes.ShrinkTo(used);
    return bytes;
}

}  // namespace kalm
