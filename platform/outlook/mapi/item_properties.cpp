/*
 * Reads an item's raw property values from its PropertySource and decodes them to UTF-8 text or
 * 64-bit integers. text and namedText differ only in the lookup and share asText, where 8-bit
 * strings depend on the code page set on the object. That code page should therefore be set before
 * such strings are read. codePageOf can work it out beforehand, because it reads integers only.
 */
#include "mapi/item_properties.h"

#include "mapi/code_page_text.h"
#include "mapi/locale_code_page.h"
#include "store/little_endian.h"

namespace outlook::mapi {

namespace {

// Removes whole units, so UTF-16 keeps its high bytes: 41 00 00 00 with unit 2 becomes 41 00,
// still "A", where cutting single zero bytes would leave half a character.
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
    // The switch has let through fixed-size types only, which is what makes the dereference valid.
    // A value shorter than its type counts as absent.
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
    // A copy, since trimming changes the bytes and the value is const.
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
    const auto positive = [&properties](std::uint32_t id) -> std::optional<std::uint32_t> {
        const auto value = properties.integer(id);
        // integer() sign-extends, so a 32-bit property with its top bit set arrives negative and
        // is refused, as is a 64-bit value that the cast would cut short.
        if (!value || *value <= 0 || *value > 0xFFFFFFFF) return std::nullopt;
        return static_cast<std::uint32_t>(*value);
    };
    if (const auto codePage = positive(tags::kMessageCodePage)) return *codePage;
    // Real files keep their 8-bit strings in the ANSI code page of the locale that wrote them,
    // even where PR_INTERNET_CPID names the mail's own charset (65001, ISO-2022-JP): that one
    // tells how the mail is sent, not how the file holds it.
    if (const auto locale = positive(tags::kMessageLocaleId)) {
        // A locale without a known ANSI code page does not end the search; the internet code page
        // is tried next.
        if (const auto codePage = ansiCodePageOfLocale(*locale)) return *codePage;
    }
    if (const auto internet = positive(tags::kInternetCodePage)) {
        if (const auto codePage = eightBitCodePage(*internet)) return *codePage;
    }
    return fallback;
}

}  // namespace outlook::mapi
