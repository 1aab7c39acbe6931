#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapi/property_tags.h"

// Outlook item files (.msg) for fixtures, property by property, written by the tools' item-file
// writer (tools/msg_writer): the top-level property stream, a stream per variable-size value,
// the named-property map, and attachments as storages of their own.
namespace msg_test {

struct Property {
    std::uint16_t id = 0;
    std::uint16_t type = 0;
    std::string bytes;  // a fixed-size value's little-endian bytes, else the stream's
    // Listed in the property stream without a stream of its own, as some writers leave out
    // the stream of an empty value.
    bool withoutStream = false;
};

Property unicode(std::uint16_t id, std::string_view utf8);
Property string8(std::uint16_t id, std::string_view bytes);
Property int32(std::uint16_t id, std::uint32_t value);
Property binary(std::uint16_t id, std::string_view bytes);

// A named property of a numeric name, kept in the file under `id` (0x8000 and above).
struct Named {
    outlook::mapi::tags::NamedId name;
    Property property;
};

struct ItemFile {
    std::vector<Property> properties;
    std::vector<Named> named;
    // Each attachment's own properties, in a storage beside the item's.
    std::vector<std::vector<Property>> attachments;
    // Replaces the property stream the properties would make.
    std::optional<std::string> propertyStream;
    // Without the `__nameid_version1.0` storage, as a writer that uses no named property may.
    bool withoutNameMap = false;
};

std::string write(const ItemFile& file);

// The usual e-mail: class, subject, sender and plain body as Unicode strings.
std::string mailFile(std::string_view messageClass, std::string_view subject,
                     std::string_view sender, std::string_view body);

}  // namespace msg_test
