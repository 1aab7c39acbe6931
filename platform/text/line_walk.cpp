/*
 * Splits a text at whichever comes first of the next CR and the next LF, each searched for again
 * only once passed.
 */
#include "text/line_walk.h"

#include <algorithm>

namespace text {

LineWalk::LineWalk(std::string_view text)
    : m_text(text), m_cr(find('\r', 0)), m_lf(find('\n', 0)) {}

// Gives the text's size when there is none, so the last line needs no special case.
std::size_t LineWalk::find(char c, std::size_t from) const {
    return std::min(m_text.find(c, from), m_text.size());
}

std::optional<std::string_view> LineWalk::next() {
    // The start can lie one past the size: in "a\r" m_lf is 2, the size, so the CR is stepped over
    // as a pair, to 3.
    if (m_start >= m_text.size()) return std::nullopt;
    if (m_cr < m_start) m_cr = find('\r', m_start);
    if (m_lf < m_start) m_lf = find('\n', m_start);
    const std::size_t end = std::min(m_cr, m_lf);
    const std::string_view line = m_text.substr(m_start, end - m_start);
    m_lineBroke = end < m_text.size();
    m_start = end;
    if (m_lineBroke) m_start += end == m_cr && m_lf == end + 1 ? 2 : 1;
    return line;
}

}  // namespace text
