#include "file_layout.h"

namespace pst_writer {

namespace {

constexpr FileLayout kPst{
    .version = 23,
    .clientSignature = 0x4D53,
    .clientVersion = 19,
    .pageSize = 512,
    .pageTrailer = 16,
    .btreeEntryArea = 488,
    .wideBtreeCounts = false,
    .blockAlignment = 64,
    .blockTrailer = 16,
    .maxBlockData = 8176,
    .firstMap = 0x4400,
    .mapUnit = 64,
    .mapBytes = 496,
    .legacyMaps = true,
    .densityList = 0,
    .compressedBlocks = false,
    .blockReferences = 1,
    .nodeEntryTail = 0,
    .pageTrailerTail = 0,
    .freeMapFill = 0xFF,
    .heapIndexBits = 11,
};

// As measured on an .ost written by Outlook for an Outlook.com account, where libpff's
// description of the format says "unknown" too: every page trailer ends in 1, every block's
// reference count is 2, node entries end in 2 (a few there in leftover bytes). Heap ids split as
// libpff's description has them for 4 KiB pages (14 bits of index, 13 of block), which libpff
// reads and the 11 and 16 of 512-byte pages are not: Outlook's own file has no heap past its
// first block to tell.
constexpr FileLayout kOst{
    .version = 36,
    .clientSignature = 0x4F53,
    .clientVersion = 12,
    .pageSize = 4096,
    .pageTrailer = 24,
    .btreeEntryArea = 4056,
    .wideBtreeCounts = true,
    .blockAlignment = 512,
    .blockTrailer = 24,
    .maxBlockData = 65536 - 24,
    .firstMap = 0x22000,
    .mapUnit = 512,
    .mapBytes = 4072,
    .legacyMaps = false,
    .densityList = 0x21000,
    .compressedBlocks = true,
    .blockReferences = 2,
    .nodeEntryTail = 2,
    .pageTrailerTail = 1,
    .freeMapFill = 0,
    .heapIndexBits = 14,
};

}  // namespace

const FileLayout& layoutOf(FileFormat format) {
    return format == FileFormat::Ost ? kOst : kPst;
}

}  // namespace pst_writer
