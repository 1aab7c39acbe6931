#pragma once

#include <cstdint>

#include "node_database.h"
#include "pst/format/property_tags.h"

// The named properties the writer uses, and the name-to-id map that gives each its property id
// in the file, from 0x8000 on in the order of the list.
namespace pst_writer {

// The property id of a named property in the files the writer makes. Only the properties of
// its list have one; asking for another throws std::logic_error.
std::uint16_t namedPropertyId(const outlook::pst::tags::NamedId& name);

// The name-to-id map's property context.
NodeBlocks writeNameToIdMap(NodeDatabase& file);

}  // namespace pst_writer
