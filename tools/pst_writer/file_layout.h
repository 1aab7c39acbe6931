#pragma once

#include <cstddef>
#include <cstdint>

#include "pst_description.h"

// What tells the file's two page sizes apart: the Unicode .pst's 512-byte pages, and the 4 KiB
// pages, larger blocks and compressed data of the .ost that Outlook 2013 and later write. The
// values of the .ost are those of a real one written by Outlook for an Outlook.com account.
namespace pst_writer {

struct FileLayout {
    std::uint16_t version;          // the header's wVer: 23, or 36
    std::uint16_t clientSignature;  // wMagicClient: "SM" for a .pst, "SO" for an .ost
    std::uint16_t clientVersion;    // wVerClient
    std::size_t pageSize;
    std::size_t pageTrailer;     // type, type again, signature, CRC, id (and 8 bytes more in 4 KiB)
    std::size_t btreeEntryArea;  // the bytes of a B-tree page before its counts
    bool wideBtreeCounts;        // a B-tree page's entry counts take 2 bytes each, not 1
    std::size_t blockAlignment;
    std::size_t blockTrailer;
    std::size_t maxBlockData;
    std::uint64_t firstMap;         // the first allocation map; the others follow a region apart
    std::size_t mapUnit;            // the bytes each bit of an allocation map stands for
    std::size_t mapBytes;           // the bytes of bits in a map page
    bool legacyMaps;                // page, free and free-page maps after some allocation maps
    std::uint64_t densityList;      // where the density list page is; 0: none
    bool compressedBlocks;          // blocks DEFLATE-compressed where that saves room
    std::uint16_t blockReferences;  // the reference count of a block in the block B-tree
    std::uint32_t nodeEntryTail;    // the last 4 bytes of a node B-tree leaf entry
    std::uint64_t pageTrailerTail;  // the last 8 bytes of a 4 KiB page's trailer
    std::uint8_t freeMapFill;       // the header's obsolete free maps (rgbFM, rgbFP)
    // A heap id: 5 bits of type, then the allocation's index in its block, then the block's.
    unsigned heapIndexBits;

    std::uint64_t regionSize() const { return std::uint64_t(mapBytes) * 8 * mapUnit; }
};

const FileLayout& layoutOf(FileFormat format);

}  // namespace pst_writer
