/*
 * Decodes a property stream into a map by property id and forms the names of the streams that hold
 * values kept outside it. Both work from a 32-bit tag with the id in its upper half and the type
 * in its lower.
 */
#include "msg/property_stream.h"

#include <cstdio>
#include <string>

#include "mapi/format_error.h"
#include "store/little_endian.h"

namespace outlook::msg {

namespace {

constexpr std::size_t kEntrySize = 16;

}  // namespace

std::string valueStreamName(std::uint32_t tag) {
    char name[32];
    std::snprintf(name, sizeof name, "__substg1.0_%08X", unsigned(tag));
    return name;
}

std::map<std::uint16_t, PropertyEntry> readPropertyStream(std::string_view stream,
                                                          std::size_t headerSize) {
    // The first test keeps the subtraction from wrapping. With a 32-byte header, 64 bytes hold two
    // entries, while 70 leave a remainder of 6 and throw.
    if (stream.size() < headerSize || (stream.size() - headerSize) % kEntrySize != 0) {
        throw mapi::FormatError("el flujo de propiedades mide " + std::to_string(stream.size()) +
                                " bytes, que no son una cabecera de " + std::to_string(headerSize) +
                                " y entradas de 16");
    }
    std::map<std::uint16_t, PropertyEntry> entries;
    for (std::size_t at = headerSize; at < stream.size(); at += kEntrySize) {
        const std::uint32_t tag = read32(stream, at);
        // Tag 0x0037001F gives id 0x0037 and type 0x001F. If an id is repeated, the later entry
        // replaces the earlier.
        entries[static_cast<std::uint16_t>(tag >> 16)] =
            PropertyEntry{static_cast<std::uint16_t>(tag & 0xFFFF), read64(stream, at + 8)};
    }
    return entries;
}

}  // namespace outlook::msg
