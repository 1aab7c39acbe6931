#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_maps.h"
#include "block_compression.h"
#include "btree_builder.h"
#include "file_layout.h"
#include "posix/file_descriptor.h"
#include "pst_description.h"

// The lowest layer of the file: the header, the allocation maps, blocks and the two B-trees
// that find them (blocks by id, nodes by id). The file is laid out from front to back as it is
// written, and each B-tree is built as its entries come, so that memory holds one page per tree
// level whatever the size of the file.
namespace pst_writer {

using Bid = std::uint64_t;
using Nid = std::uint32_t;

// The largest value a heap allocation holds, in either page size.
inline constexpr std::size_t kMaxHeapAllocation = 3580;

// A node's data and its subnode list, as the node B-tree or a subnode list names them.
struct NodeBlocks {
    Bid data = 0;
    Bid subnodes = 0;
};

// What a block holds: node data (external, encoded as the file's encryption says), or the
// structure of a data tree or of a subnode list (internal, never encoded).
enum class BlockKind { Data, DataTree, Subnodes };

struct Subnode {
    Nid nid = 0;
    NodeBlocks blocks;
};

class NodeDatabase {
public:
    NodeDatabase(const std::filesystem::path& file, FileFormat format, Encryption encryption,
                 std::uint32_t seed);
    ~NodeDatabase();
    NodeDatabase(const NodeDatabase&) = delete;
    NodeDatabase& operator=(const NodeDatabase&) = delete;

    const FileLayout& layout() const { return m_layout; }
    // The most data one block holds.
    std::size_t maxBlockData() const { return m_layout.maxBlockData; }

    // One block of at most maxBlockData() bytes, compressed where the format does that.
    Bid writeBlock(std::string data, BlockKind kind = BlockKind::Data);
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
    void flushBuffer();
    void writeAt(std::uint64_t offset, std::string_view bytes);
    PageRef writePage(std::string body, std::uint8_t type);
    // Places the blocks whose compression is done (all of them when wait is true).
    void placeCompressed(bool wait);
    void placeBlock(Bid bid, std::string data, std::optional<std::string> compressed);

    const FileLayout& m_layout;
    posix::FileDescriptor m_fd;
    Encryption m_encryption;
    std::uint32_t m_seed;
    Bid m_nextBid = 4;
    Bid m_nextPageBid = 1;
    Nid m_lastNid = 0;
    std::uint32_t m_maxNidIndex = 0;
    std::uint64_t m_bufferStart = 0;
    std::string m_buffer;
    AllocationMaps m_maps;
    std::unique_ptr<CompressionPipeline> m_compression;  // in formats that compress
    std::unique_ptr<BTreeBuilder> m_blocks;
    std::unique_ptr<BTreeBuilder> m_nodes;
    bool m_finished = false;
};

}  // namespace pst_writer
