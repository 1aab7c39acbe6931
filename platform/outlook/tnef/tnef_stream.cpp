#include "tnef/tnef_stream.h"

#include "mapi/format_error.h"
#include "store/little_endian.h"

namespace outlook::tnef {

namespace {

constexpr std::uint32_t kSignature = 0x223E9F78;
// Signature and legacy key.
constexpr std::size_t kHeaderSize = 6;
// Level, attribute id and length before the data; the checksum after it.
constexpr std::size_t kAttributeHeaderSize = 9;
constexpr std::size_t kChecksumSize = 2;

constexpr std::uint8_t kLevelMessage = 0x01;

constexpr std::uint32_t kAttFrom = 0x00008000;
constexpr std::uint32_t kAttSubject = 0x00018004;
constexpr std::uint32_t kAttBody = 0x0002800C;
constexpr std::uint32_t kAttMsgProps = 0x00069003;
constexpr std::uint32_t kAttOemCodepage = 0x00069007;

std::uint16_t checksumOf(std::string_view data) {
    std::uint32_t sum = 0;
    for (const char byte : data) sum += static_cast<unsigned char>(byte);
    return static_cast<std::uint16_t>(sum);
}

// attFrom holds a triple: its kind, the size of what follows, the lengths of the display name
// and of the address, then the name.
std::string senderNameOf(std::string_view triple) {
    constexpr std::size_t kTripleHeaderSize = 8;
    if (triple.size() < kTripleHeaderSize) throw mapi::FormatError("el remitente está cortado");
    const std::size_t nameLength = read16(triple, 4);
    if (nameLength > triple.size() - kTripleHeaderSize) {
        throw mapi::FormatError("el nombre del remitente pasa del final de su atributo");
    }
    std::string name(triple.substr(kTripleHeaderSize, nameLength));
    while (!name.empty() && name.back() == '\0') name.pop_back();
    return name;
}

std::string withoutTrailingNuls(std::string_view text) {
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return std::string(text);
}

bool hasTnefSignature(std::string_view bytes) {
    return bytes.size() >= 4 && read32(bytes, 0) == kSignature;
}

}  // namespace

TnefStream readTnefStream(std::string_view bytes) {
    if (!hasTnefSignature(bytes)) throw mapi::FormatError("le falta la firma de TNEF");
    if (bytes.size() < kHeaderSize) throw mapi::FormatError("la cabecera está cortada");
    TnefStream stream;
    std::size_t offset = kHeaderSize;
    // Fewer bytes after the last attribute than an attribute's header are padding that some
    // transports leave; they hold no attribute, so the stream ends before them.
    while (bytes.size() - offset >= kAttributeHeaderSize) {
        const std::uint8_t level = read8(bytes, offset);
        const std::uint32_t id = read32(bytes, offset + 1);
        const std::uint64_t length = read32(bytes, offset + 5);
        const std::size_t dataOffset = offset + kAttributeHeaderSize;
        if (length + kChecksumSize > bytes.size() - dataOffset) {
            throw mapi::FormatError("un atributo pasa del final del archivo");
        }
        const std::string_view data = bytes.substr(dataOffset, length);
        if (checksumOf(data) != read16(bytes, dataOffset + length)) {
            throw mapi::FormatError("la suma de control de un atributo no coincide");
        }
        offset = dataOffset + length + kChecksumSize;
        if (level != kLevelMessage) continue;
        switch (id) {
            case kAttSubject:
                stream.subject = withoutTrailingNuls(data);
                break;
            case kAttFrom:
                stream.senderName = senderNameOf(data);
                break;
            case kAttBody:
                stream.body = withoutTrailingNuls(data);
                break;
            case kAttOemCodepage:
                if (data.size() >= 4) stream.oemCodePage = read32(data, 0);
                break;
            case kAttMsgProps:
                stream.properties = std::string(data);
                break;
            default:
                break;
        }
    }
    return stream;
}

}  // namespace outlook::tnef
