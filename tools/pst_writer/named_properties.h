#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "node_database.h"
#include "pst/format/property_tags.h"

// The named properties the writer uses, and the name-to-id map that gives each its property id
// in the file, from 0x8000 on in the order of the list.
namespace pst_writer {

// The property id of a named property in the files the writer makes. Only the properties of
// its list have one; asking for another throws std::logic_error.
std::uint16_t namedPropertyId(const outlook::pst::tags::NamedId& name);

// One numeric name of the map: its id, the index of its property set (1 PS_MAPI, 2
// PS_PUBLIC_STRINGS, from 3 on the GUIDs of the map), and the index of its property id after
// 0x8000.
struct NamedEntry {
    std::uint32_t lid = 0;
    std::uint16_t guidIndex = 0;
    std::uint16_t propertyIndex = 0;
};

struct NameMap {
    std::string guids;  // the property sets' GUIDs beyond the two standard ones, 16 bytes each
    std::vector<NamedEntry> entries;
};

// The map of the writer's named properties, as a .pst and a .msg both keep it.
NameMap nameMap();
// An entry as the map's entry stream and its buckets hold it (8 bytes).
std::string entryRecord(const NamedEntry& entry);

// The name-to-id map's property context.
NodeBlocks writeNameToIdMap(NodeDatabase& file);

}  // namespace pst_writer
