/*
 * Encodes C++ values into the type and bytes that a property record or a table row stores. Each
 * maker returns a self-contained value, and fixedWidth tells a writer whether its bytes can stand
 * inline or have to be referenced.
 */
#include "property_value.h"

#include <optional>

#include "little_endian.h"
#include "text/code_page.h"

namespace pst_writer {

namespace tags = outlook::pst::tags;

std::string utf16Le(std::string_view utf8) {
    const std::u16string wide = text::utf8ToUtf16(utf8);
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    // A character beyond U+FFFF is two units, so it takes four bytes.
    for (const char16_t unit : wide) put16(bytes, static_cast<std::uint16_t>(unit));
    return bytes;
}

PropertyValue unicodeValue(std::string_view utf8) {
    return {tags::kTypeUnicode, utf16Le(utf8)};
}

PropertyValue int32Value(std::int32_t value) {
    PropertyValue v{tags::kTypeInt32, {}};
    put32(v.bytes, static_cast<std::uint32_t>(value));
    return v;
}

PropertyValue booleanValue(bool value) {
    return {tags::kTypeBoolean, std::string(1, value ? '\1' : '\0')};
}

PropertyValue binaryValue(std::string bytes) {
    return {tags::kTypeBinary, std::move(bytes)};
}

PropertyValue timeValue(std::int64_t unixSeconds) {
    constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
    PropertyValue v{tags::kTypeTime, {}};
    // The shift is in seconds, so it comes before the scaling: 0 becomes 116444736000000000.
    put64(v.bytes, static_cast<std::uint64_t>((unixSeconds + kSecondsFrom1601To1970) * 10000000));
    return v;
}

PropertyValue multipleBinaryValue(const std::vector<std::string>& values) {
    // A count, the offset of each value from the start, then the values.
    PropertyValue v{tags::kTypeMultipleBinary, {}};
    put32(v.bytes, static_cast<std::uint32_t>(values.size()));
    // Offsets start after the count and the offset list: two values of 3 and 5 bytes begin at 12
    // and 15.
    std::uint32_t offset = static_cast<std::uint32_t>(4 + 4 * values.size());
    for (const auto& value : values) {
        put32(v.bytes, offset);
        offset += static_cast<std::uint32_t>(value.size());
    }
    for (const auto& value : values) v.bytes += value;
    return v;
}

std::size_t fixedWidth(std::uint16_t type) {
    const std::optional<std::size_t> size = tags::fixedSizeOf(type);
    // Fixed sizes above 8 give 0 too, so such values are referenced as variable ones are.
    return size && *size <= 8 ? *size : 0;
}

}  // namespace pst_writer
