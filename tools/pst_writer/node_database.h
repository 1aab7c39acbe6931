#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pst_description.h"

// The lowest layer of the file: the header, the allocation maps, blocks and the two B-trees
// that find them (blocks by id, nodes by id). The file is laid out from front to back as it is
// written; each B-tree is built bottom-up as its entries come, in increasing key order, so that
// memory holds one page per tree level whatever the size of the file.
namespace pst_writer {

using Bid = std::uint64_t;
using Nid = std::uint32_t;

// The largest data a block holds, and the largest value a heap allocation holds.
inline constexpr std::size_t kMaxBlockData = 8176;
inline constexpr std::size_t kMaxHeapAllocation = 3580;

// A node's data and its subnode list, as the node B-tree or a subnode list names them.
struct NodeBlocks {
    Bid data = 0;
    Bid subnodes = 0;
};

// Where a B-tree's root page is: its id and offset, as the header names it.
struct PageRef {
    Bid bid = 0;
    std::uint64_t offset = 0;
};

struct Subnode {
    Nid nid = 0;
    NodeBlocks blocks;
};

class BTreeBuilder;

class NodeDatabase {
public:
    NodeDatabase(const std::filesystem::path& file, Encryption encryption, std::uint32_t seed);
    ~NodeDatabase();
    NodeDatabase(const NodeDatabase&) = delete;
    NodeDatabase& operator=(const NodeDatabase&) = delete;

    // One block of at most kMaxBlockData bytes. External blocks hold node data and are encoded
    // as the file's encryption says; internal ones hold the structure of data trees.
    Bid writeBlock(std::string data, bool internal = false);
    // Data of any length, as one block or a tree of blocks.
    Bid writeData(std::string_view data);
    // A tree over blocks already written, in order, with the bytes each holds.
    Bid writeDataTree(const std::vector<Bid>& blocks, const std::vector<std::uint32_t>& sizes);
    // A node's subnode list (any order; sorted here). 0 when there are none.
    Bid writeSubnodes(std::vector<Subnode> subnodes);

    // Adds a node to the node B-tree; nodes come in increasing nid order.
    void addNode(Nid nid, NodeBlocks blocks, Nid parent);

    // Writes the B-trees, the maps and the header, and closes the file.
    void finish();

private:
    std::uint64_t allocate(std::size_t size, std::size_t alignment);
    void place(std::uint64_t offset, std::string_view bytes);
    void closeRegion();
    void flushBuffer();
    void writeAt(std::uint64_t offset, std::string_view bytes);
    std::uint64_t writePage(std::string page, std::uint8_t type, std::uint64_t bid);
    void writeHeader(PageRef nodeTree, PageRef blockTree);

    friend class BTreeBuilder;

    int m_fd = -1;
    Encryption m_encryption;
    std::uint32_t m_seed;
    Bid m_nextBid = 4;
    Bid m_nextPageBid = 1;
    Nid m_lastNid = 0;
    std::uint32_t m_maxNidIndex = 0;
    std::uint64_t m_end = 0;  // where the next allocation may start
    std::uint64_t m_bufferStart = 0;
    std::string m_buffer;
    std::uint64_t m_region = 0;               // the region (AMap) being filled
    std::string m_regionMap;                  // its allocation bits
    std::vector<std::uint8_t> m_longestFree;  // per closed region, in 64-byte units (≤ 255)
    std::uint64_t m_freeUnits = 0;            // 64-byte units no map marks as used
    std::unique_ptr<BTreeBuilder> m_blocks;
    std::unique_ptr<BTreeBuilder> m_nodes;
    bool m_finished = false;
};

}  // namespace pst_writer
