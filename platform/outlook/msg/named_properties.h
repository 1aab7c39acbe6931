#pragma once

#include <optional>

#include "mapi/named_property_map.h"
#include "msg/compound_file.h"

namespace outlook::msg {

// The map's streams by the tags their names carry: the property sets' GUIDs, the entries, and
// the names given as strings.
inline constexpr std::uint32_t kGuidStreamTag = 0x00020102;
inline constexpr std::uint32_t kEntryStreamTag = 0x00030102;
inline constexpr std::uint32_t kStringStreamTag = 0x00040102;

// The item file's map of named properties, from its `__nameid_version1.0` storage; a file
// without the storage names nothing. Throws mapi::FormatError when its streams are of sizes
// their entries cannot have.
mapi::NamedPropertyMap readNamedProperties(const std::optional<Storage>& storage);

}  // namespace outlook::msg
