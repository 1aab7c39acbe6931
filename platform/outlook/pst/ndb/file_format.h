#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pst/ndb/block_crypt.h"

// The variant of the format a file is in, as its header says, and where the header puts the
// roots of the two B-trees. ANSI files (Outlook 97 to 2002) have 32-bit ids and offsets, Unicode
// ones 64-bit; the structures are otherwise the same.
namespace outlook::pst {

struct FileFormat {
    bool unicode = true;

    std::size_t idSize() const { return unicode ? 8 : 4; }
    std::size_t trailerSize() const { return unicode ? 16 : 12; }
    // The bytes of a 512-byte page before its trailer.
    std::size_t pageDataSize() const { return 512 - trailerSize(); }
    // A block, trailer included, is at most 8 KiB.
    std::size_t maxBlockData() const { return 8192 - trailerSize(); }
};

// Where a page or block is: its id and its offset in the file.
struct BlockRef {
    std::uint64_t bid = 0;
    std::uint64_t offset = 0;
};

struct FileHeader {
    FileFormat format;
    CryptMethod crypt = CryptMethod::None;
    std::uint64_t endOfFile = 0;  // as the header declares it
    BlockRef nodeTree;
    BlockRef blockTree;
};

// The header from the file's first 512 bytes; throws FormatError for a variant this reader does
// not know (see readsFormatVersion) or a header that contradicts itself.
FileHeader parseFileHeader(std::string_view bytes);

// The format version the header's bytes give; the caller has checked there are 12 of them.
std::uint16_t formatVersion(std::string_view header);

// Whether the header's format version is one this reader reads: ANSI (14, 15) and Unicode (23).
bool readsFormatVersion(std::uint16_t version);

inline constexpr std::size_t kFileHeaderSize = 512;

}  // namespace outlook::pst
