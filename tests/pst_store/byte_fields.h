#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/little_endian.h"

// Little-endian fields of a data file's bytes, for tests that damage one structure of a copy.
namespace pst_testing {

inline void put(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline std::uint64_t get(const std::string& bytes, std::size_t at, std::size_t width) {
    return outlook::readLittleEndian(bytes, at, width);
}

}  // namespace pst_testing
