#pragma once

#include <cstdint>
#include <string>

#include "file_layout.h"

// The trailers that let a reader check a page or a block: where it is (its signature) and what
// it holds (its CRC).
namespace pst_writer {

inline std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The signature of a page or block: its offset and its id folded into 16 bits.
std::uint16_t blockSignature(std::uint64_t offset, std::uint64_t bid);

// A whole page: the body padded to the page's data area, then its trailer (type twice, the
// signature, the CRC of the data area and the page's id).
std::string pageWithTrailer(const FileLayout& layout, std::string body, std::uint8_t type,
                            std::uint16_t signature, std::uint64_t bid);

}  // namespace pst_writer
