#include "node_database.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "block_encoding.h"
#include "little_endian.h"
#include "pst/ndb/block_crypt.h"

namespace pst_writer {

namespace {

constexpr std::uint64_t kPageSize = 512;
constexpr std::uint64_t kFirstMap = 0x4400;
// Each allocation map covers 496 * 8 units of 64 bytes, its own page included.
constexpr std::uint64_t kRegionSize = 496 * 8 * 64;
constexpr std::size_t kUnitsPerRegion = 496 * 8;
constexpr std::size_t kTrailerSize = 16;
constexpr std::size_t kBufferLimit = 4 << 20;

constexpr std::uint8_t kPageBbt = 0x80;
constexpr std::uint8_t kPageNbt = 0x81;
constexpr std::uint8_t kPageFMap = 0x82;
constexpr std::uint8_t kPagePMap = 0x83;
constexpr std::uint8_t kPageAMap = 0x84;
constexpr std::uint8_t kPageFPMap = 0x85;

constexpr std::uint8_t kBlockTypeDataTree = 0x01;
constexpr std::uint8_t kBlockTypeSubnodes = 0x02;
constexpr std::size_t kTreeEntries = (kMaxBlockData - 8) / 8;  // ids in one XBLOCK
constexpr std::size_t kSubnodeLeafEntries = (kMaxBlockData - 8) / 24;
constexpr std::size_t kSubnodeIndexEntries = (kMaxBlockData - 8) / 16;

std::uint64_t regionStart(std::uint64_t region) {
    return kFirstMap + region * kRegionSize;
}

// A page map follows the allocation map of every eighth region. A free map follows those of
// region 128 and every 496th after (the header holds the free map of the first 128); a free page
// map, likewise, from region 8 * 1024 on, every 496 * 8 * 8 regions.
bool hasPMap(std::uint64_t region) {
    return region % 8 == 0;
}
bool hasFMap(std::uint64_t region) {
    return region >= 128 && (region - 128) % 496 == 0;
}
bool hasFPMap(std::uint64_t region) {
    return region >= 8 * 1024 && (region - 8 * 1024) % (496 * 8 * 8) == 0;
}
std::size_t reservedPages(std::uint64_t region) {
    return 1 + hasPMap(region) + hasFMap(region) + hasFPMap(region);
}

// The signature of a page or block: its offset and its id folded into 16 bits.
std::uint16_t blockSignature(std::uint64_t offset, std::uint64_t bid) {
    offset ^= bid;
    return static_cast<std::uint16_t>((offset >> 16) ^ offset);
}

std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::string pageWithTrailer(std::string page, std::uint8_t type, std::uint16_t signature,
                            std::uint64_t bid) {
    page.resize(kPageSize - kTrailerSize, '\0');
    const std::uint32_t crc = outlook::pst::formatChecksum(page);
    put8(page, type);
    put8(page, type);
    put16(page, signature);
    put32(page, crc);
    put64(page, bid);
    return page;
}

}  // namespace

// One B-tree built bottom-up: each level keeps the page it is filling; a full page is written
// and its first key and place go up a level.
class BTreeBuilder {
public:
    BTreeBuilder(NodeDatabase& file, std::uint8_t pageType, std::size_t leafEntrySize)
        : m_file(file), m_pageType(pageType), m_leafEntrySize(leafEntrySize) {}

    void add(std::uint64_t key, std::string entry) { addAt(0, key, std::move(entry)); }

    // Writes what is left, from the leaves up; returns the root's id and offset.
    PageRef finish() {
        for (std::size_t level = 0;; ++level) {
            if (level >= m_levels.size()) m_levels.emplace_back();
            Level& here = m_levels[level];
            const bool top = level + 1 == m_levels.size();
            if (top && here.pagesWritten == 0) {
                const auto [bid, offset] = writeLevel(level);
                return {bid, offset};
            }
            if (!here.entries.empty()) flushLevel(level);
        }
    }

private:
    struct Level {
        std::vector<std::string> entries;
        std::uint64_t firstKey = 0;
        std::size_t pagesWritten = 0;
    };

    std::size_t entrySize(std::size_t level) const { return level == 0 ? m_leafEntrySize : 24; }
    std::size_t maxEntries(std::size_t level) const { return 488 / entrySize(level); }

    void addAt(std::size_t level, std::uint64_t key, std::string entry) {
        if (level >= m_levels.size()) m_levels.resize(level + 1);
        if (m_levels[level].entries.empty()) m_levels[level].firstKey = key;
        m_levels[level].entries.push_back(std::move(entry));
        if (m_levels[level].entries.size() == maxEntries(level)) flushLevel(level);
    }

