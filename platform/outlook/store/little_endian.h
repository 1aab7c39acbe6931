#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Fixed-width little-endian fields of the file. The caller has checked that the field lies
// within the bytes; these only assemble it.
namespace outlook {

inline std::uint64_t readLittleEndian(std::string_view bytes, std::size_t offset,
                                      std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::uint64_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

inline std::uint8_t read8(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

inline std::uint16_t read16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(readLittleEndian(bytes, offset, 2));
}

inline std::uint32_t read32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(readLittleEndian(bytes, offset, 4));
}

inline std::uint64_t read64(std::string_view bytes, std::size_t offset) {
    return readLittleEndian(bytes, offset, 8);
}

}  // namespace outlook
