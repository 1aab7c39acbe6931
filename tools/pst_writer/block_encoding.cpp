/*
 * Turns the encryption setting into the format code's crypt method through one switch, so the
 * encoded blocks and the method number agree when given the same setting.
 */
#include "block_encoding.h"

#include "pst/format/block_crypt.h"

namespace pst_writer {

namespace {

outlook::pst::CryptMethod methodOf(Encryption encryption) {
    switch (encryption) {
        case Encryption::None:
            return outlook::pst::CryptMethod::None;
        case Encryption::Compressible:
            return outlook::pst::CryptMethod::Permute;
        case Encryption::High:
            return outlook::pst::CryptMethod::Cyclic;
    }
    // Reached only by a value that matches no case; it counts as no encryption.
    return outlook::pst::CryptMethod::None;
}

}  // namespace

void encodeBlock(std::string& data, Encryption encryption, std::uint64_t bid) {
    outlook::pst::encodeBlock(data, methodOf(encryption), bid);
}

std::uint8_t cryptMethod(Encryption encryption) {
    return static_cast<std::uint8_t>(methodOf(encryption));
}

}  // namespace pst_writer
