/*
 * Splits integers into bytes, lowest first, either appending them to a string or overwriting bytes
 * already there.
 */
#include "little_endian.h"

namespace pst_writer {

namespace {

void putN(std::string& out, std::uint64_t value, int bytes) {
    // Shifting gives the same bytes on any host: put32 of 0x12345678 appends 78 56 34 12.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void setN(std::string& out, std::size_t offset, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Never grows the string: offset plus bytes must lie within its size, as operator[] does
        // not check.
        out[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

void put8(std::string& out, std::uint8_t value) {
    out.push_back(static_cast<char>(value));
}
void put16(std::string& out, std::uint16_t value) {
    putN(out, value, 2);
}
void put32(std::string& out, std::uint32_t value) {
    putN(out, value, 4);
}
void put64(std::string& out, std::uint64_t value) {
    putN(out, value, 8);
}
void set16(std::string& out, std::size_t offset, std::uint16_t value) {
    setN(out, offset, value, 2);
}
void set32(std::string& out, std::size_t offset, std::uint32_t value) {
    setN(out, offset, value, 4);
}

}  // namespace pst_writer
