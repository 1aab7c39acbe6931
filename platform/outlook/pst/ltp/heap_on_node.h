#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pst/ndb/node_database.h"

// A node's data read as a heap: allocations found by heap id (block index and allocation index
// within it), and a B-tree kept in such allocations, which is how property contexts and tables
// keep their records. Every id and offset is checked against the block it names. The node's
// blocks are read as allocations in them are asked for, so that a large table's header and row
// index cost only the blocks that hold them.
namespace outlook::pst {

using Hid = std::uint32_t;

class HeapOnNode {
public:
    // The heap in the node's data; borrows the database, which must outlive it. Throws
    // mapi::FormatError when the data does not start with a heap header.
    HeapOnNode(const NodeDatabase& database, Bid data);

    // What the heap holds: a property context, a table context, a B-tree.
    std::uint8_t clientSignature() const { return m_clientSignature; }
    Hid userRoot() const { return m_userRoot; }

    // The allocation's bytes, valid as long as the heap is; empty for hid 0. Throws
    // mapi::FormatError for an id that names no allocation or a block that cannot be read.
    std::string_view allocation(Hid hid) const;

    // The records of the B-tree whose header is at the allocation, in key order, each as key and
    // value bytes, passed to visit. The key size is checked to be keySize.
    void visitTree(
        Hid header, std::size_t keySize,
        const std::function<void(std::string_view key, std::string_view value)>& visit) const;

private:
    void visitLevel(Hid hid, int level, std::size_t keySize, std::size_t valueSize,
                    std::size_t& budget,
                    const std::function<void(std::string_view, std::string_view)>& visit) const;

    const std::string& block(std::size_t index) const;

    const NodeDatabase* m_database;
    std::vector<Bid> m_ids;
    mutable std::vector<std::optional<std::string>> m_blocks;  // read when first needed
    std::uint8_t m_clientSignature = 0;
    Hid m_userRoot = 0;
};

// Whether a property or cell value names a heap allocation rather than a subnode.
inline bool isHeapId(std::uint32_t hnid) {
    return (hnid & 0x1F) == 0;
}

}  // namespace outlook::pst
