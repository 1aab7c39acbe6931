#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How the file scrambles the bytes of its data blocks (never those of its pages or of the
// blocks that hold data trees and subnode lists), and the checksum it keeps of every page and
// block.
namespace outlook::pst {

enum class CryptMethod : std::uint8_t { None = 0, Permute = 1, Cyclic = 2 };

// CRC-32 with the polynomial 0xEDB88320, starting from 0 and without a final complement.
std::uint32_t formatChecksum(std::string_view bytes);

// Turns a data block's stored bytes into its data. The cyclic method is keyed by the block's id.
void decodeBlock(std::string& bytes, CryptMethod method, std::uint64_t bid);
// Turns a data block's data into the bytes to store, for writers of the format.
void encodeBlock(std::string& bytes, CryptMethod method, std::uint64_t bid);

}  // namespace outlook::pst
