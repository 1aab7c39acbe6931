/*
 * Computes the CRC a byte at a time through a table built on the first call, and folds signatures.
 * As the CRC is not inverted, the result for one piece can be the start for the next.
 */
#include "checksum.h"

#include <array>

namespace pst_writer {

namespace {

std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        table[i] = crc;
    }
    return table;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t start) {
    static const auto table = makeTable();
    std::uint32_t crc = start;
    for (const char ch : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::uint16_t blockSignature(std::uint64_t offset, std::uint64_t bid) {
    // Offset 0x12345 with id 0x10 gives 0x12355 here, then 0x2354; bits above the low 32 drop out.
    offset ^= bid;
    return static_cast<std::uint16_t>((offset >> 16) ^ offset);
}

}  // namespace pst_writer
