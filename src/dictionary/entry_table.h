// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record lines of one language slot, held in a few large blocks with one view per line
// instead of one heap string per line: at a real dictionary's size the strings' own headers
// and heap overhead weigh as much as the text itself.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalm {

class EntryTable {
public:
    using value_type = std::string_view;
    using const_iterator = std::vector<std::string_view>::const_iterator;
    using iterator = const_iterator;
    using size_type = size_t;

    EntryTable() = default;
    EntryTable(std::initializer_list<std::string_view> lines);
    EntryTable(const EntryTable& other);
    EntryTable& operator=(const EntryTable& other);
    EntryTable(EntryTable&&) noexcept = default;
    EntryTable& operator=(EntryTable&&) noexcept = default;
    EntryTable& operator=(std::initializer_list<std::string_view> lines);
    EntryTable& operator=(const std::vector<std::string>& lines);

    size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    std::string_view operator[](size_t i) const { return m_lines[i]; }
    std::string_view front() const { return m_lines.front(); }
    std::string_view back() const { return m_lines.back(); }
    const_iterator begin() const { return m_lines.begin(); }
    const_iterator end() const { return m_lines.end(); }

    void reserve(size_t lines) { m_lines.reserve(lines); }
    void clear();
    // Appends a copy of `line`.
    void push_back(std::string_view line);
    // Takes `block` into the table; PushHeld may then append lines that lie inside it
    // without copying them. Views of it stay valid as long as the table holds it.
    void Hold(std::unique_ptr<char[]> block);
    // Appends `line`, which lies in a block given to Hold.
    void PushHeld(std::string_view line) { m_lines.push_back(line); }
    // Appends `lines`, which lie in a block given to Hold.
    void AppendHeld(std::span<const std::string_view> lines) {
        m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    }
    // The lines become `lines`, each of which lies in a block given to Hold.
    void AdoptHeld(std::vector<std::string_view> lines) { m_lines = std::move(lines); }
    void pop_back() { m_lines.pop_back(); }
    // The last line replaced by a copy of `line`.
    void ReplaceLast(std::string_view line);
    // Entry k becomes the former entry from[k]; `from` is a permutation of the entries.
    void Reorder(const std::vector<uint32_t>& from);

    std::vector<std::string> ToStrings() const;

    bool operator==(const EntryTable& other) const { return m_lines == other.m_lines; }
    friend bool operator==(const EntryTable& table, const std::vector<std::string>& lines);

private:
    std::string_view Copy(std::string_view line);

    std::vector<std::string_view> m_lines;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;  // the unused end of the last block Copy filled
    size_t m_room = 0;
};

}  // namespace kalm
