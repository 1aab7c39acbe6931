#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// An ordered list of lines of Windows-1252 text that keeps order and duplicates. Its whole text
// ends every line with CR LF, the last one included.
//
// The lines sit end to end in one buffer, with an index of where each ends: a search result of a
// whole mailbox holds millions of lines, and a string per line would cost more than the text.
class TextList {
public:
    TextList() = default;

    void add(std::string_view line);
    void addStrings(const TextList& other);
    void clear();

    std::size_t count() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(start, m_ends[index] - start);
    }
    // The bytes of every line together, without their line breaks.
    std::size_t lineBytes() const { return m_bytes.size(); }
    // A copy, line by line.
    std::vector<std::string> lines() const;

    std::string text() const;
    // Empties the list and splits at CR LF, lone CR or lone LF (LF CR counts as two breaks). A
    // break at the very end adds no empty line; the text ends at its first NUL.
    void setText(std::string_view whole);

    bool operator==(const TextList&) const = default;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};

// Splits like TextList::setText and hands each line to the list, so that a caller can append a
// multi-line text without re-reading what the list already holds.
void appendLines(TextList& list, std::string_view whole);

}  // namespace text
