// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dictionary/delimited_text.h"

namespace kalm {

namespace {

// Splits delimited text into rows and cells, passing each finished row to a callback. Run skips a
// byte-order mark and calls ReadRow until no bytes are left, and ReadRow picks ReadQuoted or
// ReadPlain by a cell's first character. They share the position m_pos and rely on Has, which is
// where a text pulled from a reader gets refilled. Quoting faults do not stop the parse; they
// gather in m_faults until Run returns them. DetectCellSeparator works apart from Parser, on a
// text held whole.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

constexpr size_t WindowChunk = size_t{1} << 16;

// Reads either a text held whole or one pulled through a small window of bytes: the parser
// never looks more than one byte past its position, and everything before the position has
// been copied into the cells already, so a refill may drop it.
class Parser {
public:
    Parser(std::string_view text, char delimiter, const std::function<void(TableRow&&)>& onRow)
        : m_text(text), m_delimiter(delimiter), m_onRow(onRow) {}
    // Keeps only the addresses of `read` and `onRow`, so both must outlive Run.
    Parser(const DelimitedTextReader& read, char delimiter,
           const std::function<void(TableRow&&)>& onRow)
        : m_read(&read), m_delimiter(delimiter), m_onRow(onRow) {}

    std::vector<DelimitedTextFault> Run() {
        Has(ByteOrderMark.size());
        if (m_text.substr(m_pos).starts_with(ByteOrderMark)) m_pos = ByteOrderMark.size();
        while (Has(1)) ReadRow();
        return std::move(m_faults);
    }

private:
    // Whether `count` bytes from the position are there, reading more where needed.
    bool Has(size_t count) {
        // A refill moves m_pos back to 0 and replaces m_text, so an index or view taken before a
        // call to Has must not be used after it.
        return m_pos + count <= m_text.size() || (m_read != nullptr && Refill(count));
    }

    bool Refill(size_t count) {
        m_window.erase(0, m_pos);
        m_pos = 0;
        // A reader may give fewer bytes than asked, so one call need not be enough; only 0 ends
        // the text. As fewer than `count` bytes, at most 2, are held when a chunk is added, the
        // window stays within 65538 bytes.
        while (m_window.size() < count && !m_ended) {
            const size_t held = m_window.size();
            m_window.resize(held + WindowChunk);
            const size_t got = (*m_read)(m_window.data() + held, WindowChunk);
            m_window.resize(held + got);
            m_ended = got == 0;
        }
        m_text = m_window;
        return m_window.size() >= count;
    }

    bool AtLineEnd() const { return m_text[m_pos] == '\r' || m_text[m_pos] == '\n'; }

    // Steps over one line end (CR LF counts as one).
    void SkipLineEnd() {
        // Has(2) fetches the next byte when a CR is the last one in the window; otherwise a CR LF
        // split between two reads would count as two lines.
        if (m_text[m_pos] == '\r' && Has(2) && m_text[m_pos + 1] == '\n') {
            ++m_pos;
        }
        ++m_pos;
        ++m_line;
    }

    // A blank line comes out as a row with one empty cell, not as no row.
    void ReadRow() {
        TableRow row;
        row.Line = m_line;
        while (true) {
            TableCell cell;
            cell.Line = m_line;
            const int column = static_cast<int>(row.Cells.size()) + 1;
            if (Has(1) && m_text[m_pos] == '"') {
                ReadQuoted(cell.Text, column);
            } else {
                ReadPlain(cell.Text);
            }
            row.Cells.push_back(std::move(cell));
            if (!Has(1)) break;
            if (AtLineEnd()) {
                SkipLineEnd();
                break;
            }
            ++m_pos;  // the delimiter
            if (!Has(1)) {
                row.Cells.push_back(TableCell{"", m_line});
                break;
            }
        }
        m_onRow(std::move(row));
    }

    void ReadPlain(std::string& out) {
        out.clear();
        while (Has(1)) {
            const size_t start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != m_delimiter && !AtLineEnd()) ++m_pos;
            // Copied before the next Has, which may drop these bytes; a cell cut by the window's
            // end is joined from its stretches.
            out.append(m_text.substr(start, m_pos - start));
            if (m_pos < m_text.size()) break;
        }
    }

    // For example, "a""b",c leaves a"b in `out` and the position on the comma. An unclosed quote
    // takes the rest of the text into its cell and is reported at the line where the cell began.
    void ReadQuoted(std::string& out, int column) {
        const int startLine = m_line;
        ++m_pos;  // the opening quote
        while (true) {
            if (!Has(1)) {
                m_faults.push_back(
                    {startLine, column, "the quoted cell that begins here has no closing quote"});
                return;
            }
            const char c = m_text[m_pos];
            if (c == '"') {
                if (Has(2) && m_text[m_pos + 1] == '"') {
                    out.push_back('"');
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (c == '\r' || c == '\n') {
                // Kept as LF whatever the file used, so the cell reads the same everywhere.
                out.push_back('\n');
                SkipLineEnd();
                continue;
            }
            out.push_back(c);
            ++m_pos;
        }
        if (Has(1) && m_text[m_pos] != m_delimiter && !AtLineEnd()) {
            m_faults.push_back(
                {m_line, column, "text follows the closing quote of a quoted cell"});
            // A separate string, since ReadPlain clears its output: "ab"cd gives abcd, with a
            // fault.
            std::string rest;
            ReadPlain(rest);
            out += rest;
        }
    }

    std::string_view m_text;
    const DelimitedTextReader* m_read = nullptr;
    std::string m_window;
    bool m_ended = false;
    char m_delimiter;
    size_t m_pos = 0;
    int m_line = 1;
    const std::function<void(TableRow&&)>& m_onRow;
    std::vector<DelimitedTextFault> m_faults;
};

}  // namespace

DelimitedTable ParseDelimitedText(std::string_view text, char delimiter) {
    DelimitedTable table;
    table.Faults = ForEachDelimitedRow(
        text, delimiter, [&table](TableRow&& row) { table.Rows.push_back(std::move(row)); });
    return table;
}

std::vector<DelimitedTextFault> ForEachDelimitedRow(std::string_view text, char delimiter,
                                                    const std::function<void(TableRow&&)>& onRow) {
    return Parser(text, delimiter, onRow).Run();
}

std::vector<DelimitedTextFault> ForEachDelimitedRow(const DelimitedTextReader& read,
                                                    char delimiter,
                                                    const std::function<void(TableRow&&)>& onRow) {
    return Parser(read, delimiter, onRow).Run();
}

char DetectCellSeparator(std::string_view text, std::string_view candidates, char fallback) {
    if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
    const size_t start = text.find_first_not_of("\r\n");
    if (start == std::string_view::npos) return fallback;
    std::vector<size_t> counts(candidates.size(), 0);
    bool quoted = false;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote flips the state twice, so a quoted cell stays quoted after it.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            break;
        } else if (!quoted) {
            const size_t at = candidates.find(c);
            if (at != std::string_view::npos) ++counts[at];
        }
    }
    const size_t at = candidates.find(fallback);
    char best = fallback;
    // Only a strictly higher count displaces the fallback: with comma as fallback, a;b,c keeps the
    // comma while a;b;c,d gives the semicolon. Tied candidates go to the one listed first, and a
    // fallback not among them counts as 0.
    size_t bestCount = at == std::string_view::npos ? 0 : counts[at];
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (counts[k] > bestCount) {
            best = candidates[k];
            bestCount = counts[k];
        }
    }
    return best;
}

}  // namespace kalm
