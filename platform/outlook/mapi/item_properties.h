#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mapi/property_source.h"
#include "mapi/property_tags.h"

namespace outlook::mapi {

// The properties of one item (message, folder or message store) by property id, decoded: texts
// as UTF-8, integers widened. Reading throws FormatError when a value is there but cannot be
// read.
class ItemProperties {
public:
    explicit ItemProperties(std::unique_ptr<PropertySource> source);

    // The code page of the item's 8-bit strings.
    void setCodePage(std::uint32_t codePage) { m_codePage = codePage; }

    // A string property as UTF-8, trailing NULs dropped; nothing when absent or not a string.
    std::optional<std::string> text(std::uint32_t id) const;
    // The value's bytes as the file keeps them, whatever its type.
    std::optional<std::string> bytes(std::uint32_t id) const;
    std::optional<std::uint32_t> valueType(std::uint32_t id) const;
    // A 16-, 32- or 64-bit integer or a boolean property.
    std::optional<std::int64_t> integer(std::uint32_t id) const;
    // A named string property, found through the file's name-to-id map by property set and id.
    std::optional<std::string> namedText(const tags::NamedId& name) const;

private:
    std::optional<std::string> asText(const PropertyValue& value) const;

    std::unique_ptr<PropertySource> m_source;
    std::uint32_t m_codePage = 1252;
};

// The code page of an item's 8-bit strings: its message code page; else the ANSI code page of its
// locale; else its internet code page, where that can hold 8-bit bytes (the Japanese ANSI code
// page for ISO-2022-JP); else the fallback, what the item's store uses.
std::uint32_t codePageOf(const ItemProperties& properties, std::uint32_t fallback);

}  // namespace outlook::mapi