    std::pair<Bid, std::uint64_t> writeLevel(std::size_t level) {
        Level& here = m_levels[level];
        std::string page;
        for (const auto& entry : here.entries) page += entry;
        page.resize(488, '\0');
        put8(page, static_cast<std::uint8_t>(here.entries.size()));
        put8(page, static_cast<std::uint8_t>(maxEntries(level)));
        put8(page, static_cast<std::uint8_t>(entrySize(level)));
        put8(page, static_cast<std::uint8_t>(level));
        put32(page, 0);
        const Bid bid = m_file.m_nextPageBid++;
        const std::uint64_t offset = m_file.writePage(std::move(page), m_pageType, bid);
        here.entries.clear();
        ++here.pagesWritten;
        return {bid, offset};
    }

    void flushLevel(std::size_t level) {
        const std::uint64_t key = m_levels[level].firstKey;
        const auto [bid, offset] = writeLevel(level);
        std::string entry;
        put64(entry, key);
        put64(entry, bid);
        put64(entry, offset);
        addAt(level + 1, key, std::move(entry));
    }

    NodeDatabase& m_file;
    std::uint8_t m_pageType;
    std::size_t m_leafEntrySize;
    std::vector<Level> m_levels;
};

NodeDatabase::NodeDatabase(const std::filesystem::path& file, Encryption encryption,
                           std::uint32_t seed)
    : m_encryption(encryption), m_seed(seed) {
    m_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (m_fd < 0) {
        throw std::runtime_error("cannot create " + file.string() + ": " + std::strerror(errno));
    }
    m_blocks = std::make_unique<BTreeBuilder>(*this, kPageBbt, 24);
    m_nodes = std::make_unique<BTreeBuilder>(*this, kPageNbt, 32);
    m_regionMap.assign(496, '\0');
    m_end = regionStart(0) + reservedPages(0) * kPageSize;
    m_bufferStart = m_end;
}

NodeDatabase::~NodeDatabase() {
    if (m_fd >= 0) ::close(m_fd);
}

std::uint64_t NodeDatabase::allocate(std::size_t size, std::size_t alignment) {
    for (;;) {
        const std::uint64_t start = regionStart(m_region);
        std::uint64_t offset =
            std::max(alignUp(m_end, alignment), start + reservedPages(m_region) * kPageSize);
        offset = alignUp(offset, alignment);
        if (offset + size <= start + kRegionSize) {
            for (std::uint64_t unit = (offset - start) / 64; unit < (offset + size - start) / 64;
                 ++unit) {
                m_regionMap[unit / 8] = static_cast<char>(
                    static_cast<unsigned char>(m_regionMap[unit / 8]) | (0x80u >> (unit % 8)));
            }
            m_end = offset + size;
            return offset;
        }
        closeRegion();
    }
}

void NodeDatabase::place(std::uint64_t offset, std::string_view bytes) {
    if (m_buffer.empty()) m_bufferStart = offset;
    m_buffer.resize(offset - m_bufferStart, '\0');
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferLimit) flushBuffer();
}

void NodeDatabase::flushBuffer() {
    if (!m_buffer.empty()) writeAt(m_bufferStart, m_buffer);
    m_bufferStart += m_buffer.size();
    m_buffer.clear();
}

void NodeDatabase::writeAt(std::uint64_t offset, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot write the file: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

// Writes the maps of the region just filled; the next allocation starts in the next region.
void NodeDatabase::closeRegion() {
    flushBuffer();
    const std::uint64_t start = regionStart(m_region);
    const std::size_t reserved = reservedPages(m_region);
    for (std::size_t unit = 0; unit < reserved * 8; ++unit) {
        m_regionMap[unit / 8] = static_cast<char>(0xFF);
    }
    std::size_t run = 0;
    std::size_t longest = 0;
    for (std::size_t unit = 0; unit < kUnitsPerRegion; ++unit) {
        const bool used = (static_cast<unsigned char>(m_regionMap[unit / 8]) >> (7 - unit % 8)) & 1;
        if (used) {
            run = 0;
        } else {
            ++run;
            ++m_freeUnits;
            longest = std::max(longest, run);
        }
    }
    m_longestFree.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(longest, 255)));
    writeAt(start, pageWithTrailer(m_regionMap, kPageAMap, 0, start));
    if (hasPMap(m_region)) {
        // Page maps are no longer used by Outlook; one with every page taken offers nothing.
        const std::uint64_t at = start + kPageSize;
        writeAt(at, pageWithTrailer(std::string(496, '\xFF'), kPagePMap, 0, at));
    }
    // Free maps are written at the end, once the regions they describe are known.
    ++m_region;
    m_regionMap.assign(496, '\0');
    m_bufferStart = regionStart(m_region);
}

