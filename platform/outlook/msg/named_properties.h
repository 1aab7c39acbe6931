#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "mapi/property_tags.h"
#include "msg/compound_file.h"

namespace outlook::msg {

// The file's map of named properties (the `__nameid_version1.0` storage): which property id,
// 0x8000 and above, each named property of a numeric name has in this file. Names given as
// strings are not kept: nothing reads them.
class NamedProperties {
public:
    // An item file without the storage names nothing. Throws mapi::FormatError when its
    // streams are of sizes its entries cannot have.
    explicit NamedProperties(const std::optional<Storage>& storage);

    std::optional<std::uint16_t> idOf(const mapi::tags::NamedId& name) const;

private:
    std::map<std::pair<std::array<std::uint8_t, 16>, std::uint32_t>, std::uint16_t> m_ids;
};

}  // namespace outlook::msg
