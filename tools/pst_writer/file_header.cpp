#include "file_header.h"

#include <algorithm>

#include "little_endian.h"
#include "pst/format/block_crypt.h"

namespace pst_writer {

std::string fileHeader(const FileLayout& layout, const HeaderFields& fields) {
    std::string h;
    h += "!BDN";
    put32(h, 0);  // partial CRC, below
    put16(h, layout.clientSignature);
    put16(h, layout.version);
    put16(h, layout.clientVersion);
    put8(h, 1);
    put8(h, 1);
    put32(h, 0);
    put32(h, 0);
    put64(h, 0);  // bidUnused
    put64(h, fields.nextPageBid);
    put32(h, fields.unique);
    // The next free index for each node type, at least where Outlook starts each type.
    for (std::uint32_t type = 0; type < 32; ++type) {
        std::uint32_t floor = 0x400;
        if (type == 0x03) floor = 0x4000;
        if (type == 0x08) floor = 0x8000;
        if (type == 0x04) floor = 0x10000;
        put32(h, std::max(floor, fields.maxNidIndex + 1));
    }
    put64(h, 0);  // qwUnused
    // ROOT
    put32(h, 0);
    put64(h, fields.eof);
    put64(h, fields.lastMap);
    put64(h, fields.freeBytes);
    put64(h, 0);  // no free pages in the page maps
    put64(h, fields.nodeTree.bid);
    put64(h, fields.nodeTree.offset);
    put64(h, fields.blockTree.bid);
    put64(h, fields.blockTree.offset);
    put8(h, 0x02);  // the allocation maps are valid
    put8(h, 0);
    put16(h, 0);
    put32(h, 0);  // dwAlign
    // rgbFM and rgbFP, no longer used.
    h.append(256, static_cast<char>(layout.freeMapFill));
    put8(h, 0x80);  // bSentinel
    put8(h, fields.cryptMethod);
    put16(h, 0);
    put64(h, fields.nextBlockBid);
    const std::uint32_t full = outlook::pst::formatChecksum(std::string_view(h).substr(8, 516));
    put32(h, full);
    h.append(36, '\0');
    set32(h, 4, outlook::pst::formatChecksum(std::string_view(h).substr(8, 471)));
    return h;
}

}  // namespace pst_writer
