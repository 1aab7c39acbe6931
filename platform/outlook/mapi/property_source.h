#pragma once

#include <cstdint>
#include <optional>

#include "mapi/property_tags.h"
#include "mapi/property_value.h"

namespace outlook::mapi {

// One item's properties by id, as some reader of the file gives them: type and bytes as the
// file keeps them. Reading throws FormatError when a value is there but cannot be read.
class PropertySource {
public:
    virtual ~PropertySource() = default;
    virtual std::optional<std::uint32_t> typeOf(std::uint32_t id) const = 0;
    virtual std::optional<PropertyValue> value(std::uint32_t id) const = 0;
    // A named property, through the file's name-to-id map.
    virtual std::optional<PropertyValue> namedValue(const tags::NamedId& name) const = 0;
};

}  // namespace outlook::mapi
