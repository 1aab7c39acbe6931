#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pst/format/node_id.h"
#include "pst/ndb/file_bytes.h"
#include "pst/ndb/file_format.h"

// The lowest layer of a .pst/.ost file: nodes found by id through the node B-tree, the blocks
// holding their data found through the block B-tree, data of more than one block kept as a tree
// of blocks, and each node's own list of subnodes. Opening reads the header only; every lookup
// reads the pages on its way down the tree (those it does not keep), each checked (type, checksum,
// id, level one below its parent's), so a damaged file gives mapi::FormatError, never a loop or a
// read outside the file. Lookups from several threads at once are safe.
namespace outlook::pst {

// What the node B-tree, or a node's subnode list, says of a node.
struct NodeEntry {
    Nid nid = 0;
    Bid data = 0;      // its data: one block or a tree of them; 0 for none
    Bid subnodes = 0;  // its subnode list; 0 for none
    Nid parent = 0;    // only in the node B-tree
};

// The data blocks of a node's data, in order, and the size its tree declares.
struct DataTree {
    std::vector<Bid> blocks;
    std::uint64_t size = 0;  // only when the data is a tree
};

class NodeDatabase {
public:
    // Throws mapi::FormatError when the file cannot be read or its header is not one this reads.
    explicit NodeDatabase(const std::filesystem::path& file);

    const FileHeader& header() const { return m_header; }

    // The node B-tree's entry for the node; nothing when the file has no such node.
    std::optional<NodeEntry> findNode(Nid nid) const;
    // The node data whose block or tree this is, as the blocks hold it, in order; none for 0.
    std::vector<std::string> readDataBlocks(Bid bid) const;
    // The same blocks' ids, to be read one by one with readDataBlock.
    DataTree readDataTree(Bid bid) const;
    std::string readDataBlock(Bid bid) const;
    // The same data in one piece.
    std::string readData(Bid bid) const;
    // The subnodes a subnode list names, in increasing nid order; none for 0.
    std::vector<NodeEntry> readSubnodes(Bid bid) const;

private:
    struct BlockPlace {
        std::uint64_t offset = 0;
        std::uint16_t size = 0;
    };
    // The B-trees' pages above their leaves, all of them (a few hundred in a file of 100,000
    // messages), and the leaf each tree used last, which the next lookup of an item of the same
    // folder most often needs again: lookups then read one page or none. Each thread keeps its
    // own, as threads reading different items at once would otherwise take each other's leaf
    // away and meet on one lock at every lookup; a thread reads the upper pages once for itself.
    struct PageCache {
        // More than the trees of any real file have; a damaged file stops filling it there.
        static constexpr std::size_t kMaxUpperPages = 8192;

        PageCache();
        std::shared_ptr<const std::string> find(std::uint64_t offset, std::uint8_t pageType) const;
        void keep(std::uint64_t offset, std::uint8_t pageType, int level,
                  const std::shared_ptr<const std::string>& page) const;

        const std::uint64_t serial;  // tells a thread's pages of this cache from another's
    };

    std::optional<std::string> findLeafEntry(const BlockRef& root, std::uint8_t pageType,
                                             std::uint64_t key) const;
    std::shared_ptr<const std::string> readPage(const BlockRef& ref, std::uint8_t pageType) const;
    std::string readBlock(Bid bid) const;
    void addDataTree(Bid bid, int level, DataTree& tree) const;
    void addSubnodeList(Bid bid, int level, std::vector<NodeEntry>& subnodes) const;

    FileBytes m_file;
    FileHeader m_header;
    PageCache m_pages;
};

// The subnode of that id in a list readSubnodes gave; nothing when it has none.
const NodeEntry* findSubnode(const std::vector<NodeEntry>& subnodes, Nid nid);

}  // namespace outlook::pst
