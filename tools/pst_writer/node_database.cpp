#include "node_database.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "block_encoding.h"
#include "file_header.h"
#include "little_endian.h"
#include "page_format.h"
#include "pst/format/block_crypt.h"

namespace pst_writer {

namespace {

constexpr std::size_t kBufferLimit = 4 << 20;

constexpr std::uint8_t kPageBbt = 0x80;
constexpr std::uint8_t kPageNbt = 0x81;
constexpr std::uint8_t kPageDensityList = 0x86;

constexpr std::uint8_t kBlockTypeDataTree = 0x01;
constexpr std::uint8_t kBlockTypeSubnodes = 0x02;

// Leaf entries of the block B-tree (id, offset, sizes, references) and of the node B-tree (id,
// data, subnodes, parent).
constexpr std::size_t kBlockEntrySize = 24;
constexpr std::size_t kNodeEntrySize = 32;

}  // namespace

NodeDatabase::NodeDatabase(const std::filesystem::path& file, FileFormat format,
                           Encryption encryption, std::uint32_t seed)
    : m_layout(layoutOf(format)), m_encryption(encryption), m_seed(seed), m_maps(m_layout) {
    m_fd = posix::FileDescriptor(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (!m_fd.isOpen()) {
        throw std::runtime_error("cannot create " + file.string() + ": " + std::strerror(errno));
    }
    const auto pageWriter = [this](std::string body, std::uint8_t type) {
        return writePage(std::move(body), type);
    };
    m_blocks = std::make_unique<BTreeBuilder>(m_layout, kPageBbt, kBlockEntrySize, pageWriter);
    m_nodes = std::make_unique<BTreeBuilder>(m_layout, kPageNbt, kNodeEntrySize, pageWriter);
    if (m_layout.compressedBlocks) {
        m_compression =
            std::make_unique<CompressionPipeline>(m_layout.blockAlignment, m_layout.blockTrailer);
    }
}

NodeDatabase::~NodeDatabase() = default;

// Space in the region being filled, or else in the next: the full region's maps are written
// as it closes.
std::uint64_t NodeDatabase::allocate(std::size_t size, std::size_t alignment) {
    for (;;) {
        if (const auto offset = m_maps.allocate(size, alignment)) return *offset;
        flushBuffer();
        for (const PageAt& page : m_maps.closeRegion()) writeAt(page.offset, page.bytes);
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
        const ssize_t n = ::pwrite(m_fd.get(), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot write the file: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

PageRef NodeDatabase::writePage(std::string body, std::uint8_t type) {
    const Bid bid = m_nextPageBid++;
    const std::uint64_t offset = allocate(m_layout.pageSize, m_layout.pageSize);
    place(offset,
          pageWithTrailer(m_layout, std::move(body), type, blockSignature(offset, bid), bid));
    return {bid, offset};
}

// A data block is encoded as the file's encryption says, then compressed where the format does
// that: libpff and readpst both decode a block after inflating it. Outlook compresses data
// blocks and subnode lists (its own file has a compressed one) where that saves room; data trees
// are left as they are, since libpff 20180714 reads a compressed one with its compressed size
// and then fails on any large folder or value. Compression goes on beside the writer; a block is
// placed once it is done.
Bid NodeDatabase::writeBlock(std::string data, BlockKind kind) {
    if (data.size() > m_layout.maxBlockData) {
        throw std::logic_error("a block holds at most " + std::to_string(m_layout.maxBlockData) +
                               " bytes");
    }
    const Bid bid = m_nextBid | (kind == BlockKind::Data ? 0 : 2);
    m_nextBid += 4;
    if (kind == BlockKind::Data) encodeBlock(data, m_encryption, bid);
    if (!m_compression) {
        placeBlock(bid, std::move(data), std::nullopt);
        return bid;
    }
    const bool compress = kind != BlockKind::DataTree;
    m_compression->push({bid, std::move(data), compress, std::nullopt});
    placeCompressed(false);
    return bid;
}

void NodeDatabase::placeCompressed(bool wait) {
    if (!m_compression) return;
    while (auto block = m_compression->pop(wait)) {
        placeBlock(block->bid, std::move(block->data), std::move(block->compressed));
    }
}

// The stored bytes (compressed, or else the data as it is), the trailer, and the block's entry
// in the block B-tree.
void NodeDatabase::placeBlock(Bid bid, std::string data, std::optional<std::string> compressed) {
    const auto size = static_cast<std::uint16_t>(data.size());
    std::string stored = compressed ? std::move(*compressed) : std::move(data);
    const auto storedSize = static_cast<std::uint16_t>(stored.size());
    const std::size_t total =
        alignUp(stored.size() + m_layout.blockTrailer, m_layout.blockAlignment);
    const std::uint64_t offset = allocate(total, m_layout.blockAlignment);
    const std::uint32_t crc = outlook::pst::formatChecksum(stored);
    stored.resize(total - m_layout.blockTrailer, '\0');
    put16(stored, storedSize);
    put16(stored, blockSignature(offset, bid));
    put32(stored, crc);
    put64(stored, bid);
    if (m_layout.compressedBlocks) {
        // The 2 before the inflated size is constant in Outlook's own file.
        put16(stored, 2);
        put16(stored, size);
        put32(stored, 0);
    }
    place(offset, stored);

    std::string entry;
    put64(entry, bid);
    put64(entry, offset);
    put16(entry, storedSize);
    if (m_layout.compressedBlocks) {
        put16(entry, size);
        put16(entry, m_layout.blockReferences);
        // Outlook's own file sets this to 1 exactly in the blocks filled to the last byte.
        put16(entry, size == m_layout.maxBlockData ? 1 : 0);
    } else {
        put16(entry, m_layout.blockReferences);
        put32(entry, 0);
    }
    m_blocks->add(bid, std::move(entry));
}

Bid NodeDatabase::writeData(std::string_view data) {
    const std::size_t most = m_layout.maxBlockData;
    if (data.size() <= most) return writeBlock(std::string(data));
    std::vector<Bid> blocks;
    std::vector<std::uint32_t> sizes;
    for (std::size_t at = 0; at < data.size(); at += most) {
        const std::string_view piece = data.substr(at, most);
        blocks.push_back(writeBlock(std::string(piece)));
        sizes.push_back(static_cast<std::uint32_t>(piece.size()));
    }
    return writeDataTree(blocks, sizes);
}

Bid NodeDatabase::writeDataTree(const std::vector<Bid>& blocks,
                                const std::vector<std::uint32_t>& sizes) {
    if (blocks.size() == 1) return blocks.front();
    const std::size_t perTreeBlock = (m_layout.maxBlockData - 8) / 8;
    // Each tree block gives the bytes below it (before any compression), not those of the
    // whole node.
    auto treeBlock = [&](std::uint8_t level, const Bid* ids, std::size_t count,
                         std::uint64_t bytes) {
        if (bytes > 0xFFFFFFFFu) throw std::length_error("a node holds less than 4 GB");
        std::string block;
        put8(block, kBlockTypeDataTree);
        put8(block, level);
        put16(block, static_cast<std::uint16_t>(count));
        put32(block, static_cast<std::uint32_t>(bytes));
        for (std::size_t i = 0; i < count; ++i) put64(block, ids[i]);
        return writeBlock(std::move(block), BlockKind::DataTree);
    };
    std::uint64_t total = 0;
    for (const auto size : sizes) total += size;
    if (blocks.size() <= perTreeBlock) return treeBlock(1, blocks.data(), blocks.size(), total);
    std::vector<Bid> lower;
    for (std::size_t at = 0; at < blocks.size(); at += perTreeBlock) {
        const std::size_t count = std::min(perTreeBlock, blocks.size() - at);
        std::uint64_t bytes = 0;
        for (std::size_t i = at; i < at + count; ++i) bytes += sizes[i];
        lower.push_back(treeBlock(1, blocks.data() + at, count, bytes));
    }
    if (lower.size() > perTreeBlock) throw std::length_error("the data is too large for a node");
    return treeBlock(2, lower.data(), lower.size(), total);
}

Bid NodeDatabase::writeSubnodes(std::vector<Subnode> subnodes) {
    if (subnodes.empty()) return 0;
    std::sort(subnodes.begin(), subnodes.end(),
              [](const Subnode& a, const Subnode& b) { return a.nid < b.nid; });
    const std::size_t perLeaf = (m_layout.maxBlockData - 8) / 24;
    const std::size_t perIndex = (m_layout.maxBlockData - 8) / 16;
    auto header = [](std::string& block, std::uint8_t level, std::size_t count) {
        put8(block, kBlockTypeSubnodes);
        put8(block, level);
        put16(block, static_cast<std::uint16_t>(count));
        put32(block, 0);
    };
    std::vector<std::pair<Nid, Bid>> leaves;
    for (std::size_t at = 0; at < subnodes.size(); at += perLeaf) {
        const std::size_t count = std::min(perLeaf, subnodes.size() - at);
        std::string block;
        header(block, 0, count);
        for (std::size_t i = at; i < at + count; ++i) {
            put64(block, subnodes[i].nid);
            put64(block, subnodes[i].blocks.data);
            put64(block, subnodes[i].blocks.subnodes);
        }
        leaves.emplace_back(subnodes[at].nid, writeBlock(std::move(block), BlockKind::Subnodes));
    }
    if (leaves.size() == 1) return leaves.front().second;
    if (leaves.size() > perIndex) throw std::length_error("too many subnodes");
    std::string index;
    header(index, 1, leaves.size());
    for (const auto& [nid, bid] : leaves) {
        put64(index, nid);
        put64(index, bid);
    }
    return writeBlock(std::move(index), BlockKind::Subnodes);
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
    put32(entry, m_layout.nodeEntryTail);
    m_nodes->add(nid, std::move(entry));
}

void NodeDatabase::finish() {
    if (m_finished) return;
    m_finished = true;
    placeCompressed(true);
    HeaderFields fields;
    fields.nodeTree = m_nodes->finish();
    // The block tree's own pages are pages, not blocks: finishing it adds no entries to it.
    fields.blockTree = m_blocks->finish();
    flushBuffer();
    for (const PageAt& page : m_maps.closeRegion()) writeAt(page.offset, page.bytes);
    for (const PageAt& page : m_maps.freeMaps()) writeAt(page.offset, page.bytes);
    if (m_layout.densityList != 0) {
        // An empty list, as in Outlook's own file, whose list carries the next page id
        // without taking it.
        const std::uint64_t at = m_layout.densityList;
        writeAt(at, pageWithTrailer(m_layout, {}, kPageDensityList,
                                    blockSignature(at, m_nextPageBid), m_nextPageBid));
    }
    fields.nextPageBid = m_nextPageBid;
    fields.nextBlockBid = m_nextBid;
    fields.unique = m_seed;
    fields.maxNidIndex = m_maxNidIndex;
    fields.eof = m_maps.regionStart(m_maps.currentRegion());
    fields.lastMap = m_maps.regionStart(m_maps.currentRegion() - 1);
    fields.freeBytes = m_maps.freeBytes();
    fields.cryptMethod = cryptMethod(m_encryption);
    writeAt(0, fileHeader(m_layout, fields));
    if (::ftruncate(m_fd.get(), static_cast<off_t>(fields.eof)) != 0) {
        throw std::runtime_error(std::string("cannot size the file: ") + std::strerror(errno));
    }
    if (!m_fd.close()) {
        throw std::runtime_error(std::string("cannot close the file: ") + std::strerror(errno));
    }
}

}  // namespace pst_writer
