/*
 * Turns the first bytes of a data file into a FileHeader. The version is settled first, because it
 * fixes the width of ids and the offsets at which all later fields are read. readFileHeader adds
 * the one check that needs the file itself, comparing the declared end with the real size.
 */
#include "pst/ndb/file_format.h"

#include <algorithm>

#include "mapi/format_error.h"
#include "store/little_endian.h"

namespace outlook::pst {

namespace {

constexpr std::size_t kClientOffset = 8;
constexpr std::size_t kVersionOffset = 10;
// The header's ROOT structure: end of file, then the node and block B-trees' roots (id, offset).
constexpr std::size_t kAnsiEndOfFile = 168;
constexpr std::size_t kAnsiNodeTree = 184;
constexpr std::size_t kAnsiBlockTree = 192;
constexpr std::size_t kAnsiCryptMethod = 461;
constexpr std::size_t kUnicodeEndOfFile = 184;
constexpr std::size_t kUnicodeNodeTree = 216;
constexpr std::size_t kUnicodeBlockTree = 232;
constexpr std::size_t kUnicodeCryptMethod = 513;

}  // namespace

std::uint16_t formatVersion(std::string_view header) {
    return read16(header, kVersionOffset);
}

bool readsFormatVersion(std::uint16_t version) {
    return version == 14 || version == 15 || version == 23 || version == 36;
}

FileHeader parseFileHeader(std::string_view bytes) {
    // Comes before the length check, so a short file of another kind is reported as foreign rather
    // than incomplete.
    if (bytes.size() < 4 || bytes.substr(0, 4) != "!BDN") {
        throw mapi::FormatError("no es un archivo de datos de Outlook (.pst u .ost)");
    }
    // At least 516 bytes are needed, which covers the furthest field read below, the Unicode
    // encoding byte at 513.
    if (bytes.size() < kFileHeaderSize + 4) {
        throw mapi::FormatError("está incompleto: termina dentro de su cabecera");
    }
    const std::uint16_t version = formatVersion(bytes);
    if (!readsFormatVersion(version)) {
        throw mapi::FormatError("su versión del formato (" + std::to_string(version) +
                                ") no es ninguna de las que escribe Outlook");
    }
    FileHeader header;
    // Versions 14 and 15 leave both flags false, 23 sets only unicode, and 36 sets both.
    header.format.unicode = version >= 23;
    header.format.largePages = version == 36;
    header.offlineCopy = bytes.substr(kClientOffset, 2) == "SO";
    const std::size_t id = header.format.idSize();
    std::size_t cryptAt = kAnsiCryptMethod;
    std::size_t nodeAt = kAnsiNodeTree;
    std::size_t blockAt = kAnsiBlockTree;
    std::size_t endAt = kAnsiEndOfFile;
    if (header.format.unicode) {
        cryptAt = kUnicodeCryptMethod;
        nodeAt = kUnicodeNodeTree;
        blockAt = kUnicodeBlockTree;
        endAt = kUnicodeEndOfFile;
    }
    header.endOfFile = readLittleEndian(bytes, endAt, id);
    // The offset follows the id at the same width: in a Unicode file the id is at 216 and the
    // offset at 224, in an ANSI file at 184 and 188.
    header.nodeTree = {readLittleEndian(bytes, nodeAt, id),
                       readLittleEndian(bytes, nodeAt + id, id)};
    header.blockTree = {readLittleEndian(bytes, blockAt, id),
                        readLittleEndian(bytes, blockAt + id, id)};
    const std::uint8_t crypt = read8(bytes, cryptAt);
    // Checked before the cast, so only 0, 1 or 2 becomes a CryptMethod.
    if (crypt > 2) {
        throw mapi::FormatError("sus datos están codificados de una forma desconocida (" +
                                std::to_string(crypt) + ")");
    }
    header.crypt = static_cast<CryptMethod>(crypt);
    return header;
}

FileHeader readFileHeader(const FileBytes& file) {
    // Capping the length lets a file of 300 bytes reach the parser, which says what is wrong with
    // it, instead of failing in read as a range past the end.
    FileHeader header =
        parseFileHeader(file.read(0, std::min<std::uint64_t>(file.size(), kFileHeaderBytes)));
    // Only a file shorter than declared is refused; extra bytes after the declared end are
    // accepted.
    if (header.endOfFile > file.size()) {
        throw mapi::FormatError("está incompleto: su cabecera anuncia " +
                                std::to_string(header.endOfFile) + " bytes y tiene " +
                                std::to_string(file.size()));
    }
    return header;
}

}  // namespace outlook::pst
