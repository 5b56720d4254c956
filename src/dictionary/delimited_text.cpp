#include "dictionary/delimited_text.h"

namespace kalm {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

class Parser {
public:
    Parser(std::string_view text, char delimiter, const std::function<void(TableRow&&)>& onRow)
        : m_text(text), m_delimiter(delimiter), m_onRow(onRow) {}

    std::vector<DelimitedTextFault> Run() {
        if (m_text.starts_with(ByteOrderMark)) m_pos = ByteOrderMark.size();
        while (m_pos < m_text.size()) ReadRow();
        return std::move(m_faults);
    }

private:
    bool AtLineEnd() const { return m_text[m_pos] == '\r' || m_text[m_pos] == '\n'; }

    // Steps over one line end (CR LF counts as one).
    void SkipLineEnd() {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
            ++m_pos;
        }
        ++m_pos;
        ++m_line;
    }

    void ReadRow() {
        TableRow row;
        row.Line = m_line;
        while (true) {
            TableCell cell;
            cell.Line = m_line;
            const int column = static_cast<int>(row.Cells.size()) + 1;
            if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                ReadQuoted(cell.Text, column);
            } else {
                ReadPlain(cell.Text);
            }
            row.Cells.push_back(std::move(cell));
            if (m_pos >= m_text.size()) break;
            if (AtLineEnd()) {
                SkipLineEnd();
                break;
            }
            ++m_pos;  // the delimiter
            if (m_pos >= m_text.size()) {
                row.Cells.push_back(TableCell{"", m_line});
                break;
            }
        }
        m_onRow(std::move(row));
    }

    void ReadPlain(std::string& out) {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != m_delimiter && !AtLineEnd()) ++m_pos;
        out.assign(m_text.substr(start, m_pos - start));
    }

    void ReadQuoted(std::string& out, int column) {
        const int startLine = m_line;
        ++m_pos;  // the opening quote
        while (true) {
            if (m_pos >= m_text.size()) {
                m_faults.push_back(
                    {startLine, column, "the quoted cell that begins here has no closing quote"});
                return;
            }
            const char c = m_text[m_pos];
            if (c == '"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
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
        if (m_pos < m_text.size() && m_text[m_pos] != m_delimiter && !AtLineEnd()) {
            m_faults.push_back(
                {m_line, column, "text follows the closing quote of a quoted cell"});
            std::string rest;
            ReadPlain(rest);
            out += rest;
        }
    }

    std::string_view m_text;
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

}  // namespace kalm