std::uint64_t NodeDatabase::writePage(std::string page, std::uint8_t type, std::uint64_t bid) {
    const std::uint64_t offset = allocate(kPageSize, kPageSize);
    place(offset, pageWithTrailer(std::move(page), type, blockSignature(offset, bid), bid));
    return offset;
}

Bid NodeDatabase::writeBlock(std::string data, bool internal) {
    if (data.size() > kMaxBlockData) throw std::logic_error("a block holds at most 8176 bytes");
    const Bid bid = m_nextBid | (internal ? 2 : 0);
    m_nextBid += 4;
    const auto size = static_cast<std::uint16_t>(data.size());
    if (!internal) encodeBlock(data, m_encryption, bid);
    const std::size_t total = alignUp(data.size() + kTrailerSize, 64);
    const std::uint64_t offset = allocate(total, 64);
    const std::uint32_t crc = outlook::pst::formatChecksum(data);
    data.resize(total - kTrailerSize, '\0');
    put16(data, size);
    put16(data, blockSignature(offset, bid));
    put32(data, crc);
    put64(data, bid);
    place(offset, data);

    std::string entry;
    put64(entry, bid);
    put64(entry, offset);
    put16(entry, size);
    put16(entry, 1);  // referenced once: by its node or its tree
    put32(entry, 0);
    m_blocks->add(bid, std::move(entry));
    return bid;
}

Bid NodeDatabase::writeData(std::string_view data) {
    if (data.size() <= kMaxBlockData) return writeBlock(std::string(data));
    std::vector<Bid> blocks;
    std::vector<std::uint32_t> sizes;
    for (std::size_t at = 0; at < data.size(); at += kMaxBlockData) {
        const std::string_view piece = data.substr(at, kMaxBlockData);
        blocks.push_back(writeBlock(std::string(piece)));
        sizes.push_back(static_cast<std::uint32_t>(piece.size()));
    }
    return writeDataTree(blocks, sizes);
}

Bid NodeDatabase::writeDataTree(const std::vector<Bid>& blocks,
                                const std::vector<std::uint32_t>& sizes) {
    if (blocks.size() == 1) return blocks.front();
    // Each tree block gives the bytes below it, not those of the whole node.
    auto treeBlock = [&](std::uint8_t level, const Bid* ids, std::size_t count,
                         std::uint64_t bytes) {
        if (bytes > 0xFFFFFFFFu) throw std::length_error("a node holds less than 4 GB");
        std::string block;
        put8(block, kBlockTypeDataTree);
        put8(block, level);
        put16(block, static_cast<std::uint16_t>(count));
        put32(block, static_cast<std::uint32_t>(bytes));
        for (std::size_t i = 0; i < count; ++i) put64(block, ids[i]);
        return writeBlock(std::move(block), true);
    };
    std::uint64_t total = 0;
    for (const auto size : sizes) total += size;
    if (blocks.size() <= kTreeEntries) return treeBlock(1, blocks.data(), blocks.size(), total);
    std::vector<Bid> lower;
    for (std::size_t at = 0; at < blocks.size(); at += kTreeEntries) {
        const std::size_t count = std::min(kTreeEntries, blocks.size() - at);
        std::uint64_t bytes = 0;
        for (std::size_t i = at; i < at + count; ++i) bytes += sizes[i];
        lower.push_back(treeBlock(1, blocks.data() + at, count, bytes));
    }
    if (lower.size() > kTreeEntries) throw std::length_error("the data is too large for a node");
    return treeBlock(2, lower.data(), lower.size(), total);
}

Bid NodeDatabase::writeSubnodes(std::vector<Subnode> subnodes) {
    if (subnodes.empty()) return 0;
    std::sort(subnodes.begin(), subnodes.end(),
              [](const Subnode& a, const Subnode& b) { return a.nid < b.nid; });
    auto header = [](std::string& block, std::uint8_t level, std::size_t count) {
        put8(block, kBlockTypeSubnodes);
        put8(block, level);
        put16(block, static_cast<std::uint16_t>(count));
        put32(block, 0);
    };
    std::vector<std::pair<Nid, Bid>> leaves;
    for (std::size_t at = 0; at < subnodes.size(); at += kSubnodeLeafEntries) {
        const std::size_t count = std::min(kSubnodeLeafEntries, subnodes.size() - at);
        std::string block;
        header(block, 0, count);
        for (std::size_t i = at; i < at + count; ++i) {
            put64(block, subnodes[i].nid);
            put64(block, subnodes[i].blocks.data);
            put64(block, subnodes[i].blocks.subnodes);
        }
        leaves.emplace_back(subnodes[at].nid, writeBlock(std::move(block), true));
    }
    if (leaves.size() == 1) return leaves.front().second;
    if (leaves.size() > kSubnodeIndexEntries) throw std::length_error("too many subnodes");
    std::string index;
    header(index, 1, leaves.size());
    for (const auto& [nid, bid] : leaves) {
        put64(index, nid);
        put64(index, bid);
    }
    return writeBlock(std::move(index), true);
}

