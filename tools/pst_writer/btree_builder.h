#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "file_layout.h"

// One of the file's two B-trees (blocks by id, nodes by id) built bottom-up as its entries
// come, in increasing key order: each level keeps the page it is filling; a full page is
// written and its first key and place go up a level. Memory holds one page per level.
namespace pst_writer {

// Where a B-tree page is: its id and offset, as a parent entry or the header names it.
struct PageRef {
    std::uint64_t bid = 0;
    std::uint64_t offset = 0;
};

class BTreeBuilder {
public:
    // writePage writes a page's bytes before its trailer and says where it went.
    using PageWriter = std::function<PageRef(std::string body, std::uint8_t type)>;

    BTreeBuilder(const FileLayout& layout, std::uint8_t pageType, std::size_t leafEntrySize,
                 PageWriter writePage);

    void add(std::uint64_t key, std::string entry) { addAt(0, key, std::move(entry)); }
    // Writes what is left, from the leaves up; returns the root page.
    PageRef finish();

private:
    struct Level {
        std::vector<std::string> entries;
        std::uint64_t firstKey = 0;
        std::size_t pagesWritten = 0;
    };

    std::size_t entrySize(std::size_t level) const;
    std::size_t maxEntries(std::size_t level) const;
    void addAt(std::size_t level, std::uint64_t key, std::string entry);
    PageRef writeLevel(std::size_t level);
    void flushLevel(std::size_t level);

    const FileLayout& m_layout;
    std::uint8_t m_pageType;
    std::size_t m_leafEntrySize;
    PageWriter m_writePage;
    std::vector<Level> m_levels;
};

}  // namespace pst_writer
