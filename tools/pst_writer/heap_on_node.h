#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "node_database.h"

// The heap of a node: allocations of up to 3580 bytes in the node's blocks, each found by a
// heap id (block index and allocation index, in the bits the file's layout gives them). Full blocks
// are written as they fill; only the first block (whose header names the heap's root) and the
// blocks with fill-level bitmaps wait for the end, so a heap of any size takes one block or two of
// memory.
namespace pst_writer {

using Hid = std::uint32_t;

class HeapWriter {
public:
    HeapWriter(NodeDatabase& file, std::uint8_t clientSignature);

    Hid allocate(std::string_view bytes);
    // Writes what is left; the node's data is the returned block or tree.
    Bid finish(Hid userRoot);

private:
    std::size_t headerSize(std::size_t block) const;
    bool fits(std::size_t bytes) const;
    void closeBlock();
    static bool holdsBitmap(std::size_t block);

    NodeDatabase& m_file;
    std::uint8_t m_clientSignature;
    std::size_t m_block = 0;
    std::string m_data;                   // the block being filled, from its header on
    std::vector<std::uint16_t> m_starts;  // offsets of its allocations
    std::vector<Bid> m_bids;              // per block; 0 for those still held
    std::vector<std::uint16_t> m_sizes;   // per block
    std::map<std::size_t, std::string> m_held;
};

// A B-tree on a heap: records of a fixed key and value size, added in increasing key order and
// stored bottom-up as allocations.
class HeapTreeWriter {
public:
    HeapTreeWriter(HeapWriter& heap, std::uint8_t keySize, std::uint8_t valueSize);
    void add(std::string_view key, std::string_view value);
    // The tree's header allocation (BTHHEADER).
    Hid finish();

private:
    struct Level {
        std::string records;
        std::string firstKey;
        std::size_t allocations = 0;
    };
    void addAt(std::size_t level, std::string_view key, std::string_view record);
    Hid flushLevel(std::size_t level);
    std::size_t recordSize(std::size_t level) const;

    HeapWriter& m_heap;
    std::uint8_t m_keySize;
    std::uint8_t m_valueSize;
    std::vector<Level> m_levels;
};

}  // namespace pst_writer
