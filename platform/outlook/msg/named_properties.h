#pragma once

#include <optional>

#include "mapi/named_property_map.h"
#include "msg/compound_file.h"

namespace outlook::msg {

// The item file's map of named properties, from its `__nameid_version1.0` storage; a file
// without the storage names nothing. Throws mapi::FormatError when its streams are of sizes
// their entries cannot have.
mapi::NamedPropertyMap readNamedProperties(const std::optional<Storage>& storage);

}  // namespace outlook::msg
