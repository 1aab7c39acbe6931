#include "text/text_list.h"

namespace text {

void TextList::add(std::string_view line) {
    m_bytes += line;
    m_ends.push_back(m_bytes.size());
}

void TextList::addStrings(const TextList& other) {
    if (&other == this) {
        // Appending a list to itself would read its buffer while that grows.
        const TextList copy = other;
        addStrings(copy);
        return;
    }
    const std::size_t base = m_bytes.size();
    m_bytes += other.m_bytes;
    m_ends.reserve(m_ends.size() + other.m_ends.size());
    for (const std::size_t end : other.m_ends) m_ends.push_back(base + end);
}

void TextList::clear() {
    m_bytes.clear();
    m_ends.clear();
}

std::vector<std::string> TextList::lines() const {
    std::vector<std::string> copy;
    copy.reserve(count());
    for (std::size_t i = 0; i < count(); ++i) copy.emplace_back((*this)[i]);
    return copy;
}

std::string TextList::text() const {
    std::string whole;
    whole.reserve(m_bytes.size() + 2 * count());
    for (std::size_t i = 0; i < count(); ++i) {
        whole += (*this)[i];
        whole += "\r\n";
    }
    return whole;
}

void TextList::setText(std::string_view whole) {
    clear();
    appendLines(*this, whole);
}

void appendLines(TextList& list, std::string_view whole) {
    const std::size_t nul = whole.find('\0');
    if (nul != std::string_view::npos) whole = whole.substr(0, nul);
    std::size_t start = 0;
    while (start < whole.size()) {
        std::size_t end = start;
        while (end < whole.size() && whole[end] != '\r' && whole[end] != '\n') ++end;
        list.add(whole.substr(start, end - start));
        if (end < whole.size()) {
            // CR LF is one break; a lone CR or LF is one too, and LF CR is two.
            const bool crLf = whole[end] == '\r' && end + 1 < whole.size() && whole[end + 1] == '\n';
            end += crLf ? 2 : 1;
        }
        start = end;
    }
}

}  // namespace text
