#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A node's data read as a heap: allocations found by heap id (block index and allocation index
// within it), and a B-tree kept in such allocations, which is how property contexts and tables
// keep their records. Every id and offset is checked against the block it names.
namespace outlook::pst {

using Hid = std::uint32_t;

class HeapOnNode {
public:
    // The node's data blocks, in order. Throws FormatError when the first does not start with a
    // heap header.
    explicit HeapOnNode(std::vector<std::string> blocks);

    // What the heap holds: a property context, a table context, a B-tree.
    std::uint8_t clientSignature() const { return m_clientSignature; }
    Hid userRoot() const { return m_userRoot; }

    // The allocation's bytes, valid as long as the heap is; empty for hid 0. Throws FormatError
    // for an id that names no allocation.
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

    std::vector<std::string> m_blocks;
    std::uint8_t m_clientSignature = 0;
    Hid m_userRoot = 0;
};

// Whether a property or cell value names a heap allocation rather than a subnode.
inline bool isHeapId(std::uint32_t hnid) {
    return (hnid & 0x1F) == 0;
}

}  // namespace outlook::pst
