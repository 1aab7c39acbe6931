/*
 * Makes fixed-size pages and the position signature that pages and blocks both carry, so an offset
 * and an id have to be settled before a trailer can be built.
 */
#include "page_format.h"

#include "little_endian.h"
#include "pst/format/block_crypt.h"

namespace pst_writer {

std::uint16_t blockSignature(std::uint64_t offset, std::uint64_t bid) {
    // Offset 0x14400 with id 4 gives 0x14404, whose halves 0x1 and 0x4404 fold to 0x4405.
    offset ^= bid;
    return static_cast<std::uint16_t>((offset >> 16) ^ offset);
}

std::string pageWithTrailer(const FileLayout& layout, std::string body, std::uint8_t type,
                            std::uint16_t signature, std::uint64_t bid) {
    body.resize(layout.pageSize - layout.pageTrailer, '\0');
    const std::uint32_t crc = outlook::pst::formatChecksum(body);
    put8(body, type);
    put8(body, type);
    put16(body, signature);
    put32(body, crc);
    put64(body, bid);
    if (layout.pageTrailer > 16) put64(body, layout.pageTrailerTail);
    return body;
}

}  // namespace pst_writer
