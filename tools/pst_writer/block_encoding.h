#pragma once

#include <cstdint>
#include <string>

#include "pst_description.h"

namespace pst_writer {

// Encodes the data of an external block in place as the header's encryption says: the
// "compressible" byte substitution, or the "high" three-rotor cipher keyed by the block id.
// Internal blocks (data trees, subnode lists) and pages are never encoded.
void encodeBlock(std::string& data, Encryption encryption, std::uint64_t bid);

// The header's bCryptMethod for an encryption.
std::uint8_t cryptMethod(Encryption encryption);

}  // namespace pst_writer
