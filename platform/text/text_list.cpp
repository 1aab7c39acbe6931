#include "text/text_list.h"

namespace text {

void TextList::add(std::string line) { m_lines.push_back(std::move(line)); }

void TextList::addStrings(const TextList& other) {
    if (&other == this) {
        // Inserting a vector's own range into it is undefined: the storage may move mid-copy.
        const std::vector<std::string> copy = m_lines;
        m_lines.insert(m_lines.end(), copy.begin(), copy.end());
        return;
    }
    m_lines.insert(m_lines.end(), other.m_lines.begin(), other.m_lines.end());
}

void TextList::clear() { m_lines.clear(); }

std::string TextList::text() const {
    std::size_t size = 0;
    for (const auto& line : m_lines) size += line.size() + 2;
    std::string whole;
    whole.reserve(size);
    for (const auto& line : m_lines) {
        whole += line;
        whole += "\r\n";
    }
    return whole;
}

void TextList::setText(std::string_view whole) {
    m_lines.clear();
    appendLines(*this, whole);
}

void appendLines(TextList& list, std::string_view whole) {
    const std::size_t nul = whole.find('\0');
    if (nul != std::string_view::npos) whole = whole.substr(0, nul);
    std::size_t start = 0;
    while (start < whole.size()) {
        std::size_t end = start;
        while (end < whole.size() && whole[end] != '\r' && whole[end] != '\n') ++end;
        list.add(std::string(whole.substr(start, end - start)));
        if (end < whole.size()) {
            // CR LF is one break; a lone CR or LF is one too, and LF CR is two.
            const bool crLf = whole[end] == '\r' && end + 1 < whole.size() && whole[end + 1] == '\n';
            end += crLf ? 2 : 1;
        }
        start = end;
    }
}

}  // namespace text
