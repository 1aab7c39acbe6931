#pragma once

#include <cstdint>
#include <string_view>

namespace pst_writer {

// The file's CRC: CRC-32 with the reflected polynomial 0xEDB88320, started at 0 and not
// inverted at the end. Pages, blocks, the header, compressed RTF and the password use it.
std::uint32_t crc32(std::string_view bytes, std::uint32_t start = 0);

// The signature of a page or block: its offset and its id folded into 16 bits.
std::uint16_t blockSignature(std::uint64_t offset, std::uint64_t bid);

}  // namespace pst_writer
