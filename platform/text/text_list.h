#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/room_ahead.h"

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

    std::size_t count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::string_view operator[](std::size_t index) const {
        const Line& line = lineAt(index);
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

    // The index is kept in blocks as the text is, filled and never grown: the first of 256 lines,
    // each after it twice the one before, up to blocks of 2^19 lines (6 MiB),
    // so that where a line's entry lies is a matter of arithmetic. A mailbox's result has tens of
    // millions of lines, and a deque's blocks of 512 bytes each took a fresh page of the heap.
    static constexpr int kFirstBlockBits = 8;
    static constexpr int kDoublings = 11;
    static constexpr std::size_t blockCapacity(std::size_t block) {
        return std::size_t(1) << (kFirstBlockBits + std::min<std::size_t>(block, kDoublings));
    }
    const Line& lineAt(std::size_t index) const {
        constexpr std::size_t first = std::size_t(1) << kFirstBlockBits;
        constexpr std::size_t largest = first << kDoublings;
        if (index < largest - first) {
            const std::size_t k = index + first;
            const int block = std::bit_width(k) - 1 - kFirstBlockBits;
            return m_index[block][k - (first << block)];
        }
        const std::size_t beyond = index - (largest - first);
        return m_index[kDoublings + beyond / largest][beyond % largest];
    }

    std::vector<std::string> m_chunks;
    std::vector<std::vector<Line>> m_index;
    std::size_t m_count = 0;
    // The next of the largest chunks and index blocks.
    RoomAhead<std::string> m_chunkAhead;
    RoomAhead<std::vector<Line>> m_blockAhead;
};

// Splits like TextList::setText and hands each line to the list, so that a caller can append a
// multi-line text without re-reading what the list already holds.
void appendLines(TextList& list, std::string_view whole);

}  // namespace text
