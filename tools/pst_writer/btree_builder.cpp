/*
 * Builds the tree from the leaves up through recursion: addAt collects entries for a level, and
 * flushLevel writes a full page and hands an entry for it to the level above, which may fill and
 * flush in turn. finish writes the partly filled pages and must come after the last add.
 */
#include "btree_builder.h"

#include "little_endian.h"

namespace pst_writer {

namespace {

// A branch entry: the first key below it, and its page's id and offset.
constexpr std::size_t kBranchEntrySize = 24;

}  // namespace

BTreeBuilder::BTreeBuilder(const FileLayout& layout, std::uint8_t pageType,
                           std::size_t leafEntrySize, PageWriter writePage)
    : m_layout(layout),
      m_pageType(pageType),
      m_leafEntrySize(leafEntrySize),
      m_writePage(std::move(writePage)) {}

std::size_t BTreeBuilder::entrySize(std::size_t level) const {
    return level == 0 ? m_leafEntrySize : kBranchEntrySize;
}

// Rounded down: 24-byte branch entries in an area of 488 bytes would give 20 entries, with 8 bytes
// left over.
std::size_t BTreeBuilder::maxEntries(std::size_t level) const {
    return m_layout.btreeEntryArea / entrySize(level);
}

PageRef BTreeBuilder::finish() {
    for (std::size_t level = 0;; ++level) {
        if (level >= m_levels.size()) m_levels.emplace_back();
        Level& here = m_levels[level];
        const bool top = level + 1 == m_levels.size();
        // A top level that has written no page becomes the root, even when empty, so a tree
        // without entries still gets a page. With 4 entries per page, 10 leaf entries make pages
        // of 4, 4 and 2 under a root of 3.
        if (top && here.pagesWritten == 0) return writeLevel(level);
        if (!here.entries.empty()) flushLevel(level);
    }
}

void BTreeBuilder::addAt(std::size_t level, std::uint64_t key, std::string entry) {
    if (level >= m_levels.size()) m_levels.resize(level + 1);
    if (m_levels[level].entries.empty()) m_levels[level].firstKey = key;
    m_levels[level].entries.push_back(std::move(entry));
    if (m_levels[level].entries.size() == maxEntries(level)) flushLevel(level);
}

// The page's entries, then their count, the most it holds, their size and the page's level;
// 4 KiB pages give the counts two bytes each.
PageRef BTreeBuilder::writeLevel(std::size_t level) {
    Level& here = m_levels[level];
    std::string page;
    for (const auto& entry : here.entries) page += entry;
    // Padding puts the counts at the same place however few entries the page has.
    page.resize(m_layout.btreeEntryArea, '\0');
    if (m_layout.wideBtreeCounts) {
        put16(page, static_cast<std::uint16_t>(here.entries.size()));
        put16(page, static_cast<std::uint16_t>(maxEntries(level)));
    } else {
        put8(page, static_cast<std::uint8_t>(here.entries.size()));
        put8(page, static_cast<std::uint8_t>(maxEntries(level)));
    }
    put8(page, static_cast<std::uint8_t>(entrySize(level)));
    put8(page, static_cast<std::uint8_t>(level));
    const PageRef ref = m_writePage(std::move(page), m_pageType);
    here.entries.clear();
    ++here.pagesWritten;
    return ref;
}

void BTreeBuilder::flushLevel(std::size_t level) {
    const std::uint64_t key = m_levels[level].firstKey;
    const PageRef ref = writeLevel(level);
    std::string entry;
    put64(entry, key);
    put64(entry, ref.bid);
    put64(entry, ref.offset);
    addAt(level + 1, key, std::move(entry));
}

}  // namespace pst_writer
