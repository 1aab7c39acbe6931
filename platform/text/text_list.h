#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// An ordered list of lines of Windows-1252 text that keeps order and duplicates. Its whole text
// ends every line with CR LF, the last one included.
//
// The lines sit end to end in chunks of a few megabytes, with an index of where each lies: a
// search result of a whole mailbox holds millions of lines, and a string per line would cost
// more than the text; one buffer for all would be copied whole each time it grew, which at
// hundreds of megabytes stops the window for a noticeable moment.
class TextList {
public:
    TextList() = default;

    void add(std::string_view line);
    void addStrings(const TextList& other);
    void clear();

    std::size_t count() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    std::string_view operator[](std::size_t index) const {
        const Line& line = m_lines[index];
        return std::string_view(m_chunks[line.chunk]).substr(line.offset, line.size);
    }
    // A copy, line by line.
    std::vector<std::string> lines() const;

    std::string text() const;
    // Empties the list and splits at CR LF, lone CR or lone LF (LF CR counts as two breaks). A
    // break at the very end adds no empty line; the text ends at its first NUL.
    void setText(std::string_view whole);

    bool operator==(const TextList& other) const;

private:
    struct Line {
        std::uint32_t chunk;
        std::uint32_t offset;
        std::uint32_t size;
    };

    std::vector<std::string> m_chunks;
    std::deque<Line> m_lines;
};

// Splits like TextList::setText and hands each line to the list, so that a caller can append a
// multi-line text without re-reading what the list already holds.
void appendLines(TextList& list, std::string_view whole);

}  // namespace text