void NodeDatabase::addNode(Nid nid, NodeBlocks blocks, Nid parent) {
    if (nid <= m_lastNid) throw std::logic_error("nodes must come in increasing nid order");
    m_lastNid = nid;
    m_maxNidIndex = std::max(m_maxNidIndex, nid >> 5);
    std::string entry;
    put64(entry, nid);
    put64(entry, blocks.data);
    put64(entry, blocks.subnodes);
    put32(entry, parent);
    put32(entry, 0);
    m_nodes->add(nid, std::move(entry));
}

void NodeDatabase::finish() {
    if (m_finished) return;
    m_finished = true;
    const PageRef nodeTree = m_nodes->finish();
    // The block tree's own pages are pages, not blocks: finishing it adds no entries to it.
    const PageRef blockTree = m_blocks->finish();
    closeRegion();

    // Free maps: one byte per region, the longest free run in 64-byte units.
    for (std::uint64_t region = 0; region < m_region; ++region) {
        std::uint64_t next = regionStart(region) + kPageSize * (1 + hasPMap(region));
        if (hasFMap(region)) {
            std::string map(496, '\0');
            for (std::size_t i = 0; i < 496 && region + i < m_region; ++i) {
                map[i] = static_cast<char>(m_longestFree[region + i]);
            }
            writeAt(next, pageWithTrailer(map, kPageFMap, 0, next));
            next += kPageSize;
        }
        if (hasFPMap(region)) {
            writeAt(next, pageWithTrailer(std::string(496, '\xFF'), kPageFPMap, 0, next));
        }
    }
    writeHeader(nodeTree, blockTree);
    const std::uint64_t eof = regionStart(m_region);
    if (::ftruncate(m_fd, static_cast<off_t>(eof)) != 0) {
        throw std::runtime_error(std::string("cannot size the file: ") + std::strerror(errno));
    }
    if (::close(m_fd) != 0) {
        m_fd = -1;
        throw std::runtime_error(std::string("cannot close the file: ") + std::strerror(errno));
    }
    m_fd = -1;
}

void NodeDatabase::writeHeader(PageRef nodeTree, PageRef blockTree) {
    std::string h;
    h += "!BDN";
    put32(h, 0);       // partial CRC, below
    put16(h, 0x4D53);  // "SM": a personal store
    put16(h, 23);      // Unicode
    put16(h, 19);      // client version
    put8(h, 1);
    put8(h, 1);
    put32(h, 0);
    put32(h, 0);
    put64(h, 0);              // bidUnused
    put64(h, m_nextPageBid);  // bidNextP
    put32(h, m_seed);         // dwUnique
    // The next free index for each node type, at least where Outlook starts each type.
    for (std::uint32_t type = 0; type < 32; ++type) {
        std::uint32_t floor = 0x400;
        if (type == 0x03) floor = 0x4000;
        if (type == 0x08) floor = 0x8000;
        if (type == 0x04) floor = 0x10000;
        put32(h, std::max(floor, m_maxNidIndex + 1));
    }
    put64(h, 0);  // qwUnused
    // ROOT
    put32(h, 0);
    const std::uint64_t eof = regionStart(m_region);
    put64(h, eof);
    put64(h, regionStart(m_region - 1));  // the last allocation map
    put64(h, m_freeUnits * 64);
    put64(h, 0);  // no free pages in the page maps
    put64(h, nodeTree.bid);
    put64(h, nodeTree.offset);
    put64(h, blockTree.bid);
    put64(h, blockTree.offset);
    put8(h, 0x02);  // the allocation maps are valid
    put8(h, 0);
    put16(h, 0);
    put32(h, 0);            // dwAlign
    h.append(128, '\xFF');  // rgbFM, no longer used
    h.append(128, '\xFF');  // rgbFP, no longer used
    put8(h, 0x80);          // bSentinel
    put8(h, cryptMethod(m_encryption));
    put16(h, 0);
    put64(h, m_nextBid);  // bidNextB
    const std::uint32_t full = outlook::pst::formatChecksum(std::string_view(h).substr(8, 516));
    put32(h, full);
    h.append(36, '\0');
    set32(h, 4, outlook::pst::formatChecksum(std::string_view(h).substr(8, 471)));
    writeAt(0, h);
}

}  // namespace pst_writer
