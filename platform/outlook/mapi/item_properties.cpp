#include "mapi/item_properties.h"

#include "mapi/code_page_text.h"
#include "store/little_endian.h"

namespace outlook::mapi {

namespace {

void dropTrailingNuls(std::string& bytes, std::size_t unit) {
    while (bytes.size() >= unit &&
           bytes.find_first_not_of('\0', bytes.size() - unit) == std::string::npos) {
        bytes.resize(bytes.size() - unit);
    }
}

std::int64_t littleEndian(const std::string& bytes, std::size_t width) {
    std::uint64_t value = readLittleEndian(bytes, 0, width);
    // Sign-extend the narrow MAPI integer types, which are signed.
    if (width < 8 && (value >> (8 * width - 1)) != 0) value |= ~std::uint64_t(0) << (8 * width);
    return static_cast<std::int64_t>(value);
}

}  // namespace

ItemProperties::ItemProperties(std::unique_ptr<PropertySource> source)
    : m_source(std::move(source)) {}

std::optional<std::string> ItemProperties::text(std::uint32_t id) const {
    const auto value = m_source->value(id);
    if (!value) return std::nullopt;
    return asText(*value);
}

std::optional<std::string> ItemProperties::bytes(std::uint32_t id) const {
    auto value = m_source->value(id);
    if (!value) return std::nullopt;
    return std::move(value->bytes);
}

std::optional<std::uint32_t> ItemProperties::valueType(std::uint32_t id) const {
    return m_source->typeOf(id);
}

std::optional<std::int64_t> ItemProperties::integer(std::uint32_t id) const {
    const auto value = m_source->value(id);
    if (!value) return std::nullopt;
    switch (value->type) {
        case tags::kTypeBoolean:
        case tags::kTypeInt16:
        case tags::kTypeInt32:
        case tags::kTypeInt64:
            break;
        default:
            return std::nullopt;
    }
    const std::size_t width = *tags::fixedSizeOf(value->type);
    if (value->bytes.size() < width) return std::nullopt;
    return littleEndian(value->bytes, width);
}

std::optional<std::string> ItemProperties::namedText(const tags::NamedId& name) const {
    const auto value = m_source->namedValue(name);
    if (!value) return std::nullopt;
    return asText(*value);
}

std::optional<std::string> ItemProperties::asText(const PropertyValue& value) const {
    std::string bytes = value.bytes;
    if (value.type == tags::kTypeUnicode) {
        dropTrailingNuls(bytes, 2);
        return utf16LeToUtf8(bytes);
    }
    if (value.type == tags::kTypeString8) {
        dropTrailingNuls(bytes, 1);
        return codePageToUtf8(bytes, m_codePage);
    }
    return std::nullopt;
}

std::uint32_t codePageOf(const ItemProperties& properties, std::uint32_t fallback) {
    for (const auto id : {tags::kMessageCodePage, tags::kInternetCodePage}) {
        if (const auto codePage = properties.integer(id); codePage && *codePage > 0) {
            return static_cast<std::uint32_t>(*codePage);
        }
    }
    return fallback;
}

}  // namespace outlook::mapi
