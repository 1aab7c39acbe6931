#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// MAPI property values as the file stores them: a type and the value's bytes (integers
// little-endian, strings UTF-16LE without a terminating NUL).
namespace pst_writer {

enum PropertyType : std::uint16_t {
    kTypeInt16 = 0x0002,
    kTypeInt32 = 0x0003,
    kTypeBoolean = 0x000B,
    kTypeInt64 = 0x0014,
    kTypeUnicode = 0x001F,
    kTypeTime = 0x0040,
    kTypeBinary = 0x0102,
    kTypeMultipleBinary = 0x1102,
};

struct PropertyValue {
    std::uint16_t type = kTypeInt32;
    std::string bytes;
};

// A tag: the property id in the upper half, its type in the lower.
constexpr std::uint32_t tagOf(std::uint16_t id, std::uint16_t type) {
    return (std::uint32_t(id) << 16) | type;
}

PropertyValue unicodeValue(std::string_view utf8);
PropertyValue int32Value(std::int32_t value);
PropertyValue booleanValue(bool value);
PropertyValue binaryValue(std::string bytes);
// Seconds since 1970 as a FILETIME (100 ns since 1601).
PropertyValue timeValue(std::int64_t unixSeconds);
PropertyValue multipleBinaryValue(const std::vector<std::string>& values);

std::string utf16Le(std::string_view utf8);
// The width a value of this type has inline (in a table row, or in a property record when it
// is at most 4): 1, 2, 4 or 8; 0 for types kept elsewhere and named by a heap id.
std::size_t fixedWidth(std::uint16_t type);

}  // namespace pst_writer
