#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pst/format/property_tags.h"

// MAPI property values as the file stores them: a type and the value's bytes (integers
// little-endian, strings UTF-16LE without a terminating NUL).
namespace pst_writer {

// A value's type is one of outlook::pst::tags' kType… constants.
struct PropertyValue {
    std::uint16_t type = outlook::pst::tags::kTypeInt32;
    std::string bytes;
};

// A tag: the property id in the upper half, its type in the lower.
constexpr std::uint32_t tagOf(std::uint32_t id, std::uint32_t type) {
    return (id << 16) | type;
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
