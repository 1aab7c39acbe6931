#pragma once

#include <cstdint>
#include <string>

// Little-endian integers appended to, or written into, a byte string: the file's only byte order.
namespace pst_writer {

void put8(std::string& out, std::uint8_t value);
void put16(std::string& out, std::uint16_t value);
void put32(std::string& out, std::uint32_t value);
void put64(std::string& out, std::uint64_t value);
void set16(std::string& out, std::size_t offset, std::uint16_t value);
void set32(std::string& out, std::size_t offset, std::uint32_t value);

}  // namespace pst_writer
