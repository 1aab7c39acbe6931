#include "pst/file_header.h"

#include <array>
#include <fstream>

namespace outlook::pst {

namespace {

constexpr std::string_view kMagic = "!BDN";
constexpr std::size_t kVersionOffset = 10;
// The header's ROOT structure holds the file's end offset (ibFileEof): 4 bytes in 32-bit ANSI
// files (format versions 14 and 15), 8 bytes in Unicode ones (23, and 36 for 4K-page OSTs).
constexpr std::size_t kAnsiEofOffset = 168;
constexpr std::size_t kUnicodeEofOffset = 184;
constexpr std::size_t kHeaderLength = 512;

std::uint64_t littleEndian(const std::array<char, kHeaderLength>& bytes, std::size_t offset,
                           std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::uint64_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

}  // namespace

std::optional<std::string> headerProblem(const std::filesystem::path& file, std::uintmax_t size) {
    std::array<char, kHeaderLength> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in) return "no se puede leer";
    in.read(header.data(), header.size());
    const auto length = static_cast<std::size_t>(in.gcount());
    if (length < kMagic.size() || std::string_view(header.data(), kMagic.size()) != kMagic) {
        return "no es un archivo de datos de Outlook (.pst u .ost)";
    }
    if (length < kUnicodeEofOffset + 8) return "está incompleto: termina dentro de su cabecera";
    const auto version = littleEndian(header, kVersionOffset, 2);
    std::uint64_t declared = 0;
    if (version == 14 || version == 15) {
        declared = littleEndian(header, kAnsiEofOffset, 4);
    } else if (version >= 23) {
        declared = littleEndian(header, kUnicodeEofOffset, 8);
    } else {
        return std::nullopt;  // the reader says what it makes of other versions
    }
    if (declared > size) {
        return "está incompleto: su cabecera anuncia " + std::to_string(declared) +
               " bytes y tiene " + std::to_string(size);
    }
    return std::nullopt;
}

}  // namespace outlook::pst
