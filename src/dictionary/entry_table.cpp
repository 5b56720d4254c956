// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/entry_table.h"

#include <algorithm>
#include <cstring>

namespace kalm {

namespace {

// Copied lines share blocks of this size; a longer line gets a block of its own.
constexpr size_t CopyBlockSize = size_t{1} << 16;

}  // namespace

EntryTable::EntryTable(std::initializer_list<std::string_view> lines) { *this = lines; }

EntryTable::EntryTable(const EntryTable& other) { *this = other; }

EntryTable& EntryTable::operator=(const EntryTable& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.size());
    for (const std::string_view line : other) push_back(line);
    return *this;
}

EntryTable& EntryTable::operator=(std::initializer_list<std::string_view> lines) {
    // The lines may lie in this table's own blocks: copy them aside first.
    EntryTable fresh;
    fresh.reserve(lines.size());
    for (const std::string_view line : lines) fresh.push_back(line);
    return *this = std::move(fresh);
}

EntryTable& EntryTable::operator=(const std::vector<std::string>& lines) {
    clear();
    reserve(lines.size());
    for (const std::string& line : lines) push_back(line);
    return *this;
}

void EntryTable::clear() {
    m_lines.clear();
    m_blocks.clear();
    m_free = nullptr;
    m_room = 0;
}

std::string_view EntryTable::Copy(std::string_view line) {
    if (line.empty()) return {};
    if (line.size() > m_room) {
        const size_t size = std::max(CopyBlockSize, line.size());
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        if (line.size() == size && size > CopyBlockSize) {
            // A block of its own; the shared block being filled stays the one to fill.
            std::memcpy(m_blocks.back().get(), line.data(), line.size());
            const std::string_view copy(m_blocks.back().get(), line.size());
            if (m_free != nullptr) std::swap(m_blocks.back(), m_blocks[m_blocks.size() - 2]);
            return copy;
        }
        m_free = m_blocks.back().get();
        m_room = size;
    }
    std::memcpy(m_free, line.data(), line.size());
    const std::string_view copy(m_free, line.size());
    m_free += line.size();
    m_room -= line.size();
    return copy;
}

void EntryTable::push_back(std::string_view line) { m_lines.push_back(Copy(line)); }

void EntryTable::Hold(std::unique_ptr<char[]> block) {
    if (!block) return;
    // Kept before the block Copy fills, which stays last.
    m_blocks.insert(m_free != nullptr ? m_blocks.end() - 1 : m_blocks.end(), std::move(block));
}

void EntryTable::ReplaceLast(std::string_view line) { m_lines.back() = Copy(line); }

void EntryTable::Reorder(const std::vector<uint32_t>& from) {
    std::vector<std::string_view> lines;
    lines.reserve(from.size());
    for (const uint32_t i : from) lines.push_back(m_lines[i]);
    m_lines = std::move(lines);
}

std::vector<std::string> EntryTable::ToStrings() const {
    return std::vector<std::string>(m_lines.begin(), m_lines.end());
}

bool operator==(const EntryTable& table, const std::vector<std::string>& lines) {
    return std::equal(table.begin(), table.end(), lines.begin(), lines.end());
}

}  // namespace kalm
