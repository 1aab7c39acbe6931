#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "mapi/property_tags.h"

namespace outlook::mapi {

// Which property id, 0x8000 and above, each named property of a numeric name has in one file,
// as Outlook keeps it beside the file's items: a stream of property-set GUIDs and a stream of
// 8-byte entries (the name's number, its set and kind, its index from 0x8000), the same in a
// .pst's name-to-id map and an item file's `__nameid_version1.0` storage. Names given as strings
// are not kept: nothing reads them.
class NamedPropertyMap {
public:
    NamedPropertyMap() = default;
    // Throws FormatError when the streams are of sizes their entries cannot have.
    NamedPropertyMap(std::string_view guids, std::string_view entries);

    std::optional<std::uint16_t> idOf(const tags::NamedId& name) const;

private:
    std::map<std::pair<std::array<std::uint8_t, 16>, std::uint32_t>, std::uint16_t> m_ids;
};

}  // namespace outlook::mapi
