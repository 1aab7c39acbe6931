#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mapi/named_property_map.h"
#include "pst/format/property_tags.h"
#include "pst/ndb/node_database.h"

namespace outlook::pst {

// The file's map of named properties (a property set and a number) to the property ids of 0x8000
// and above that its items use for them, read once when the file is opened. Names given as
// strings are left out: the backend asks for none.
class NameToIdMap {
public:
    // A file without a map maps nothing. A damaged map spoils only the named properties (a
    // contact's e-mail address), so it fails the items that ask for one, not the file.
    explicit NameToIdMap(const NodeDatabase& database);

    // Throws mapi::FormatError when the map is damaged.
    std::optional<std::uint16_t> idOf(const tags::NamedId& name) const;

private:
    void read(const NodeDatabase& database);

    std::optional<std::string> m_failure;
    mapi::NamedPropertyMap m_ids;
};

}  // namespace outlook::pst
