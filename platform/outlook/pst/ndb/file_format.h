#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pst/format/block_crypt.h"
#include "pst/ndb/file_bytes.h"

// The variant of the format a file is in, as its header says, and where the header puts the
// roots of the two B-trees. ANSI files (Outlook 97 to 2002) have 32-bit ids and offsets, Unicode
// ones 64-bit. The .ost files of Outlook 2013 and later (format version 36) are Unicode with
// pages of 4 KiB and blocks of up to 64 KiB whose data may be compressed; the structures are
// otherwise the same.
namespace outlook::pst {

struct FileFormat {
    bool unicode = true;
    bool largePages = false;  // version 36

    std::size_t idSize() const { return unicode ? 8 : 4; }
    // Pages and blocks end in a trailer of the same size.
    std::size_t trailerSize() const { return largePages ? 24 : unicode ? 16 : 12; }
    std::size_t pageSize() const { return largePages ? 4096 : 512; }
    // The bytes of a page before its trailer, which its checksum covers.
    std::size_t pageDataSize() const { return pageSize() - trailerSize(); }
    // A B-tree page's entries, before its count, capacity, entry size and level.
    std::size_t treeEntryArea() const { return largePages ? 4056 : unicode ? 488 : 496; }
    // Blocks take the file in steps of this many bytes, trailer included.
    std::size_t blockAlignment() const { return largePages ? 512 : 64; }
    std::size_t maxBlockSize() const { return largePages ? 65536 : 8192; }
    std::size_t maxBlockData() const { return maxBlockSize() - trailerSize(); }
};

// Where a page or block is: its id and its offset in the file.
struct BlockRef {
    std::uint64_t bid = 0;
    std::uint64_t offset = 0;
};

struct FileHeader {
    FileFormat format;
    CryptMethod crypt = CryptMethod::None;
    // An .ost: Outlook's offline copy of a server's mailbox, never protected by a password.
    bool offlineCopy = false;
    std::uint64_t endOfFile = 0;  // as the header declares it
    BlockRef nodeTree;
    BlockRef blockTree;
};

// The header from the file's first bytes (kFileHeaderBytes of them, or all a shorter file has);
// throws mapi::FormatError, with the reason in the user's words, for a file that is not an Outlook
// data file, a variant this reader does not know (see readsFormatVersion) or a header that
// contradicts itself.
FileHeader parseFileHeader(std::string_view bytes);
// The file's header, also checked against the file: a truncated file would otherwise open and
// fail only later, on the folder or item that lies past its end.
FileHeader readFileHeader(const FileBytes& file);

// The format version the header's bytes give; the caller has checked there are 12 of them.
std::uint16_t formatVersion(std::string_view header);

// Whether the header's format version is one this reader reads: ANSI (14, 15), Unicode (23)
// and Unicode with 4 KiB pages (36).
bool readsFormatVersion(std::uint16_t version);

inline constexpr std::size_t kFileHeaderSize = 512;
// What the header of a Unicode file takes, its encoding's byte included.
inline constexpr std::size_t kFileHeaderBytes = 580;

}  // namespace outlook::pst
