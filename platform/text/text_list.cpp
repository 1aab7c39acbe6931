#include "text/text_list.h"

#include <algorithm>

#include "text/line_walk.h"

namespace text {

namespace {

// A chunk is filled and never grown, so that the bytes already there are never copied. Each is
// twice the one before, from a few kilobytes for the short lists up to a few megabytes.
constexpr std::size_t kFirstChunk = 4 << 10;
constexpr std::size_t kLargestChunk = 4 << 20;

}  // namespace

void TextList::add(std::string_view line) {
    if (m_chunks.empty() || m_chunks.back().size() + line.size() > m_chunks.back().capacity()) {
        const std::size_t next = m_chunks.empty()
                                     ? kFirstChunk
                                     : std::min(2 * m_chunks.back().capacity(), kLargestChunk);
        // The room ahead from the second of the largest chunks on: a list that filled one is
        // a large one, and a smaller list would leave the room mapped ahead unused.
        if (!m_chunks.empty() && m_chunks.back().capacity() >= kLargestChunk &&
            line.size() <= next) {
            m_chunks.push_back(m_chunkAhead.take(next));
        } else {
            m_chunks.emplace_back().reserve(std::max(next, line.size()));
        }
    }
    std::string& chunk = m_chunks.back();
    if (m_index.empty() || m_index.back().size() == blockCapacity(m_index.size() - 1)) {
        const std::size_t capacity = blockCapacity(m_index.size());
        if (m_index.size() > kDoublings) {
            m_index.push_back(m_blockAhead.take(capacity));
        } else {
            m_index.emplace_back().reserve(capacity);
        }
    }
    m_index.back().push_back({static_cast<std::uint32_t>(m_chunks.size() - 1),
                              static_cast<std::uint32_t>(chunk.size()),
                              static_cast<std::uint32_t>(line.size())});
    ++m_count;
    chunk += line;
}

void TextList::addStrings(const TextList& other) {
    if (&other == this) {
        // Appending a list to itself would read it while it grows.
        const TextList copy = other;
        addStrings(copy);
        return;
    }
    for (std::size_t i = 0; i < other.count(); ++i) add(other[i]);
}

void TextList::clear() {
    m_chunks.clear();
    m_index.clear();
    m_count = 0;
}

bool TextList::operator==(const TextList& other) const {
    if (count() != other.count()) return false;
    for (std::size_t i = 0; i < count(); ++i) {
        if ((*this)[i] != other[i]) return false;
    }
    return true;
}

std::vector<std::string> TextList::lines() const {
    std::vector<std::string> copy;
    copy.reserve(count());
    for (std::size_t i = 0; i < count(); ++i) copy.emplace_back((*this)[i]);
    return copy;
}

std::string TextList::text() const {
    std::size_t size = 0;
    for (const auto& block : m_index) {
        for (const Line& line : block) size += line.size + 2;
    }
    std::string whole;
    whole.reserve(size);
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
    LineWalk lines(whole);
    while (const auto line = lines.next()) list.add(*line);
}

}  // namespace text
