/*
 * Expands a compressed RTF body, or returns a stored one cut to its raw size. In compressed data
 * each flag byte describes up to eight units, and a unit is either one literal byte or a two-byte
 * reference into a ring dictionary. Every byte put out is also written to the dictionary, so later
 * references can repeat it. Compressed data must yield exactly the header's raw size, or
 * FormatError is thrown.
 */
#include "mapi/compressed_rtf.h"

#include <array>
#include <cstdint>

#include "mapi/format_error.h"
#include "mapi/rtf_dictionary.h"
#include "store/little_endian.h"

namespace outlook::mapi {

namespace {

// References hold a 12-bit position, so 4096 entries cover every value and need no bounds check.
constexpr std::size_t kDictionarySize = 4096;
constexpr std::size_t kHeaderSize = 16;
constexpr std::uint32_t kCompressed = 0x75465A4C;    // "LZFu"
constexpr std::uint32_t kUncompressed = 0x414C454D;  // "MELA"

constexpr const char* kDamaged = "el cuerpo RTF comprimido está dañado";
constexpr const char* kIncomplete = "el cuerpo RTF comprimido está incompleto";

}  // namespace

std::string decompressRtf(std::string_view compressed) {
    if (compressed.size() < kHeaderSize)
        throw FormatError("el cuerpo RTF comprimido es demasiado corto");
    // The first field counts the bytes after itself.
    const std::uint64_t size = std::uint64_t(read32(compressed, 0)) + 4;
    const std::uint32_t rawSize = read32(compressed, 4);
    const std::uint32_t magic = read32(compressed, 8);
    if (size > compressed.size()) throw FormatError(kIncomplete);
    const std::string_view data = compressed.substr(kHeaderSize, size - kHeaderSize);
    if (magic == kUncompressed) {
        if (rawSize > data.size()) throw FormatError("el cuerpo RTF está incompleto");
        return std::string(data.substr(0, rawSize));
    }
    if (magic != kCompressed)
        throw FormatError("el cuerpo RTF está comprimido de una forma desconocida");
    // Two bytes of input give at most 17 of output; a larger size comes from a damaged header.
    if (rawSize > data.size() * 9 + kDictionarySize) {
        throw FormatError(
            "el cuerpo RTF dice ocupar más bytes de los que caben en su forma comprimida");
    }
    // Zeroed so that a reference to a place not yet written reads NULs, not indeterminate bytes.
    std::array<char, kDictionarySize> dictionary{};
    kRtfDictionaryPreamble.copy(dictionary.data(), kRtfDictionaryPreamble.size());
    std::size_t write = kRtfDictionaryPreamble.size();
    std::string out;
    out.reserve(rawSize);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::uint8_t flags = read8(data, at++);
        for (int unit = 0; unit < 8 && at < data.size(); ++unit) {
            // Flags are used from the lowest bit up; a clear bit means a literal, a set one a
            // reference.
            if ((flags & (1 << unit)) == 0) {
                if (out.size() == rawSize) throw FormatError(kDamaged);
                const char ch = data[at++];
                dictionary[write] = ch;
                write = (write + 1) % kDictionarySize;
                out.push_back(ch);
                continue;
            }
            if (at + 2 > data.size()) throw FormatError(kIncomplete);
            const std::uint16_t reference =
                static_cast<std::uint16_t>((read8(data, at) << 8) | read8(data, at + 1));
            at += 2;
            // The upper 12 bits are the position, the lower 4 the length less 2: 0x0123 copies 5
            // bytes from position 18. Lengths run from 2 to 17.
            std::size_t from = reference >> 4;
            const std::size_t length = (reference & 0x0F) + 2;
            // A reference to where the next byte would go ends the data.
            if (from == write) {
                if (out.size() != rawSize) throw FormatError(kDamaged);
                return out;
            }
            // Goes byte by byte because source and target may overlap: with from one place behind
            // write, each byte read is the one just written, and one character becomes a run.
            for (std::size_t i = 0; i < length; ++i) {
                if (out.size() == rawSize) throw FormatError(kDamaged);
                const char ch = dictionary[from];
                from = (from + 1) % kDictionarySize;
                dictionary[write] = ch;
                write = (write + 1) % kDictionarySize;
                out.push_back(ch);
            }
        }
    }
    // Data that runs out without an end reference is accepted if the size is right.
    if (out.size() != rawSize) throw FormatError(kDamaged);
    return out;
}

}  // namespace outlook::mapi
