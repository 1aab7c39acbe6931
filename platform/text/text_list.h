#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text {

// An ordered list of lines of Windows-1252 text that keeps order and duplicates. Its whole text
// ends every line with CR LF, the last one included.
class TextList {
public:
    TextList() = default;

    void add(std::string line);
    void addStrings(const TextList& other);
    void clear();

    std::size_t count() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    const std::string& operator[](std::size_t index) const { return m_lines[index]; }
    const std::vector<std::string>& lines() const { return m_lines; }

    std::string text() const;
    // Empties the list and splits at CR LF, lone CR or lone LF (LF CR counts as two breaks). A
    // break at the very end adds no empty line; the text ends at its first NUL.
    void setText(std::string_view whole);

    bool operator==(const TextList&) const = default;

private:
    std::vector<std::string> m_lines;
};

// Splits like TextList::setText and hands each line to the list, so that a caller can append a
// multi-line text without re-reading what the list already holds.
void appendLines(TextList& list, std::string_view whole);

}  // namespace text
